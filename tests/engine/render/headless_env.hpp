#pragma once
// Makes SDL run without a display or sound device in tests (set before any SDL call).
#include <cstdlib>

namespace engine::testing {
inline void useHeadlessSdl() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}
}  // namespace engine::testing
