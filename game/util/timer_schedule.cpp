#include "game/util/timer_schedule.hpp"

namespace klotski {

namespace {
engine::Routine waitThenRun(float delay, std::function<void()> task) {
  co_await engine::wait(delay);
  if (task) task();
}
}  // namespace

engine::RoutineHandle TimerSchedule::Schedule(engine::Component& host, float delay, std::function<void()> task) {
  behaviour = &host;
  return host.startRoutine(waitThenRun(delay, std::move(task)));
}

}  // namespace klotski
