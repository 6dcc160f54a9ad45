#pragma once
// The ad-offer popup ("adtips"), shown around an interstitial: the offer count toward the next
// hint credit ("2/3") and a thank-you line.
#include <string>

#include "game/ui/popup_host.hpp"

namespace engine {
class Drawable;
}

namespace klotski {

class PopupADTips : public Popup {
 public:
  static constexpr const char* kId = "adtips";
  engine::Drawable* processTxt = nullptr;
  engine::Drawable* thanksTxt = nullptr;

  void setProcessTxt(const std::string& text);
  void setThanksTxt(const std::string& text);
};

}  // namespace klotski
