// The clock-and-alarm service on injected clocks: countdowns with every-handlers, periodic
// handlers by unit and period, removal inside handlers, refused registrations, server time.
#include "game/util/time_ctrl.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/util/logger_helper.hpp"

namespace klotski {
namespace {

// Each test runs on two fake clocks that move only when the test changes sys_ or app_, so the
// expected times are exact. The service is one shared instance, which is why it is disposed before
// and after each test.
class TimeCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambdas capture this and read the fields at each call. They must not outlive the
    // fixture, so TearDown puts an empty source back.
    TimeCtrl::SetClockSource({[this] { return sys_; }, [this] { return app_; }});
    // Drops an instance left by an earlier test, so ids start at 1 again and no old handler runs.
    TimeCtrl::DisposeClass();
  }
  void TearDown() override {
    // Registered handlers refer to locals of the test body, which are gone by now, so the instance
    // goes before anything could run another update.
    TimeCtrl::DisposeClass();
    TimeCtrl::SetClockSource({});
    // One test installs a log callback that captures a local vector. It is cleared here so that
    // later log lines don't reach it.
    LoggerHelper::SetOnLog(nullptr);
  }
  TimeCtrl& tc() { return TimeCtrl::Instance(); }
  // Advances both clocks and runs one update.
  void step(double ms) {
    // The clocks move before the update, so handlers see the new time. step(0) runs an update
    // without moving time.
    sys_ += ms;
    app_ += ms;
    TimeCtrl::Tick();
  }
  // Puts the app clock in front of the text, so one comparison of events_ checks what ran, in
  // which order and when.
  void log(const std::string& what) { events_.push_back(std::to_string(static_cast<long long>(app_)) + " " + what); }

  // The two clocks start far apart: one at a Unix time in milliseconds, the other at 0. A time
  // taken from the wrong clock would show at once.
  double sys_ = 1'700'000'000'000.0;
  double app_ = 0;
  std::vector<std::string> events_;
};

// With steps of 100 ms, the every-handler runs at 1000 with 1 second left and at 2000 with 0 left.
// Completion comes at 2100, because at 2000 the clock has only reached the deadline and is not yet
// past it.
TEST_F(TimeCtrlTest, CountdownRunsEveryHandlerWithWholeSecondsLeftThenCompletes) {
  const double id = tc().SetCountDown(
      2, [this](double tid) { log(std::string("done ") + std::to_string(static_cast<int>(tid))); },
      [this](double, std::int64_t left) { log(std::string("left ") + std::to_string(left)); });
  EXPECT_EQ(id, 1);
  // Goes on to 3000 ms, well after completion, so a handler that ran again would add an event.
  for (int i = 0; i < 30; ++i) step(100);
  EXPECT_EQ(events_, (std::vector<std::string>{"1000 left 1", "2000 left 0", "2100 done 1"}));
}

// An interval of 3 makes the handler run at 3000 and 6000 only. It has no deadline, so the seconds
// left are 0. At 3000 "tick" comes before "each", which is the order of registration.
TEST_F(TimeCtrlTest, EverySecondByTimeRunsOnEveryThirdCheck) {
  tc().SetEverySecondByTime([this](double, std::int64_t left) { log(std::string("tick ") + std::to_string(left)); }, 3);
  tc().SetEverySecond([this](double, std::int64_t) { log("each"); });
  for (int i = 0; i < 7; ++i) step(1000);
  const std::vector<std::string> expected = {"1000 each", "2000 each", "3000 tick 0", "3000 each",
                                             "4000 each", "5000 each", "6000 tick 0", "6000 each",
                                             "7000 each"};
  EXPECT_EQ(events_, expected);
}

TEST_F(TimeCtrlTest, MillisecondAndMinuteHandlers) {
  // 250 is not a multiple of the 100 ms step, so the first run comes at 300, the first update at
  // or after it.
  tc().SetEveryMsByTime([this](double, std::int64_t) { log("ms"); }, 250);
  tc().SetEveryMinute([this](double, std::int64_t) { log("min"); });
  // This every-handler runs at each update with the milliseconds left: 200, 100, then 0 at 300.
  // The countdown itself completes at 400, the first update past 300.
  tc().SetCountDownMs(300, [this](double) { log("cd"); }, [this](double, std::int64_t left) {
    log(std::string("cdleft ") + std::to_string(left));
  });
  step(100);
  step(100);
  step(100);
  step(100);
  const std::vector<std::string> expected = {"100 cdleft 200", "200 cdleft 100", "300 ms",
                                             "300 cdleft 0", "400 cd"};
  EXPECT_EQ(events_, expected);
  events_.clear();
  // Jumps the app clock to one millisecond before the minute. step(0) must not run the minute
  // handler; step(1) reaches 60000 and must.
  app_ = 59'999;
  step(0);
  EXPECT_TRUE(std::find(events_.begin(), events_.end(), "59999 min") == events_.end());
  step(1);
  EXPECT_TRUE(std::find(events_.begin(), events_.end(), "60000 min") != events_.end());
}

TEST_F(TimeCtrlTest, RemovalInsideAHandlerSkipsTheIdAtOnce) {
  // The handlers capture these ids by reference and read them when they run, so the ids may be
  // filled in after the first handler is registered.
  double victim = 0, deadlineVictim = 0;
  int victimRuns = 0, deadlineVictimRuns = 0, killerRuns = 0;
  tc().SetEveryMs([&](double, std::int64_t) {
    ++killerRuns;
    tc().RemoveTime(victim);
    tc().RemoveTime(deadlineVictim);
  });
  victim = tc().SetEveryMs([&](double, std::int64_t) { ++victimRuns; });
  // Both alarms are due at the same moment and are passed by the first step, so the second must be
  // skipped although it was already due.
  tc().SetDeadLineMs(sys_ + 50, [&](double) { tc().RemoveTime(deadlineVictim); });
  deadlineVictim = tc().SetDeadLineMs(sys_ + 50, [&](double) { ++deadlineVictimRuns; });
  step(100);
  // Calls RemoveTime again with ids that are already gone, which must do no harm.
  step(100);
  EXPECT_EQ(killerRuns, 2);
  EXPECT_EQ(victimRuns, 0);
  EXPECT_EQ(deadlineVictimRuns, 0) << "removed by an earlier handler of the same pass";

  // Removed before its first update: never applied.
  int never = 0;
  const double id = tc().SetEveryMs([&](double, std::int64_t) { ++never; });
  tc().RemoveTime(id);
  step(100);
  EXPECT_EQ(never, 0);
}

TEST_F(TimeCtrlTest, RegistrationsWithoutTheirHandlerAnswerMinusOne) {
  TimeCtrl& t = tc();
  // A usable handler, so that in the rows with it only the time value can be the cause of the
  // refusal.
  const TimeCtrl::CompleteHandler ok = [](double) {};
  const std::vector<double> ids = {
      t.SetDeadLine(5, nullptr),           t.SetDeadLine(-1, ok),
      t.SetDeadLineStr("5", nullptr),      t.SetDeadLineStr("not a number", ok),
      t.SetDeadLineMs(5, nullptr),         t.SetDeadLineMsStr("5", nullptr),
      t.SetDeadLineMsStr("", ok),          t.SetCountDown(5, nullptr),
      t.SetCountDownMs(5, nullptr),        t.SetEverySecond(nullptr),
      t.SetEverySecondByTime(nullptr, 2),  t.SetEveryMs(nullptr),
      t.SetEveryMsByTime(nullptr, 2),      t.SetEveryMinute(nullptr),
      t.SetEveryMinuteByTime(nullptr, 2),
  };
  for (double id : ids) EXPECT_EQ(id, -1);
  // Text with a fraction of a second is accepted. Getting id 1 here shows that the refused calls
  // before it took none.
  EXPECT_EQ(t.SetDeadLineStr("1700000000.5", ok), 1) << "no id was used by the refused ones";
  EXPECT_EQ(t.GetTimeId(), 2);
}

TEST_F(TimeCtrlTest, DeadlinesFollowTheServiceClock) {
  int secDone = 0, msDone = 0, textDone = 0;
  // Due 500 ms from the start, given in seconds. The steps below reach 200, 201 and 501 ms, so it
  // runs at the last one.
  tc().SetDeadLine((sys_ + 500) / 1000, [&](double) { ++secDone; });
  tc().SetDeadLineMsStr(std::to_string(static_cast<long long>(sys_ + 200)), [&](double) { ++textDone; });
  step(200);
  EXPECT_EQ(textDone, 0) << "runs only once the clock is past the deadline";
  step(1);
  EXPECT_EQ(textDone, 1);
  step(300);
  EXPECT_EQ(secDone, 1);

  // The server is an hour ahead: a deadline in server time is reached after 50 ms.
  tc().SetServerTime(sys_ + 3'600'000);
  EXPECT_TRUE(tc().IsSetServerTime());
  EXPECT_DOUBLE_EQ(tc().GetNowTimeMs(), sys_ + 3'600'000);
  EXPECT_DOUBLE_EQ(tc().GetFrameTime(), sys_ + 3'600'000);
  // The deadline is given in server time, an hour ahead of sys_. At 50 ms the clock only equals
  // it, so the handler waits for the extra millisecond.
  tc().SetDeadLineMs(tc().GetNowTimeMs() + 50, [&](double) { ++msDone; });
  step(50);
  EXPECT_EQ(msDone, 0);
  step(1);
  EXPECT_EQ(msDone, 1);
  step(1000);
  EXPECT_EQ(secDone + textDone + msDone, 3) << "each alarm ran once";
}

TEST_F(TimeCtrlTest, FailingHandlersAreLoggedAndTheDeadlineOneStays) {
  std::vector<std::string> errors;
  LoggerHelper::SetOnLog([&](const std::string& line, LogLevel level) {
    if (level == LogLevel::ERROR) errors.push_back(line);
  });
  int runs = 0, after = 0;
  // Due after 10 ms, so the first step of 20 ms runs it and it throws. The second step runs it
  // again and it succeeds; the third must find it gone.
  tc().SetCountDownMs(10, [&](double) {
    if (++runs == 1) throw std::runtime_error("first try fails");
  });
  tc().SetEveryMs([](double, std::int64_t) { throw std::runtime_error("periodic fails"); });
  tc().SetEveryMs([&](double, std::int64_t) { ++after; });
  step(20);
  step(20);
  step(20);
  EXPECT_EQ(runs, 2) << "kept after the failure, removed after the success";
  EXPECT_EQ(after, 3) << "a failing handler does not end the pass";
  // One error from the countdown's first try and one from the periodic handler in each of the
  // three steps.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(errors[0].find("first try fails"), std::string::npos);
  EXPECT_NE(errors[1].find("periodic fails"), std::string::npos);
}

TEST_F(TimeCtrlTest, HandlersMayClearOrDisposeWhileTheUpdateRuns) {
  int runs = 0;
  tc().SetEveryMs([&](double, std::int64_t) {
    ++runs;
    // Disposes the service from inside its own update. The second handler must still run in this
    // pass, which makes runs 2.
    TimeCtrl::DisposeClass();
  });
  tc().SetEveryMs([&](double, std::int64_t) { ++runs; });
  step(10);
  EXPECT_EQ(runs, 2) << "the running update finishes its snapshot";
  step(10);
  EXPECT_EQ(runs, 2) << "no instance, nothing runs";
  EXPECT_EQ(tc().SetEveryMs([](double, std::int64_t) {}), 1) << "a new instance starts its ids at 1";

  int cleared = 0;
  tc().SetEveryMs([&](double, std::int64_t) {
    ++cleared;
    // Clear also drops the handler that is running, so the second step finds nothing to call.
    tc().Clear();
  });
  step(10);
  step(10);
  EXPECT_EQ(cleared, 1);
}

TEST(TimeCtrlClock, SystemTimeIsUnixTimeWhateverTheZone) {
  TimeCtrl::SetClockSource({});
  TimeCtrl::DisposeClass();
  const char* oldTz = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = oldTz ? oldTz : "";
  // POSIX zone texts count hours west of UTC: CST-8 is eight hours east and EST5 five hours west.
  // A local time taken for Unix time would be hours off, far outside the tolerance of one second.
  for (const char* zone : {"UTC0", "CST-8", "EST5"}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    const double unixMs = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::system_clock::now().time_since_epoch())
                                                  .count());
    EXPECT_NEAR(TimeCtrl::Instance().GetSysTime(), unixMs, 1000) << zone;
    EXPECT_NEAR(TimeCtrl::Instance().GetNowTimeMs(), unixMs, 1000) << zone << ": no server time set";
  }
  // A variable that was not set is removed again, since an empty TZ is not the same as none.
  if (oldTz) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
  TimeCtrl::DisposeClass();
}

TEST(TimeCtrlDate, AddTimeIsTheLocalShortDate) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  ::setenv("LC_ALL", "C", 1);
  // The text holds Unix seconds; this moment is 22:13:20 UTC on 14 November 2023.
  EXPECT_EQ(TimeCtrl::GetAddTime("1700000000"), "11/14/23");
  EXPECT_EQ(TimeCtrl::GetAddTime("0"), "01/01/70");
  // Text that is not a number gives an empty string, not a date.
  EXPECT_EQ(TimeCtrl::GetAddTime("soon"), "");
  ::setenv("TZ", "Asia/Shanghai", 1);
  ::tzset();
  EXPECT_EQ(TimeCtrl::GetAddTime("1700000000"), "11/15/23") << "22:13 UTC is the next day at +8";
}

}  // namespace
}  // namespace klotski
