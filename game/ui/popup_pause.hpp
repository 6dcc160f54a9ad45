#pragma once
// The pause popup: no data and no behaviour of its own; its controls are wired in the scene.
#include "engine/kit/popup_manager.hpp"

namespace klotski {

class PopupPause : public engine::Popup {
 public:
  static constexpr const char* kId = "pause";
};

}  // namespace klotski
