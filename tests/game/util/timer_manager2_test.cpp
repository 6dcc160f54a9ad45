// The timer service on an injected stopwatch: due ticks, skipped periods, handler identity,
// the per-tick work budget, errors, next-frame calls and the time texts.
#include "game/util/timer_manager2.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/util/logger_helper.hpp"

namespace klotski {
namespace {

// Two objects of this type, with two methods each, let a test change the object or the method
// alone and see whether the service takes the result as another handler.
struct Hud {
  std::vector<std::string>* out = nullptr;
  void blink() { out->push_back("blink"); }
  void fade() { out->push_back("fade"); }
};

// A free function has no captures, so it reaches the test's vector through this pointer. It must
// be set before a timer with freeHandler runs.
std::vector<int>* gFreeCalls = nullptr;
void freeHandler(int v) { gFreeCalls->push_back(v); }

// Time is a counter that only the tests move, and error lines are collected without their log
// prefix. The service is static, so Reset runs on both sides of each test.
class TimerManager2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    TimerManager2::SetStopwatchSource([this] { return now_; });
    // Comes after the source is installed, because ticks count from the stopwatch value at Reset:
    // now_ is 1000 here, yet the tick starts at 0.
    TimerManager2::Reset();
    LoggerHelper::SetOnLog([this](const std::string& line, LogLevel level) {
      // Cuts everything up to and including "]: ", so tests compare only the message.
      if (level == LogLevel::ERROR) errors_.push_back(line.substr(line.find("]: ") + 3));
    });
  }
  void TearDown() override {
    TimerManager2::Reset();
    // The source captures this, so it must be removed before the fixture is gone.
    TimerManager2::SetStopwatchSource(nullptr);
    LoggerHelper::SetOnLog(nullptr);
  }
  void advance(std::uint64_t ms) {
    now_ += ms;
    TimerManager2::Tick();
  }
  // A named handler that records its name.
  TimerHandler<> named(const std::string& name) {
    // The object and the name make up the handler's identity, not the lambda. Two calls with the
    // same name therefore count as one handler to AddTimer, DelTimer and CallNextFrame.
    return TimerHandler<>(this, name, [this, name] { calls_.push_back(name); });
  }

  std::uint64_t now_ = 1000;
  std::vector<std::string> calls_;
  std::vector<std::string> errors_;
};

TEST_F(TimerManager2Test, OneShotRunsOnceWhenItsTickIsReached) {
  EXPECT_EQ(TimerManager2::AddTimer(100, 0, named("once")), 1u);
  advance(100);  // due at start + tick + 1 = 101
  EXPECT_TRUE(calls_.empty());
  advance(1);
  EXPECT_EQ(calls_, (std::vector<std::string>{"once"}));
  EXPECT_EQ(TimerManager2::prevTick(), 101u);
  advance(500);
  EXPECT_EQ(calls_.size(), 1u);
  // A one-shot timer is taken out after its run, so nothing is left to count.
  EXPECT_EQ(TimerManager2::Count(), 0u);
}

// The next due tick is counted from the tick of the run, not from the missed one. The runs here
// come at 1, 351, 451 and 551.
TEST_F(TimerManager2Test, PeriodicTimerSkipsMissedPeriods) {
  TimerManager2::AddTimer(0, 100, named("p"));
  advance(1);  // due 1
  ASSERT_EQ(calls_.size(), 1u);
  advance(350);  // tick 351: due 101 was missed, 201 and 301 too
  EXPECT_EQ(calls_.size(), 2u) << "runs once, not three times";
  advance(99);  // 450
  EXPECT_EQ(calls_.size(), 2u);
  advance(1);  // 451 = 351 + 100
  EXPECT_EQ(calls_.size(), 3u);
  advance(100);
  EXPECT_EQ(calls_.size(), 4u);
}

// Both timers are due at tick 11, so neither may push the other out.
TEST_F(TimerManager2Test, TimersDueAtTheSameTickRunInOneTick) {
  TimerManager2::AddTimer(10, 0, named("a"));
  TimerManager2::AddTimer(10, 0, named("b"));
  advance(11);
  // The order among timers due at the same tick is not part of what is checked.
  std::sort(calls_.begin(), calls_.end());
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TimerManager2Test, TheSameHandlerKeepsOnlyItsLatestTimer) {
  std::vector<std::string> out;
  Hud hud{&out}, other{&out};
  TimerManager2::AddTimer(0, 0, TimerHandler<>(&hud, &Hud::blink));
  TimerManager2::AddTimer(50, 0, TimerHandler<>(&hud, &Hud::blink));   // replaces
  TimerManager2::AddTimer(0, 0, TimerHandler<>(&hud, &Hud::fade));     // another method
  TimerManager2::AddTimer(0, 0, TimerHandler<>(&other, &Hud::blink));  // another object
  EXPECT_EQ(TimerManager2::Count(), 3u);
  // Only fade and the other object's blink are due. The replaced timer now waits for tick 0 + 50 +
  // 1 = 51, which the next advance reaches.
  advance(1);
  EXPECT_EQ(out.size(), 2u);
  advance(50);
  EXPECT_EQ(out.size(), 3u);

  std::vector<int> freeCalls;
  gFreeCalls = &freeCalls;
  TimerManager2::AddTimer(0, 0, TimerHandler<int>(&freeHandler), 1);
  // Replaces the timer above together with its argument. It is added at tick 51, so it is due at
  // 57, and the advance to 61 covers it.
  TimerManager2::AddTimer(5, 0, TimerHandler<int>(&freeHandler), 2);
  TimerManager2::AddTimer(0, 0, named("x"));
  TimerManager2::AddTimer(0, 0, named("x"));
  EXPECT_EQ(TimerManager2::Count(), 2u);
  advance(10);
  EXPECT_EQ(freeCalls, (std::vector<int>{2})) << "only the second timer, with its own argument";
  EXPECT_EQ(calls_, (std::vector<std::string>{"x"}));
  // The vector is a local of this test, so the pointer must not keep its address.
  gFreeCalls = nullptr;
}

TEST_F(TimerManager2Test, HandlerArgumentsAreStoredWithTheTimer) {
  std::string got;
  int key = 0;
  TimerManager2::AddTimer(0, 0,
                          TimerHandler<std::string, int, double>(
                              &key, "three", [&](std::string s, int i, double d) {
                                // 2.5 * 10 gives 25, so the parts join to "s" + "7" + "25".
                                got = s + std::to_string(i) + std::to_string(static_cast<int>(d * 10));
                              }),
                          std::string("s"), 7, 2.5);
  advance(1);
  EXPECT_EQ(got, "s725");
}

// The limit is checked between handlers. After the first, 15 ms are used and another may start;
// after the second, 30 ms are used and the pass ends. The third timer stays due.
TEST_F(TimerManager2Test, OneTickDoesAtMostTwentyMillisecondsOfWork) {
  for (const char* name : {"a", "b", "c"}) {
    TimerManager2::AddTimer(0, 0, TimerHandler<>(this, name, [this, name] {
                              calls_.push_back(name);
                              now_ += 15;  // each handler takes 15 ms
                            }));
  }
  advance(1);
  EXPECT_EQ(calls_.size(), 2u) << "the third waits: 30 ms of work were done";
  // No advance is needed: the waiting timer's due tick has already passed.
  TimerManager2::Tick();
  EXPECT_EQ(calls_.size(), 3u);
}

TEST_F(TimerManager2Test, AHandlerMayDeleteOrReplaceItsOwnTimer) {
  int runs = 0;
  const TimerHandler<> self(this, "self", [&] {
    ++runs;
    // Object and name are enough to find the timer, so the handler passed here needs no callback.
    TimerManager2::DelTimer(TimerHandler<>(this, "self", nullptr));
  });
  TimerManager2::AddTimer(0, 10, self);
  advance(1);
  // Without the removal, the 10 ms period would make the handler run again here.
  advance(50);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(TimerManager2::Count(), 0u);

  int slowRuns = 0;
  // Declared before it is assigned, because the lambda captures it by reference and passes it to
  // AddTimer while it runs.
  TimerHandler<> slow;
  slow = TimerHandler<>(this, "slow", [&] {
    // Adds itself anew during its own run. The pass must not then put the old 10 ms period back.
    // The run is at tick 52, so the new due tick is 52 + 1000 + 1 = 1053.
    if (++slowRuns == 1) TimerManager2::AddTimer(1000, 1000, slow);
  });
  TimerManager2::AddTimer(0, 10, slow);
  advance(1);
  advance(20);
  EXPECT_EQ(slowRuns, 1) << "the handler moved itself to a 1000 ms period";
  advance(1000);
  EXPECT_EQ(slowRuns, 2);
}

TEST_F(TimerManager2Test, HandlerErrorsAreLoggedAndDoNotStopTheTick) {
  // Carries the same "Hud" label as the next timer, but the expected text for a failed one-shot
  // has no description; only the periodic one names target and method.
  TimerManager2::AddTimer(0, 0, TimerHandler<>(this, "bad", [] { throw std::runtime_error("boom"); }, "Hud"));
  TimerManager2::AddTimer(0, 10, TimerHandler<>(this, "worse", [] { throw std::runtime_error("bang"); }, "Hud"));
  TimerManager2::AddTimer(0, 0, named("good"));
  TimerManager2::CallNextFrame(TimerHandler<>(this, "next", [] { throw std::logic_error("late"); }));
  advance(1);
  EXPECT_EQ(calls_, (std::vector<std::string>{"good"}));
  // The order of the failures is not fixed, so they are sorted before the comparison.
  std::sort(errors_.begin(), errors_.end());
  EXPECT_EQ(errors_, (std::vector<std::string>{"do action error:bang,desc:target:Hud,method:worse\n",
                                               "do action error:boom\n",
                                               "m_nextCall do action error:late\n"}));
  // The failed one-shot is gone just like the successful one.
  EXPECT_EQ(TimerManager2::Count(), 1u) << "the periodic timer stays";
}

TEST_F(TimerManager2Test, NextFrameCallsRunOnceAtTheNextTick) {
  TimerManager2::CallNextFrame(named("n"));
  TimerManager2::CallNextFrame(named("n"));  // already there
  int arg = 0;
  TimerManager2::CallNextFrame(TimerHandler<int>(this, "arg", [&](int v) {
                                 arg = v;
                                 // Registers a call while the next-frame calls are being run,
                                 // which must wait for the following tick and not extend this one.
                                 TimerManager2::CallNextFrame(named("later"));
                               }),
                               42);
  // The stopwatch has not moved: next-frame calls depend on the tick itself, not on elapsed time.
  TimerManager2::Tick();
  EXPECT_EQ(calls_, (std::vector<std::string>{"n"}));
  EXPECT_EQ(arg, 42);
  TimerManager2::Tick();
  EXPECT_EQ(calls_, (std::vector<std::string>{"n", "later"})) << "added while running: next tick";
  TimerManager2::Tick();
  EXPECT_EQ(calls_.size(), 2u);
}

TEST_F(TimerManager2Test, ResetDropsTimersAndRestartsIds) {
  TimerManager2::AddTimer(0, 10, named("a"));
  TimerManager2::AddTimer(0, 10, named("b"));
  // Moves the tick to 5 first, so that the 0 checked after Reset shows a real restart.
  advance(5);
  TimerManager2::Reset();
  EXPECT_EQ(TimerManager2::Count(), 0u);
  EXPECT_EQ(TimerManager2::m_unTick(), 0u);
  EXPECT_EQ(TimerManager2::AddTimer(0, 0, named("c")), 1u);
}

// 5,000,000,000 is above 2^32 = 4,294,967,296, so a tick held in 32 bits would wrap. The timer
// added here is due at 5,000,000,011.
TEST_F(TimerManager2Test, TicksBeyondThirtyTwoBitsKeepTimersRunning) {
  advance(5'000'000'000ull);
  EXPECT_EQ(TimerManager2::m_unTick(), 5'000'000'000ull);
  TimerManager2::AddTimer(10, 0, named("late"));
  advance(10);
  EXPECT_TRUE(calls_.empty());
  advance(1);
  EXPECT_EQ(calls_, (std::vector<std::string>{"late"}));
}

TEST_F(TimerManager2Test, TimerListNamesEachHandler) {
  std::vector<std::string> out;
  Hud hud{&out};
  // The last argument is the action name shown in the list. The type name comes from the object,
  // and "time" shows the period of 100, not the delay of 0.
  TimerManager2::AddTimer(0, 100, TimerHandler<>(&hud, &Hud::blink, "blink"));
  EXPECT_EQ(TimerManager2::timerlistinfo(),
            "\n time: 100\n   actionName: blink   \nDeclaringType: klotski::(anonymous namespace)::Hud");
}

// The three formats treat hours differently. getTimeFmt lets them grow past 24, so 180000 s is
// 50:00:00. getTimeFm leaves them out, so 3725 s is 2:05. getTimeStr gives only the largest unit,
// rounded down, so 86399 s is 23 hours and 59 s is 0 minutes.
TEST(TimerManager2Text, TimeFormats) {
  struct Case {
    std::int64_t s;
    const char* fmt;
    const char* fm;
    const char* str;
  };
  const Case cases[] = {
      {0, "00:00:00", "0:00", "0分钟"},         {59, "00:00:59", "0:59", "0分钟"},
      {3599, "00:59:59", "59:59", "59分钟"},    {3600, "01:00:00", "0:00", "1小时"},
      {3725, "01:02:05", "2:05", "1小时"},      {86399, "23:59:59", "59:59", "23小时"},
      {86400, "24:00:00", "0:00", "1天"},       {180000, "50:00:00", "0:00", "2天"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimerManager2::getTimeFmt(c.s), c.fmt) << c.s;
    EXPECT_EQ(TimerManager2::getTimeFm(c.s), c.fm) << c.s;
    EXPECT_EQ(TimerManager2::getTimeStr(c.s), c.str) << c.s;
  }
}

TEST(TimerManager2Clock, CurrentTimeIsTheGameTimeInMilliseconds) {
  TimerManager2::SetGameTimeSource([] { return 12.5; });
  EXPECT_EQ(TimerManager2::getCurrentTime(), 12500);
  // With no source set, the value comes from the service's own clock, so the test can only ask
  // that it isn't negative.
  TimerManager2::SetGameTimeSource(nullptr);
  EXPECT_GE(TimerManager2::getCurrentTime(), 0);
}

}  // namespace
}  // namespace klotski
