#pragma once
// The pause popup: no data and no behaviour of its own; its controls are wired in the scene.
// While shown it is "PauseGame" on the UI controller's screen stack (the back key closes it).
#include "game/ui/ui_panel.hpp"

namespace klotski {

class PopupPause : public UiPanel {
 public:
  static constexpr const char* kId = "pause";
  PopupPause() { screenName = "PauseGame"; }
};

}  // namespace klotski
