#pragma once
// The tip balloon: a short text in a balloon placed at a canvas point, sized to its text and kept
// inside the canvas, on view for some seconds (or until tapped).
#include <string>

#include "engine/core/task_scheduler.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

class TipView : public UiPanel {
 public:
  // Set in the scene: the balloon's text. The balloon is this object, under a layer that covers
  // the canvas.
  engine::UiText* text = nullptr;
  float maxWidth = 760;   // canvas units
  float minWidth = 160;
  float padding = 32;
  float margin = 24;      // kept free at the canvas edges

  // position: canvas point; anchor: the balloon's point placed on it ({0.5, 0}: above it).
  // duration <= 0: stays until tapped.
  void ShowTip(engine::Vec2 position, engine::Vec2 anchor, const std::string& tipText, float duration);
  // The balloon's tap: hides it when the input gate admits the tap.
  void OnTipPressed();

 private:
  engine::TaskHandle hide_;
};

// The size a text of this interface text's style takes, in canvas units: measured by the scene's
// renderer when there is one, else estimated from its characters (CJK one em, others 0.55 em).
engine::Vec2 measureUiText(const engine::UiText& style, const std::string& text, float wrapWidth);

}  // namespace klotski
