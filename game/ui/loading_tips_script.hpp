#pragma once
// The loading indicator: a turning spinner over a dimmed screen that takes every tap. Showing it
// (again) starts a 10 s limit after which it hides itself, so it never stays longer.
#include <vector>

#include "engine/core/routine.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

class LoadingTipsScript : public UiPanel {
 public:
  static constexpr float kAutoHideSeconds = 10.0f;

  LoadingTipsScript() { screenName = "LoadingTips"; }

  void ShowLoadingTip();
  void HideLoadingTip();
  bool autoHidePending() const { return autoHide_.running(); }

 private:
  engine::RoutineHandle autoHide_;  // the pending auto-hide task
};

// A spinner of dots round a circle whose brightness runs round, so the ring seems to turn.
class LoadingSpinner : public engine::Component {
 public:
  std::vector<engine::GameObject*> dots;  // in order round the circle, set in the scene
  float turnsPerSecond = 1.0f;
  float minOpacity = 0.2f;

  float phase() const { return phase_; }
  void update(float dt) override;
  void onEnable() override;

 private:
  void apply();
  float phase_ = 0;
};

}  // namespace klotski
