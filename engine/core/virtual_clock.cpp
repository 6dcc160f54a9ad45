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
  target_ = std::max(target_, elapsed());
}

}  // namespace engine::testing
