#pragma once
// Runs a task once after a delay of game time, as a routine on a host component.
//
//   TimerSchedule::Schedule(*this, 1.0f, [this] { startAds(); });
//
// The routine belongs to the host component: it stops (and the task never runs) when the
// component is disabled, deactivated or destroyed first. There is no cancel operation.
#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace klotski {

class TimerSchedule {
 public:
  // The host component of the latest Schedule call (remembered only, never used afterwards).
  static inline engine::Component* behaviour = nullptr;

  // The started routine's handle; an inactive host starts nothing (the engine logs why).
  static engine::RoutineHandle Schedule(engine::Component& behaviour, float delay, std::function<void()> task);
};

}  // namespace klotski
