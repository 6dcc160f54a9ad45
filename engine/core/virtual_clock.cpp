/*
 * Steps a scene through fixed frames and derives elapsed time from the frame count, so rounding
 * errors do not build up.
 */
#include "engine/core/virtual_clock.hpp"

#include <algorithm>

namespace engine::testing {

void VirtualClock::advance(double seconds) {
  if (seconds > 0) target_ += seconds;
  while (elapsed() < target_ - 1e-9) {
    scene_.frame(kFrame);
    ++frames_;
  }
}

void VirtualClock::frames(int count) {
  for (int i = 0; i < count; ++i) {
    scene_.frame(kFrame);
    ++frames_;
  }
  // Otherwise, after frames(6), advance(0.5) would run only 24 more frames instead of 30.
  target_ = std::max(target_, elapsed());
}

bool VirtualClock::advanceUntil(const std::function<bool()>& condition, double limit) {
  const double end = elapsed() + limit;
  while (!condition()) {
    if (elapsed() >= end - 1e-9) return false;
    frames(1);
  }
  return true;
}

}  // namespace engine::testing
