#pragma once
// The library's clock-and-alarm service: a clock that can be aligned to a server's time, and
// handlers run at an absolute deadline, after a countdown, or every n seconds, ms or minutes.
//
//   double id = TimeCtrl::Instance().SetCountDown(2, [](double tid) { ... },
//                                                  [](double tid, std::int64_t left) { ... });
//   TimeCtrl::Instance().SetEverySecondByTime([](double, std::int64_t) { ... }, 3);  // every 3 s
//   TimeCtrl::Instance().RemoveTime(id);
//   TimeCtrl::Tick();   // once per frame
//
// Registrations and removals are queued and applied at the start of the next Tick, so handlers
// may register and remove freely while handlers run. Ids are 1, 2, 3, ... (as doubles); a
// registration without its handler answers -1 and registers nothing. Times are ms unless named
// otherwise. Both clocks (system time and time since start) come from an injectable source. The
// service clock follows a time server through ApplyNetworkTime / SyncNetworkTime (SNTP).
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "game/util/sntp_client.hpp"

namespace klotski {

struct TimeEventType {
  static constexpr int deadLine = 0;
  static constexpr int countDown = 1;
  static constexpr int countDownMs = 2;
  static constexpr int sec = 3;
  static constexpr int ms = 4;
  static constexpr int minute = 5;
};

class TimeCtrl {
 public:
  using CompleteHandler = std::function<void(double tid)>;
  using EveryHandle = std::function<void(double tid, std::int64_t leftTime)>;

  struct TimeCtrlData {
    int type = TimeEventType::deadLine;
    double deadLine = 0;  // ms on the service clock
    CompleteHandler completeHandle;
    EveryHandle everyHandle;
    double id = 0;
    double t = 1;  // period of the every-n kinds
  };

  // Where the clocks come from; an empty member keeps the default.
  struct ClockSource {
    // ms from 1970-01-01 00:00 local time to now in local time (default: the system clock).
    std::function<double()> sysTimeMs;
    // ms since the app started (default: the steady clock since the first use of TimeCtrl).
    std::function<double()> appTimeMs;
  };

  static TimeCtrl& Instance();
  // Runs the update when the instance exists.
  static void Tick();
  // Re-initialises and drops the instance.
  static void DisposeClass();
  // Applies to the current instance and every later one.
  static void SetClockSource(ClockSource source);

  // Absolute deadline in seconds (-1 when negative) / text seconds / ms / text ms. `every` runs
  // every second while waiting.
  double SetDeadLine(double seconds, CompleteHandler complete, EveryHandle every = nullptr);
  double SetDeadLineStr(std::string_view seconds, CompleteHandler complete, EveryHandle every = nullptr);
  double SetDeadLineMs(double ms, CompleteHandler complete, EveryHandle every = nullptr);
  double SetDeadLineMsStr(std::string_view ms, CompleteHandler complete, EveryHandle every = nullptr);
  // Deadline GetFrameTime() + seconds * 1000; `every` runs every second.
  double SetCountDown(double seconds, CompleteHandler complete, EveryHandle every = nullptr);
  // Deadline GetFrameTime() + ms; `every` runs at every update.
  double SetCountDownMs(double ms, CompleteHandler complete, EveryHandle every = nullptr);
  double SetEverySecond(EveryHandle every) { return SetEverySecondByTime(std::move(every), 1); }
  double SetEverySecondByTime(EveryHandle every, double t);
  double SetEveryMs(EveryHandle every) { return SetEveryMsByTime(std::move(every), 1); }
  double SetEveryMsByTime(EveryHandle every, double t);
  double SetEveryMinute(EveryHandle every) { return SetEveryMinuteByTime(std::move(every), 1); }
  double SetEveryMinuteByTime(EveryHandle every, double t);

  void RemoveTime(double id);
  void Clear();
  void SetServerTime(double ms);
  // Aligns the service clock to a time server's answer: SetServerTime(system time + the
  // answer's offset). Without a good answer the clock stays as it is (the device clock, or the
  // alignment of an earlier answer) and the host log says why. True when the clock was aligned.
  bool ApplyNetworkTime(const SntpAnswer& answer);
  // Asks the server (blocking, up to its time-out) and applies the answer.
  bool SyncNetworkTime(const SntpOptions& options);
  // Whether a time server may be asked again: the protocol allows one query a minute (of app
  // time), and the alignment of a recent answer is still good meanwhile.
  static constexpr double kNetworkTimeIntervalMs = 60000;
  bool NetworkTimeDue() const;
  // A Unix time in seconds (as text) as the local short date of the user's locale; empty text
  // for text that is not a number.
  static std::string GetAddTime(std::string_view timeStamp);

  // Hands out the next id.
  double GetTimeId() { return ++timeId; }
  double GetSysTime() const;
  double GetNowTimeMs() const { return GetSysTime() + timeDifference; }
  double GetNowTime() const { return GetNowTimeMs() / 1000.0; }
  double GetFrameTime() const { return frameTime; }
  double GetAppTime() const;
  bool IsSetServerTime() const { return isSetServerTime; }

  // The update itself (TimeCtrl::Tick calls it on the instance).
  void Update();

  TimeCtrl();

 private:
  void init();
  double queue(TimeCtrlData data);
  void removeFromTables(double id);
  bool removing(double id) const { return delList.count(id) > 0; }
  void everyPass(const std::map<double, EveryHandle>& table, double elapsed, double unitMs);
  void periodicCheck(double id, const EveryHandle& handler, double leftTime, double elapsed);
  static std::shared_ptr<TimeCtrl>& instance();
  static ClockSource& clocks();

  std::map<double, CompleteHandler> completeHandles;
  std::map<double, double> completeTimes;
  std::map<double, EveryHandle> everySecondHandles, everyMillisecondHandles, everyMinuteHandles;
  std::map<double, double> everyHandleTimes, everyHandleTimesMax;
  std::map<double, TimeCtrlData> addList;
  std::set<double> delList;
  double timeId = 0;
  double timeDifference = 0;
  double lastTime = 0, lastMillisecond = 0, lastMinute = 0;
  double frameTime = 0;
  double localFrameTime = 0;
  bool isInit = false;
  bool isSetServerTime = false;
  double lastNetworkQuery = -1;  // app time of the last answer applied, -1: none yet
};

}  // namespace klotski
