/*
 * Turns load states into readable names.
 */
#include "game/ads/ad_worker.hpp"

namespace klotski {

const char* loadStateName(LoadState state) {
  switch (state) {
    case LoadState::NONE: return "NONE";
    case LoadState::LOADING: return "LOADING";
    case LoadState::LOADFAIL: return "LOADFAIL";
    case LoadState::LOADSUCC: return "LOADSUCC";
  }
  // Reached only by a value outside the four enumerators.
  return "?";
}

}  // namespace klotski
