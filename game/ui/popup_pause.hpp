#pragma once
// The pause popup: no data and no behaviour of its own; its controls are wired in the scene.
#include "game/ui/popup_host.hpp"

namespace klotski {

class PopupPause : public Popup {
 public:
  static constexpr const char* kId = "pause";
};

}  // namespace klotski
