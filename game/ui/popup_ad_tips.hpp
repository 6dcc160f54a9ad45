#pragma once
// The ad-offer popup ("adtips"), shown around an interstitial: the offer count toward the next
// hint credit ("2/3") and a thank-you line.
#include <string>

#include "engine/kit/popup_manager.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski {

class PopupADTips : public engine::Popup {
 public:
  static constexpr const char* kId = "adtips";
  engine::UiText* processTxt = nullptr;
  engine::UiText* thanksTxt = nullptr;

  void setProcessTxt(const std::string& text);
  void setThanksTxt(const std::string& text);
};

}  // namespace klotski
