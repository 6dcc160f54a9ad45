/*
 * Runs timers from a queue keyed by handler identity, plus a list of calls for the next frame.
 * Time here is m_unTick, a millisecond count that moves only when Tick adds what the stopwatch
 * measured since the previous reading. Tick then takes due records one by one within a time budget
 * and afterwards runs the collected next-frame calls. One lock guards the shared state and is
 * released while handlers run, so they may add and delete timers themselves. The remaining
 * functions report the state, replace the time sources or format durations.
 */
#include "game/util/timer_manager2.hpp"

#include <cxxabi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <vector>

#include "game/util/keyed_priority_queue.hpp"
#include "game/util/logger_helper.hpp"

namespace klotski {

std::string TimerTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates the text with malloc, so it is copied into a string and then freed
  // here; freeing null after a failure is harmless, and the raw name is used instead.
  char* out = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && out) ? out : type.name();
  std::free(out);
  return name;
}

namespace {

using Queue = KeyedPriorityQueue<TimerHandlerKey, std::shared_ptr<AbsTimerData>, std::uint64_t,
                                 std::less<std::uint64_t>, TimerHandlerKeyHash>;

std::uint64_t steadyMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

// The key is stored beside the record so that addNextCall can recognise a handler already waiting.
struct NextCall {
  TimerHandlerKey key;
  std::shared_ptr<AbsTimerData> record;
};

struct State {
  std::mutex m_queueLock;  // the queue, the next-frame list and the clock sources
  Queue m_queue;
  std::vector<NextCall> m_nextCall;
  std::uint64_t m_unTick = 0;
  std::uint32_t m_nNextTimerId = 0;
  std::uint64_t prevTick = 0;
  std::function<std::uint64_t()> stopwatch = steadyMs;
  std::uint64_t stopwatchStart = steadyMs();
  std::function<double()> gameTime;
  std::uint64_t firstUse = steadyMs();
};

// Built on first use, so timers can be added during static initialisation of other code.
State& state() {
  static State s;
  return s;
}

std::string errorText(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown error";
  }
}

// With a leading "0" below 10.
std::string two(std::int64_t v) {
  // Room for the longest 64-bit value: 19 digits, a sign and the closing zero.
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

}  // namespace

std::uint32_t TimerManager2::addRecord(std::uint32_t start, std::int32_t interval, TimerHandlerKey key,
                                       std::shared_ptr<AbsTimerData> record) {
  State& s = state();
  std::lock_guard lock(s.m_queueLock);
  record->m_nInterval = interval;
  record->m_nTimerId = ++s.m_nNextTimerId;
  // With m_unTick at 500 and a start of 100 the timer is due at 601. The extra 1 keeps a timer
  // with start 0, added by a handler, out of the running Tick, where m_unTick stands still.
  record->m_unNextTick = static_cast<std::uint64_t>(start) + s.m_unTick + 1;
  // Due tick and id are read out first, because the record is moved into the queue below.
  const std::uint64_t due = record->m_unNextTick;
  const std::uint32_t id = record->m_nTimerId;
  s.m_queue.Enqueue(key, std::move(record), due);  // replaces the handler's earlier timer
  return id;
}

// The first call wins: a handler already waiting keeps its record and the new one is dropped,
// whereas addRecord replaces.
void TimerManager2::addNextCall(TimerHandlerKey key, std::shared_ptr<AbsTimerData> record) {
  State& s = state();
  std::lock_guard lock(s.m_queueLock);
  for (const auto& c : s.m_nextCall)
    if (c.key == key) return;
  s.m_nextCall.push_back({std::move(key), std::move(record)});
}

void TimerManager2::DelTimer(const TimerHandlerBase& handler) {
  State& s = state();
  std::lock_guard lock(s.m_queueLock);
  s.m_queue.Remove(handler.key());
}

void TimerManager2::Reset() {
  State& s = state();
  std::lock_guard lock(s.m_queueLock);
  // The clock and the queue are reset together, since due ticks are only meaningful against the
  // clock they were computed from.
  s.m_unTick = 0;
  s.m_nNextTimerId = 0;
  while (s.m_queue.Count() > 0) s.m_queue.Dequeue();
}

void TimerManager2::Tick() {
  State& s = state();
  std::function<std::uint64_t()> stopwatch;
  std::uint64_t tickStart = 0;
  {
    std::lock_guard lock(s.m_queueLock);
    // The loop below keeps this copy, so its readings stay comparable with tickStart even if a
    // handler installs another source.
    stopwatch = s.stopwatch;
    // Called with the lock held, and the mutex is not recursive: a stopwatch source must not call
    // back into TimerManager2.
    tickStart = stopwatch();
    s.m_unTick += tickStart - s.stopwatchStart;
    s.stopwatchStart = tickStart;
  }
  for (;;) {
    std::shared_ptr<AbsTimerData> record;
    TimerHandlerKey key;
    {
      std::lock_guard lock(s.m_queueLock);
      if (s.m_queue.Count() == 0) break;
      // Checked between timers, so a long handler is not interrupted; it only delays the ones
      // behind it.
      if (stopwatch() - tickStart >= MAX_TICK_TIME) break;  // the rest waits for the next Tick
      record = s.m_queue.Peek();
      if (s.m_unTick < record->m_unNextTick) break;
      s.m_queue.Dequeue();
      s.prevTick = record->m_unNextTick;
      key = record->Action().key();
      if (record->m_nInterval > 0) {
        // Interval 100, due at 600: at tick 650 the next due tick is 700, which keeps the rhythm;
        // at tick 1050, 700 has already passed, so it becomes 1150.
        record->m_unNextTick += static_cast<std::uint64_t>(record->m_nInterval);
        // Missed periods are skipped, not caught up.
        if (record->m_unNextTick < s.m_unTick)
          record->m_unNextTick = s.m_unTick + static_cast<std::uint64_t>(record->m_nInterval);
        // Re-queued before it runs, so the handler may delete or replace its own timer.
        s.m_queue.Enqueue(key, record, record->m_unNextTick);
      }
    }
    try {
      // Runs without the lock; a handler that adds or deletes a timer would otherwise deadlock.
      record->DoAction();
    } catch (...) {
      const std::string message = errorText(std::current_exception());
      if (record->m_nInterval <= 0) {
        LoggerHelper::Error("do action error:" + message);
        std::lock_guard lock(s.m_queueLock);
        s.m_queue.Remove(key);
      } else {
        // A repeating timer was queued again before it ran, so a failure does not end it.
        LoggerHelper::Error("do action error:" + message + ",desc:" + record->GetDebugInfo());
      }
    }
  }
  // Calls added while these run wait for the next Tick.
  std::vector<NextCall> calls;
  {
    std::lock_guard lock(s.m_queueLock);
    calls.swap(s.m_nextCall);
  }
  for (auto& c : calls) {
    try {
      c.record->DoAction();
    } catch (...) {
      LoggerHelper::Error("m_nextCall do action error:" + errorText(std::current_exception()));
    }
  }
}

std::int32_t TimerManager2::getCurrentTime() {
  State& s = state();
  std::function<double()> source;
  std::uint64_t firstUse = 0;
  {
    std::lock_guard lock(s.m_queueLock);
    source = s.gameTime;
    firstUse = s.firstUse;
  }
  // The source answers seconds, so 1.5 becomes 1500. It is called after the lock is released.
  if (source) return static_cast<std::int32_t>(source() * 1000.0);
  return static_cast<std::int32_t>(steadyMs() - firstUse);
}

std::string TimerManager2::timerlistinfo() {
  State& s = state();
  std::lock_guard lock(s.m_queueLock);
  std::string out;
  for (const auto& record : s.m_queue.Values()) {
    out += std::string("\n time: ") + std::to_string(record->m_nInterval);
    out += "\n   actionName: " + (record->HasAction() ? record->Action().methodName() : std::string("null"));
    out += "   \nDeclaringType: " + record->Action().declaringType();
  }
  return out;
}

// Hours are not wrapped into days: 3725 gives "01:02:05" and 90000 gives "25:00:00".
std::string TimerManager2::getTimeFmt(std::int64_t second) {
  return two(second / 3600) + ":" + two(second % 3600 / 60) + ":" + two(second % 60);
}

// Minutes within the hour, without a leading zero: 125 gives "2:05".
std::string TimerManager2::getTimeFm(std::int64_t second) {
  return std::to_string(second % 3600 / 60) + ":" + two(second % 60);
}

// Uses the largest fitting unit and rounds down: 3599 gives 59 minutes, 7200 gives 2 hours, and
// from 86400 on whole days are shown.
std::string TimerManager2::getTimeStr(std::int64_t second) {
  if (second < 3600) return std::to_string(second / 60) + "分钟";
  if (second > 86399) return std::to_string(second / 86400) + "天";
  return std::to_string(second / 3600) + "小时";
}

std::uint64_t TimerManager2::m_unTick() {
  std::lock_guard lock(state().m_queueLock);
  return state().m_unTick;
}

// The due tick of the timer taken last, which may lie before the tick at which it really ran.
std::uint64_t TimerManager2::prevTick() {
  std::lock_guard lock(state().m_queueLock);
  return state().prevTick;
}

std::size_t TimerManager2::Count() {
  std::lock_guard lock(state().m_queueLock);
  return state().m_queue.Count();
}

void TimerManager2::SetStopwatchSource(std::function<std::uint64_t()> nowMs) {
  State& s = state();
  std::lock_guard lock(s.m_queueLock);
  s.stopwatch = nowMs ? std::move(nowMs) : std::function<std::uint64_t()>(steadyMs);
  // Restarts the measurement on the new source; otherwise the next Tick would add the gap between
  // two unrelated clocks.
  s.stopwatchStart = s.stopwatch();
}

// An empty function brings back the default, the time since first use.
void TimerManager2::SetGameTimeSource(std::function<double()> seconds) {
  std::lock_guard lock(state().m_queueLock);
  state().gameTime = std::move(seconds);
}

}  // namespace klotski
