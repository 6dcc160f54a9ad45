/*
 * Moves the strip left each frame once the start routine has set isScrolling.
 */
#include "game/ui/right_to_left_marquee_player.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "game/gameplay/gameplay_hooks.hpp"

namespace klotski {

void RightToLeftMarqueePlayer::start() { startRoutine(startScrolling()); }

engine::Routine RightToLeftMarqueePlayer::startScrolling() {
  co_await wait(kStartDelay);
  isScrolling = true;
}

void RightToLeftMarqueePlayer::update(float dt) {
  if (!isScrolling || !content) return;
  engine::Vec2 p = content->anchoredPosition();
  float width = content->size().x;
  if (p.x <= -width) {
    content->setAnchoredPosition({width, 0});
    // p is updated too, so this frame's step starts from the new place: a strip 300 wide jumps
    // from -300 to 300 and moves on from there.
    p = {width, 0};
    if (targetContent) {
      float x = targetContent->anchoredPosition().x;
      engine::log::debug("targetContent.anchoredPosition.x:" + shortestFloat(x));
      // Offsets under 2 units either way are left as they are.
      if (std::fabs(x) >= 2) {
        engine::log::debug("targetContent-RePosition!!!:" + shortestFloat(x));
        targetContent->setAnchoredPosition({0, 0});
      }
    }
  }
  content->setAnchoredPosition({p.x - scrollSpeed * dt, p.y});
}

}  // namespace klotski
