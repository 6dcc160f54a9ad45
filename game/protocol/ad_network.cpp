/*
 * Maps error codes to short texts through a switch over the header's constants, so a new code
 * needs a case here too.
 */
#include "game/protocol/ad_network.hpp"

namespace klotski::ad_error {

std::string_view name(int code) {
  switch (code) {
    case kNoFill: return "no fill";
    case kNetworkError: return "network error";
    case kTimeout: return "timeout";
    case kBadSlot: return "unknown slot";
    case kNotStarted: return "network not started";
    case kFrequencyCapped: return "frequency capped";
    case kPlaybackError: return "playback error";
    // This view has a null data pointer, so test empty() before using data().
    default: return {};
  }
}

}  // namespace klotski::ad_error
