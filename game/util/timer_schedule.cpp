#include "game/util/timer_schedule.hpp"

// clang 14 cannot emit this coroutine with coverage and undefined-behaviour instrumentation
// together (the fuzzing build: "Cannot represent a difference across sections").
#if defined(__clang__) && __clang_major__ < 15
#define KLOTSKI_COROUTINE_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define KLOTSKI_COROUTINE_NO_COVERAGE
#endif

namespace klotski {

namespace {
KLOTSKI_COROUTINE_NO_COVERAGE engine::Routine waitThenRun(float delay, std::function<void()> task) {
  co_await engine::wait(delay);
  if (task) task();
}
}  // namespace

engine::RoutineHandle TimerSchedule::Schedule(engine::Component& host, float delay, std::function<void()> task) {
  behaviour = &host;
  return host.startRoutine(waitThenRun(delay, std::move(task)));
}

}  // namespace klotski
