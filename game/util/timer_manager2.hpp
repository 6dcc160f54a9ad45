#pragma once
// The library's timer service: runs handlers once or periodically at millisecond ticks, and
// next-frame calls, from a Tick() the frame loop calls once per frame.
//
//   TimerManager2::AddTimer(0, 100, TimerHandler<>(this, &Hud::blink));      // every 100 ms
//   TimerManager2::AddTimer(500, 0, TimerHandler<int>(&onDone), 3);          // once, in 500 ms
//   TimerManager2::CallNextFrame(TimerHandler<>(this, "layout", [this] { layout(); }));
//   TimerManager2::DelTimer(TimerHandler<>(this, &Hud::blink));
//
// Timers wait in a KeyedPriorityQueue by due tick, keyed by the handler's identity (see
// timer_data.hpp), so adding a timer for a handler that has one replaces it. One Tick does at
// most MAX_TICK_TIME ms of timer work; a periodic timer that missed periods runs once and is
// next due one period after the current tick. Handler errors are logged, never passed on.
// Queue operations are locked; handlers run outside the lock, so a handler may add, replace or
// delete timers (its own too). Next-frame calls are to be added from the ticking thread.
// Ticks come from a stopwatch (steady clock by default, or an injected source for tests).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "game/util/timer_data.hpp"

namespace klotski {

class TimerManager2 {
 public:
  static constexpr std::uint64_t MAX_TICK_TIME = 20;

  template <class... Args>
  static std::uint32_t AddTimer(std::uint32_t start, std::int32_t interval, TimerHandler<Args...> handler,
                                std::type_identity_t<std::decay_t<Args>>... args) {
    auto key = handler.key();
    auto record = std::make_shared<TimerData<Args...>>(std::move(handler), std::move(args)...);
    return addRecord(start, interval, std::move(key), std::move(record));
  }

  template <class... Args>
  static void CallNextFrame(TimerHandler<Args...> handler, std::type_identity_t<std::decay_t<Args>>... args) {
    auto key = handler.key();
    auto record = std::make_shared<TimerData<Args...>>(std::move(handler), std::move(args)...);
    addNextCall(std::move(key), std::move(record));
  }
  // Described next-frame calls are not offered by this build; kept so callers compile unchanged.
  static void CallNextFrame2(const std::string& /*desc*/, const TimerHandler<>& /*handler*/) {}

  static void DelTimer(const TimerHandlerBase& handler);
  // Tick and ids back to 0, every timer dropped.
  static void Reset();
  static void Tick();

  // The host's game time in ms.
  static std::int32_t getCurrentTime();
  // One entry per queued timer: "\n time: " interval "\n   actionName: " name
  // "   \nDeclaringType: " type.
  static std::string timerlistinfo();
  // 3725 -> "01:02:05".
  static std::string getTimeFmt(std::int64_t second);
  // 3725 -> "2:05" (minutes of the hour, seconds).
  static std::string getTimeFm(std::int64_t second);
  // Minutes "分钟" below an hour, days "天" from a day on, hours "小时" between.
  static std::string getTimeStr(std::int64_t second);

  // Milliseconds elapsed, advanced by Tick (kept 64-bit so it never wraps).
  static std::uint64_t m_unTick();
  // Due tick of the timer run last.
  static std::uint64_t prevTick();
  static std::size_t Count();

  // Monotonic milliseconds for the stopwatch (nullptr: the steady clock). Restarts the stopwatch.
  static void SetStopwatchSource(std::function<std::uint64_t()> nowMs);
  // The host's game time in seconds for getCurrentTime (nullptr: seconds since first use).
  static void SetGameTimeSource(std::function<double()> seconds);

 private:
  static std::uint32_t addRecord(std::uint32_t start, std::int32_t interval, TimerHandlerKey key,
                                 std::shared_ptr<AbsTimerData> record);
  static void addNextCall(TimerHandlerKey key, std::shared_ptr<AbsTimerData> record);
};

}  // namespace klotski
