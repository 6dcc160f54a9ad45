#pragma once
// A panel of the UI controller: a popup that, while shown, has its name on the controller's
// screen stack (so the back key knows what is on top) and lies over the panels shown before it.
// Showing makes it visible with the pop-in; hiding runs the closing animation and leaves it
// hidden. Panels of other subsystems derive from it the same way:
//
//   class AgeTipsPanel : public klotski::UiPanel {
//    public:
//     AgeTipsPanel() { screenName = "AgeTips"; }
//     void OnCloseButtonPressed() { if (admitTap(closeButton)) Hide(); }
//   };
//   UIController::instance->ageTipsPanel = &panel;   // in the scene
#include <string>

#include "engine/core/tween.hpp"
#include "engine/kit/button_feedback.hpp"
#include "engine/kit/popup_manager.hpp"

namespace klotski {

class UiPanel : public engine::Popup {
 public:
  // The name on the screen stack while shown ("" keeps it off the stack).
  std::string screenName;
  // A dialog's dim layer and framed panel (set in the scene). With both, the dialog opens with the
  // panel on view at once over the dim layer fading in, and closes with the panel gone at once and
  // the layer fading out: the panel keeps its painted size, place and opacity, so a frame of the
  // animation costs about as much as one of the dialog standing still (a software renderer redraws
  // a moving, scaled or fading panel and its texts at several times that cost). Without them the
  // popup's own pop-in (a scale with a fade) is used.
  engine::GameObject* backdrop = nullptr;
  engine::GameObject* panel = nullptr;

  void OnShowing(const engine::PopupValues& values) override;
  void Hide() override;
  // Shown, or still closing.
  bool isVisible() const;

 protected:
  // What every button handler asks first: the input gate admits the tap (and then blocks touch
  // for 0.25 s); an admitted tap plays the button-press feedback on the button.
  bool admitTap(engine::GameObject* button) const;

  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  void StopAnimation() override;

 private:
  engine::TweenHandle fade_;
};

// The same check for handlers outside a panel.
using engine::admitButtonTap;

}  // namespace klotski
