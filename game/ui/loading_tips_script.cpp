#include "game/ui/loading_tips_script.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "game/util/timer_schedule.hpp"

namespace klotski {

void LoadingTipsScript::ShowLoadingTip() {
  if (!IsShowing()) Show();
  autoHide_.stop();
  autoHide_ = TimerSchedule::Schedule(*this, kAutoHideSeconds, [this] {
    autoHide_ = {};
    Hide();
  });
}

void LoadingTipsScript::HideLoadingTip() {
  autoHide_.stop();
  autoHide_ = {};
  Hide();
}

void LoadingSpinner::onEnable() { apply(); }

void LoadingSpinner::update(float dt) {
  phase_ = std::fmod(phase_ + dt * turnsPerSecond, 1.0f);
  apply();
}

void LoadingSpinner::apply() {
  const std::size_t n = dots.size();
  if (n == 0) return;
  // The brightest dot is at the phase; the ones behind it fade out along the ring.
  const float head = phase_ * float(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!dots[i]) continue;
    float behind = std::fmod(head - float(i) + float(n), float(n)) / float(n);  // 0 at the head
    dots[i]->setOpacity(1.0f - (1.0f - minOpacity) * behind);
  }
}

}  // namespace klotski
