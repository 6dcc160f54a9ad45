#pragma once
// A fixed-step timer like CountTimer, with a restart.
#include "game/util/count_timer.hpp"

namespace klotski {

class VormTimer final : public FixedStepTimer<VormTimer> {
 public:
  // Counters back to zero, then enabled.
  void reStart() {
    reset();
    resume();
  }
};

}  // namespace klotski
