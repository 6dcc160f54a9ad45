// Fixed-step timers and the deferred task, driven by the engine's virtual clock.
#include "game/util/count_timer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "game/util/timer_schedule.hpp"
#include "game/util/vorm_timer.hpp"

namespace klotski {
namespace {

// Gives the tests a scene with one object and records what a timer on it reports. Members are
// initialised in the order declared, so scene has to stay first: clock and obj are built from it.
class CountTimerTest : public ::testing::Test {
 protected:
  engine::Scene scene;
  engine::testing::VirtualClock clock{scene};
  engine::GameObject& obj = scene.createObject("Timer");

  // Records the fixed-step time of every notification of the timer.
  template <class T>
  T& timer(float delay, float interval, int repeat) {
    T& t = obj.addComponent<T>();
    t.delay = delay;
    t.interval = interval;
    t.repeatCount = repeat;
    t.onIntervalCall = [this](T&) { intervals.push_back(scene.clock().fixedTime); };
    t.onIntervalEvent.AddListener([this] { ++intervalEvents; });
    t.onCompleteCall = [this](T& c) {
      completes.push_back(scene.clock().fixedTime);
      // Noted inside the handler, to show that the timer is already disabled when completion is
      // announced.
      completeWasDisabled = !c.enabled();
    };
    t.onCompleteEvent.AddListener([this] { ++completeEvents; });
    return t;
  }
  static void expectNear(const std::vector<double>& got, const std::vector<double>& expected) {
    // A fatal assertion leaves just this helper, but it keeps the loop from reading past the
    // shorter list.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], expected[i], 1e-3) << "notification " << i;  // at the very step
  }

  std::vector<double> intervals, completes;
  int intervalEvents = 0, completeEvents = 0;
  bool completeWasDisabled = false;
};

TEST_F(CountTimerTest, RepeatThreeTicksAtOneAndTwoAndCompletesAtThree) {
  CountTimer& t = timer<CountTimer>(0, 1, 3);
  // Otherwise the timer would be removed on completion and t could not be read below.
  t.autoDestory = false;
  t.resume();
  clock.advance(5);
  expectNear(intervals, {1, 2});
  expectNear(completes, {3});
  EXPECT_EQ(intervalEvents, 2) << "the completing tick fires no interval notification";
  EXPECT_EQ(completeEvents, 1);
  EXPECT_TRUE(completeWasDisabled);
  EXPECT_EQ(t.currentCount, 3);
  EXPECT_FALSE(t.enabled());
  EXPECT_EQ(obj.getComponent<CountTimer>(), &t) << "kept without autoDestory";
}

TEST_F(CountTimerTest, DelayPostponesTheFirstTickAndLatenessCarriesOver) {
  // The delay takes the place of the first interval rather than adding to it: ticks fall at 2.5,
  // then 2.5 + 1 and 2.5 + 2. With a repeat count of 0 the timer does not complete.
  CountTimer& t = timer<CountTimer>(2.5f, 1, 0);
  t.resume();
  clock.advance(4.6);
  expectNear(intervals, {2.5, 3.5, 4.5});
  EXPECT_TRUE(completes.empty());
}

TEST_F(CountTimerTest, NewTimerWaitsUntilResumedAndStopPausesIt) {
  CountTimer& t = timer<CountTimer>(0, 1, 0);
  clock.advance(2);
  EXPECT_TRUE(intervals.empty());
  EXPECT_EQ(t.currentTime, 0.0f);
  t.resume();
  clock.advance(1.5);
  t.stop();
  clock.advance(3);
  EXPECT_EQ(intervals.size(), 1u);
  EXPECT_NEAR(t.currentTime, 1.5, 0.03) << "time counts only while enabled";
}

TEST_F(CountTimerTest, CompletionDestroysTheTimerUnlessRestartedInItsHandler) {
  CountTimer& t = timer<CountTimer>(0, 0.5f, 1);
  t.resume();
  clock.advance(1);
  EXPECT_EQ(completes.size(), 1u);
  // t may not be used from here on, so the check asks the object instead.
  EXPECT_EQ(obj.getComponent<CountTimer>(), nullptr) << "autoDestory removes it";

  engine::GameObject& other = scene.createObject("Again");
  CountTimer& again = other.addComponent<CountTimer>();
  again.interval = 0.5f;
  // Two ticks of 0.5 make one completion about every second, so 2.1 seconds give two. The second
  // proves that the restart in the handler took effect.
  again.repeatCount = 2;
  int completions = 0;
  again.onCompleteCall = [&](CountTimer& c) {
    ++completions;
    c.reset();
    c.resume();  // enabled again: not destroyed
  };
  again.resume();
  clock.advance(2.1);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(other.getComponent<CountTimer>(), &again);
}

TEST_F(CountTimerTest, EndlessTimerWrapsItsCounterBeforeOverflow) {
  CountTimer& t = timer<CountTimer>(0, 1, 0);
  // One below the largest int. The next tick would reach 2147483647, and at that point count, time
  // and last time go to zero together, before the notification is sent.
  t.currentCount = 2147483646;
  t.resume();
  std::vector<float> seen;  // count, time, last time at each notification
  t.onIntervalCall = [&](CountTimer& c) { seen = {float(c.currentCount), c.currentTime, c.lastTime}; };
  clock.advance(1.01);
  EXPECT_EQ(seen, (std::vector<float>{0, 0, 0})) << "all three counters back to zero";
  clock.advance(1.01);
  EXPECT_EQ(seen.at(0), 1) << "counts on from zero";
}

TEST_F(CountTimerTest, VormTimerRestartsFromZero) {
  VormTimer& t = timer<VormTimer>(0, 1, 2);
  t.autoDestory = false;
  t.reStart();
  clock.advance(2.5);
  ASSERT_EQ(completes.size(), 1u);
  EXPECT_FALSE(t.enabled());
  // Restarted at 2.5, so the next tick comes at 3.5 and completion at 4.5. Time or count left over
  // from the first run would shift them.
  t.reStart();
  EXPECT_TRUE(t.enabled());
  EXPECT_EQ(t.currentCount, 0);
  clock.advance(2.1);
  expectNear(intervals, {1, 3.5});
  expectNear(completes, {2, 4.5});
}

// An empty component, there to own the scheduled routine.
struct Host : engine::Component {};

TEST_F(CountTimerTest, ScheduleRunsTheTaskOnceAfterTheDelay) {
  Host& host = obj.addComponent<Host>();
  std::vector<float> ran;
  const auto h = TimerSchedule::Schedule(host, 1.0f, [&] { ran.push_back(scene.time()); });
  EXPECT_EQ(TimerSchedule::behaviour, &host);
  EXPECT_TRUE(h.running());
  clock.advance(0.98);
  EXPECT_TRUE(ran.empty());
  clock.advance(2);
  ASSERT_EQ(ran.size(), 1u);
  // The task runs in a frame, so it may come up to one frame of 1/60 second late.
  EXPECT_NEAR(ran[0], 1.0, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(h.running());

  // The routine lives as long as its host.
  bool late = false;
  TimerSchedule::Schedule(host, 0.5f, [&] { late = true; });
  // Destroyed before the half second is over, so the task must be dropped with it.
  host.destroy();
  clock.advance(1);
  EXPECT_FALSE(late);
}

}  // namespace
}  // namespace klotski
