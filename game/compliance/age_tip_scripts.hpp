#pragma once
// The age-rating notice (适龄提示): a button that opens the UI controller's ageTipsPanel through
// the screen stack, and the panel's close operation.
//
//   button.addComponent<AgeTipBtnScript>();          // on an object with an engine::Button
//   auto& p = panel.addComponent<AgeTipPanelScript>();
//   closeButton.onClick.add([&p] { p.onClose(); });  // bound in the scene
//
// The button is shown exactly when the host's iSAgeTip answers 1 (asked when it first runs).
#include "engine/core/component.hpp"

namespace klotski {

class AgeTipBtnScript : public engine::Component {
 public:
  void awake() override;
  // What a tap does (after the input gate): opens ageTipsPanel.
  void onTap();
};

class AgeTipPanelScript : public engine::Component {
 public:
  // Closes ageTipsPanel (the back key does the same).
  void onClose();
};

}  // namespace klotski
