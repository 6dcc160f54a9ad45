/*
 * Keeps a service clock, the system time plus an offset, and runs handlers registered against it.
 * Registrations and removals are only queued; the next Update merges the additions, then the
 * removals, reads the clocks, runs the due deadlines and finally the periodic handlers by unit.
 * Deadlines are compared with the service clock, while periods are measured in app time, which a
 * server alignment does not change. The shared instance is created on first use, and the clock
 * sources are kept apart from it, so they outlive it. An exception from a handler is logged and
 * the remaining handlers still run.
 */
#include "game/util/time_ctrl.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "game/util/logger_helper.hpp"

namespace klotski {

namespace {

// Fixed by the first call. The constructor calls it, so app time starts no later than the first
// instance.
const std::chrono::steady_clock::time_point& appStart() {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}

// Local now minus the epoch in local time: Unix time, plus any change of the zone's offset
// since 1970 (a daylight-saving hour), never the offset itself.
double defaultSysTimeMs() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const std::time_t epoch = 0;
  std::tm tm{}, epochTm{};
  localtime_r(&t, &tm);
  localtime_r(&epoch, &epochTm);
  const double unixMs =
      static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
  // A zone at UTC+1 in 1970 and at UTC+2 now gives (7200 - 3600) * 1000, so 3600000 ms are added;
  // equal offsets add nothing.
  return unixMs + static_cast<double>(tm.tm_gmtoff - epochTm.tm_gmtoff) * 1000.0;
}

double defaultAppTimeMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - appStart()).count();
}

// The number must use up the whole text between the outer spaces: " 12.5 " gives 12.5, while "12s"
// and empty text give nothing. from_chars ignores the locale, so the decimal sign is a point
// everywhere.
std::optional<double> parseNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan"; either would make a deadline that is never reached,
  // hence the finite test.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Rethrowing gives access to the type behind the pointer. The pointer must not be null, so call
// this with current_exception() inside a catch block.
void logFailure(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    LoggerHelper::Error(ex.what());
  } catch (...) {
    LoggerHelper::Error("unknown error");
  }
}

}  // namespace

// Hands out the pointer itself by reference, so Instance can fill it and DisposeClass can empty
// it.
std::shared_ptr<TimeCtrl>& TimeCtrl::instance() {
  static std::shared_ptr<TimeCtrl> p;
  return p;
}

TimeCtrl::ClockSource& TimeCtrl::clocks() {
  static ClockSource c;
  return c;
}

TimeCtrl& TimeCtrl::Instance() {
  auto& p = instance();
  if (!p) p = std::make_shared<TimeCtrl>();
  return *p;
}

void TimeCtrl::Tick() {
  // A handler may dispose of the instance; it stays alive until this update ends.
  if (std::shared_ptr<TimeCtrl> p = instance()) p->Update();
}

void TimeCtrl::DisposeClass() {
  auto& p = instance();
  // When a handler disposes of the instance, Tick's copy keeps the object alive; emptying the
  // tables first leaves the later passes of that update nothing to run.
  if (p) p->init();
  p.reset();
}

void TimeCtrl::SetClockSource(ClockSource source) { clocks() = std::move(source); }

TimeCtrl::TimeCtrl() {
  appStart();
  init();
}

void TimeCtrl::init() {
  completeHandles.clear();
  completeTimes.clear();
  everySecondHandles.clear();
  everyMillisecondHandles.clear();
  everyMinuteHandles.clear();
  everyHandleTimes.clear();
  everyHandleTimesMax.clear();
  addList.clear();
  delList.clear();
  // Ids start from 1 again, so an id kept from before Clear may name a different timer afterwards.
  timeId = 0;
  timeDifference = 0;
  lastTime = lastMillisecond = lastMinute = 0;
  isSetServerTime = false;
  lastNetworkQuery = -1;
  isInit = true;
  // Must follow the reset of timeDifference, or the frame time would still carry the old server
  // offset.
  frameTime = GetNowTimeMs();
}

void TimeCtrl::Clear() { init(); }

double TimeCtrl::GetSysTime() const {
  const auto& c = clocks();
  return c.sysTimeMs ? c.sysTimeMs() : defaultSysTimeMs();
}

double TimeCtrl::GetAppTime() const {
  const auto& c = clocks();
  return c.appTimeMs ? c.appTimeMs() : defaultAppTimeMs();
}

void TimeCtrl::SetServerTime(double ms) {
  if (!isSetServerTime) {
    // On the first alignment the periodic passes measure from app time 0 again; later alignments
    // leave their rhythm alone.
    lastTime = lastMillisecond = lastMinute = 0;
    isSetServerTime = true;
  }
  // Makes the service clock read ms at this moment: system time 1000 and ms 5000 give a difference
  // of 4000. Registered deadlines keep their absolute value, so a forward jump can make them due
  // at the next update.
  timeDifference = ms - GetSysTime();
  frameTime = GetNowTimeMs();
}

bool TimeCtrl::NetworkTimeDue() const {
  return lastNetworkQuery < 0 || GetAppTime() - lastNetworkQuery >= kNetworkTimeIntervalMs;
}

bool TimeCtrl::ApplyNetworkTime(const SntpAnswer& answer) {
  // Stamped before the answer is examined, so a failed one also starts the waiting interval: after
  // an answer at app time 5000 the next query is due from 65000.
  lastNetworkQuery = GetAppTime();
  if (answer.ok) {
    // SetServerTime subtracts the system time again, so the stored difference is offsetMs, apart
    // from the instant between the two clock reads.
    SetServerTime(GetSysTime() + answer.offsetMs);
    return true;
  }
  engine::log::debug("network time: " + answer.error +
                     (isSetServerTime ? "; the clock keeps the last server time" : "; the device clock is used"));
  return false;
}

bool TimeCtrl::SyncNetworkTime(const SntpOptions& options) { return ApplyNetworkTime(SntpClient::Query(options)); }

// Accepted registrations of every kind pass through here. The id 0 that callers put in the data is
// a placeholder, replaced before the entry is filed.
double TimeCtrl::queue(TimeCtrlData data) {
  data.id = GetTimeId();
  const double id = data.id;
  addList[id] = std::move(data);
  return id;
}

double TimeCtrl::SetDeadLine(double seconds, CompleteHandler complete, EveryHandle every) {
  if (!complete || seconds < 0) return -1;
  return queue({TimeEventType::deadLine, seconds * 1000, std::move(complete), std::move(every), 0, 1});
}

double TimeCtrl::SetDeadLineStr(std::string_view seconds, CompleteHandler complete, EveryHandle every) {
  const auto value = parseNumber(seconds);
  if (!value) return -1;
  return SetDeadLine(*value, std::move(complete), std::move(every));
}

double TimeCtrl::SetDeadLineMs(double ms, CompleteHandler complete, EveryHandle every) {
  if (!complete) return -1;
  return queue({TimeEventType::deadLine, ms, std::move(complete), std::move(every), 0, 1});
}

double TimeCtrl::SetDeadLineMsStr(std::string_view ms, CompleteHandler complete, EveryHandle every) {
  const auto value = parseNumber(ms);
  if (!value) return -1;
  return SetDeadLineMs(*value, std::move(complete), std::move(every));
}

double TimeCtrl::SetCountDown(double seconds, CompleteHandler complete, EveryHandle every) {
  if (!complete) return -1;
  // Counts from the stored frame time, not from this instant, so countdowns set in the same frame
  // share one start: at frame time 10000, 2 seconds give the deadline 12000.
  return queue({TimeEventType::countDown, frameTime + seconds * 1000, std::move(complete), std::move(every), 0, 1});
}

double TimeCtrl::SetCountDownMs(double ms, CompleteHandler complete, EveryHandle every) {
  if (!complete) return -1;
  return queue({TimeEventType::countDownMs, frameTime + ms, std::move(complete), std::move(every), 0, 1});
}

double TimeCtrl::SetEverySecondByTime(EveryHandle every, double t) {
  if (!every) return -1;
  // No deadline is stored, so the handler is told 0 as time left. The last value is the period,
  // counted in the unit of the chosen type.
  return queue({TimeEventType::sec, 0, nullptr, std::move(every), 0, t});
}

double TimeCtrl::SetEveryMsByTime(EveryHandle every, double t) {
  if (!every) return -1;
  return queue({TimeEventType::ms, 0, nullptr, std::move(every), 0, t});
}

double TimeCtrl::SetEveryMinuteByTime(EveryHandle every, double t) {
  if (!every) return -1;
  return queue({TimeEventType::minute, 0, nullptr, std::move(every), 0, t});
}

// Also stops a handler whose turn in the running update is still to come, because the passes ask
// removing() first. An unknown id does no harm.
void TimeCtrl::RemoveTime(double id) { delList.insert(id); }

void TimeCtrl::removeFromTables(double id) {
  completeHandles.erase(id);
  completeTimes.erase(id);
  everySecondHandles.erase(id);
  everyMillisecondHandles.erase(id);
  everyMinuteHandles.erase(id);
  everyHandleTimes.erase(id);
  everyHandleTimesMax.erase(id);
}

void TimeCtrl::Update() {
  // 1. Queued registrations.
  std::map<double, TimeCtrlData> adds;
  adds.swap(addList);
  for (auto& [id, d] : adds) {
    switch (d.type) {
      case TimeEventType::deadLine:
      case TimeEventType::countDown:
      case TimeEventType::countDownMs:
        completeHandles[id] = std::move(d.completeHandle);
        completeTimes[id] = d.deadLine;
        if (d.everyHandle) {
          // These periodic handlers get no entry in everyHandleTimesMax, so periodicCheck uses a
          // period of 1: once a second, or at each update with new app time for countDownMs.
          auto& table = d.type == TimeEventType::countDownMs ? everyMillisecondHandles : everySecondHandles;
          table[id] = std::move(d.everyHandle);
        }
        break;
      case TimeEventType::sec:
      case TimeEventType::ms:
      case TimeEventType::minute: {
        auto& table = d.type == TimeEventType::sec  ? everySecondHandles
                      : d.type == TimeEventType::ms ? everyMillisecondHandles
                                                    : everyMinuteHandles;
        table[id] = std::move(d.everyHandle);
        everyHandleTimes[id] = 0;
        everyHandleTimesMax[id] = d.t;
        break;
      }
      default:
        break;
    }
  }
  // 2. Queued removals.
  for (double id : delList) {
    removeFromTables(id);
    addList.erase(id);
  }
  // From here on the set collects removals made by this update's handlers, which removing() sees
  // at once and the next update applies.
  delList.clear();
  // 3. Clocks of this update.
  frameTime = GetNowTimeMs();
  localFrameTime = GetAppTime();
  // 4. Deadlines. Handlers run from a snapshot, so whatever they register, remove or clear
  // takes effect without disturbing this pass.
  std::vector<std::pair<double, CompleteHandler>> due;
  for (const auto& [id, handler] : completeHandles) {
    if (removing(id)) continue;
    const auto t = completeTimes.find(id);
    // The comparison is strict: a deadline equal to the frame time waits for a later update.
    if (t != completeTimes.end() && frameTime > t->second) due.emplace_back(id, handler);
  }
  std::vector<double> done;
  for (const auto& [id, handler] : due) {
    if (removing(id)) continue;
    try {
      handler(id);
      done.push_back(id);
    } catch (...) {
      logFailure(std::current_exception());  // stays registered
    }
  }
  // Done before the periodic passes, so a completed timer gets no further call of its periodic
  // handler.
  for (double id : done) removeFromTables(id);
  // 5-7. Periodic handlers by unit.
  if (!everySecondHandles.empty() && localFrameTime - lastTime >= 1000) {
    // Elapsed time is passed in units with its fraction: 1250 ms since the last pass counts as
    // 1.25 seconds.
    everyPass(everySecondHandles, (localFrameTime - lastTime) / 1000, 1000);
    lastTime = localFrameTime;
  }
  if (!everyMillisecondHandles.empty() && localFrameTime - lastMillisecond > 0) {
    everyPass(everyMillisecondHandles, localFrameTime - lastMillisecond, 1);
    lastMillisecond = localFrameTime;
  }
  if (!everyMinuteHandles.empty() && localFrameTime - lastMinute >= 60000) {
    everyPass(everyMinuteHandles, (localFrameTime - lastMinute) / 60000, 60000);
    lastMinute = localFrameTime;
  }
}

void TimeCtrl::everyPass(const std::map<double, EveryHandle>& table, double elapsed, double unitMs) {
  const std::vector<std::pair<double, EveryHandle>> snapshot(table.begin(), table.end());
  for (const auto& [id, handler] : snapshot) {
    if (removing(id)) continue;
    const auto t = completeTimes.find(id);
    // Time left is in the unit of the table: deadline 12000 at frame time 10500 gives 1.5 in the
    // seconds pass.
    const double leftTime = t != completeTimes.end() ? (t->second - frameTime) / unitMs : 0;
    periodicCheck(id, handler, leftTime, elapsed);
  }
}

// Adds the elapsed units until the period is reached. With period 3 and passes of 1.25 seconds the
// sum goes 1.25, 2.5, 3.75, and the third pass calls the handler.
void TimeCtrl::periodicCheck(double id, const EveryHandle& handler, double leftTime, double elapsed) {
  const auto acc = everyHandleTimes.find(id);
  const double accumulated = (acc != everyHandleTimes.end() ? acc->second : 0) + elapsed;
  const auto max = everyHandleTimesMax.find(id);
  const double period = max != everyHandleTimesMax.end() ? max->second : 1;
  if (accumulated >= period) {
    // A missing entry counts as 0, so erasing restarts the sum; what exceeded the period is
    // dropped. It happens before the call, so a throwing handler also waits a full period.
    everyHandleTimes.erase(id);
    try {
      // Rounds down, so 1.5 seconds left is reported as 1.
      handler(id, static_cast<std::int64_t>(std::floor(leftTime)));
    } catch (...) {
      logFailure(std::current_exception());
    }
  } else {
    everyHandleTimes[id] = accumulated;
  }
}

std::string TimeCtrl::GetAddTime(std::string_view timeStamp) {
  const auto seconds = parseNumber(timeStamp);
  if (!seconds) return {};
  // The cast drops any fraction of a second.
  const std::time_t t = static_cast<std::time_t>(*seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return {};
  std::ostringstream out;
  try {
    // The user's locale is set on this stream alone; the program's global locale stays untouched.
    out.imbue(std::locale(""));
  } catch (const std::exception&) {
    out.imbue(std::locale::classic());  // an unknown locale name in the environment
  }
  out << std::put_time(&tm, "%x");
  return out.str();
}

}  // namespace klotski
