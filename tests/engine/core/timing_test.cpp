// Timing that later code leans on: tasks, routines and the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"

using engine::GameObject;
using engine::Routine;
using engine::Scene;
using engine::testing::VirtualClock;

// A task runs in the first frame at or past its due time. 2.5 s is frame 150, so the clock first
// stops at 149 and then takes the single frame that must run it.
TEST(Tasks, ATaskDueAt2_5sRunsInTheFirstFrameThatReachesIt) {
  Scene scene;
  VirtualClock clock(scene);
  std::int64_t ranAt = -1;
  float timeSeen = 0;
  scene.after(2.5, [&] {
    ranAt = scene.frameCount();
    timeSeen = scene.time();
  });
  clock.advance(2.5 - VirtualClock::kFrame);
  EXPECT_EQ(ranAt, -1);
  clock.frames(1);
  EXPECT_EQ(ranAt, 150);
  EXPECT_FLOAT_EQ(timeSeen, 2.5f);

  // The same from a later start and with frames that do not divide the delay.
  std::int64_t second = -1;
  scene.after(0.1, [&] { second = scene.frameCount(); });  // 6 frames from frame 150 reach 0.1
  clock.advance(1);
  EXPECT_EQ(second, 156);
}

// 99.9 * 60 is 5994, while the float lies a hair above 99.9. Comparing the two without any slack
// would hold the task back until frame 5995.
TEST(Tasks, FloatSecondsDoNotSlipAFrame) {
  // 99.9f is 99.9000015 as a double; the task still runs in frame 5994 (99.9 s).
  Scene scene;
  VirtualClock clock(scene);
  std::int64_t ranAt = -1;
  scene.after(99.9f, [&] { ranAt = scene.frameCount(); });
  clock.advance(99.9);
  EXPECT_EQ(ranAt, 5994);
}

TEST(Tasks, OrderCancelOwnersAndTimeScale) {
  Scene scene;
  VirtualClock clock(scene);
  std::vector<std::string> ran;
  scene.after(0.5, [&] { ran.push_back("b"); });
  scene.after(0.2, [&] { ran.push_back("a"); });
  scene.after(0.5, [&] { ran.push_back("c"); });  // same due time: scheduling order
  engine::TaskHandle cancelled = scene.after(0.3, [&] { ran.push_back("x"); });
  GameObject& owner = scene.createObject("Owner");
  scene.after(0.4, [&] { ran.push_back("owned"); }, &owner);
  // A task scheduling a zero-delay task: the new one waits a frame instead of running at once.
  scene.after(0.1, [&] {
    std::int64_t f = scene.frameCount();
    // The outer task runs at 0.1 s, frame 6, so this one lands in frame 7, ahead of the task at
    // 0.2 s, frame 12. That is why "next" leads the expected list.
    scene.after(0, [&, f] { ran.push_back(scene.frameCount() == f + 1 ? "next" : "same"); });
  });
  EXPECT_TRUE(cancelled.pending());
  cancelled.cancel();
  EXPECT_FALSE(cancelled.pending());
  // No frame has run yet, so both the cancelled task and the one tied to this object must drop out
  // before they are due.
  owner.destroy();
  clock.advance(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"next", "a", "b", "c"}));

  // Time scale 0 holds game-time tasks; realtime ones go on.
  ran.clear();
  scene.setTimeScale(0);
  // Game time stands still for the next second, so this task cannot come due. Back at scale 1 it
  // still needs its full 0.1 s of game time.
  scene.after(0.1, [&] { ran.push_back("game"); });
  scene.afterRealtime(0.1, [&] { ran.push_back("real"); });
  clock.advance(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"real"}));
  scene.setTimeScale(1);
  clock.advance(0.1);
  EXPECT_EQ(ran, (std::vector<std::string>{"real", "game"}));
  EXPECT_EQ(scene.pendingTaskCount(), 0u);
}

namespace {
class Stars : public engine::Component {
 public:
  // Takes stars * 0.35 s and then 0.5 s more, noting the frame in which each star's wait ends.
  Routine starRoutine(int stars) {
    for (int i = 0; i < stars; ++i) {
      co_await wait(0.35f);
      shownAt.push_back(scene().frameCount());
    }
    co_await wait(0.5f);
    done = true;
  }
  // Never finishes by itself, so only destroying its coroutine frame can run the guard's
  // destructor and set the flag. The caller's variables must live until then.
  Routine forever(int* ticks, bool* destroyed) {
    struct Guard {
      bool* flag;
      ~Guard() { *flag = true; }
    } guard{destroyed};
    for (;;) {
      ++*ticks;
      co_await nextFrame();
    }
  }
  std::vector<std::int64_t> shownAt;
  bool done = false;
};
}  // namespace

TEST(Routines, WaitingFourTimesPointThreeFiveSeconds) {
  Scene scene;
  VirtualClock clock(scene);
  Stars& s = scene.createObject("Popup").addComponent<Stars>();
  engine::RoutineHandle h = s.startRoutine(s.starRoutine(4));
  EXPECT_TRUE(h.running());
  // Four waits of 21 frames each end at frame 84, or 1.4 s. The closing 0.5 s wait is still open
  // then and takes 30 more frames.
  clock.advance(1.4);
  EXPECT_EQ(s.shownAt, (std::vector<std::int64_t>{21, 42, 63, 84}));  // 0.35, 0.70, 1.05, 1.40 s
  EXPECT_FALSE(s.done);
  clock.advance(0.5);
  EXPECT_TRUE(s.done);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(scene.routines().count(), 0u);
}

TEST(Routines, StoppedOnDisableDeactivateDestroyAndExplicitly) {
  enum class How { Disable, Deactivate, Destroy, Explicit, StopAll };
  for (How how : {How::Disable, How::Deactivate, How::Destroy, How::Explicit, How::StopAll}) {
    Scene scene;
    VirtualClock clock(scene);
    GameObject& o = scene.createObject("O");
    Stars& s = o.addComponent<Stars>();
    int ticks = 0;
    bool frameDestroyed = false;
    engine::RoutineHandle h = s.startRoutine(s.forever(&ticks, &frameDestroyed));
    clock.frames(3);
    // Starting runs the routine at once up to its first wait, which gives the first tick. Three
    // frames add three more.
    EXPECT_EQ(ticks, 4);
    switch (how) {
      case How::Disable: s.setEnabled(false); break;
      case How::Deactivate: o.setActive(false); break;
      case How::Destroy: o.destroy(); break;
      case How::Explicit: h.stop(); break;
      case How::StopAll: s.stopAllRoutines(); break;
    }
    EXPECT_FALSE(h.running());
    clock.frames(3);
    EXPECT_EQ(ticks, 4) << static_cast<int>(how);
    EXPECT_TRUE(frameDestroyed) << static_cast<int>(how);  // its locals were cleaned up
    if (how == How::Disable) {
      s.setEnabled(true);  // re-enabling does not bring the routine back
      clock.frames(2);
      EXPECT_EQ(ticks, 4);
    }
  }
}

TEST(Routines, AwaitablesResumeInTheirPhase) {
  Scene scene;
  VirtualClock clock(scene);
  struct Log : engine::Component {
    std::vector<std::string> lines;
    void fixedUpdate(float) override { lines.push_back("fixed"); }
    void lateUpdate(float) override { lines.push_back("late"); }
    Routine inner() {
      lines.push_back("inner start");
      co_await nextFrame();
      lines.push_back("inner end");
    }
    Routine outer() {
      // The inner routine starts within this one's start, and this one goes on in the same frame
      // in which the inner one ends.
      co_await inner();
      lines.push_back("after inner");
      co_await nextFixedStep();
      lines.push_back("fixed step");
      co_await endOfFrame();
      lines.push_back("end of frame");
      // Even a zero wait gives up the rest of the frame: the line shows up only in a later one.
      co_await waitRealtime(0.0);
      lines.push_back("realtime");
      int n = 0;
      // The predicate counts its own checks, so the wait ends at the third.
      co_await waitUntil([&] { return ++n == 3; });
      lines.push_back("until");
    }
  };
  Log& l = scene.createObject("L").addComponent<Log>();
  l.startRoutine(l.outer());
  EXPECT_EQ(l.lines, (std::vector<std::string>{"inner start"}));
  l.lines.clear();
  clock.frames(1);  // 1/60 s: the accumulator holds less than a fixed step, so no fixed step yet
  EXPECT_EQ(l.lines, (std::vector<std::string>{"inner end", "after inner", "late"}));
  l.lines.clear();
  clock.frames(1);  // 2/60 s: one fixed step
  EXPECT_EQ(l.lines, (std::vector<std::string>{"fixed", "fixed step", "late", "end of frame"}));
  l.lines.clear();
  clock.frames(4);
  EXPECT_EQ(l.lines[1], "realtime");
  EXPECT_EQ(std::count(l.lines.begin(), l.lines.end(), "until"), 1);
  EXPECT_EQ(scene.routines().count(), 0u);
}

TEST(Routines, StartingOnAnInactiveComponentIsRefused) {
  engine::LogCapture cap;
  Scene scene;
  GameObject& o = scene.createObject("Hidden");
  o.setActive(false);
  Stars& s = o.addComponent<Stars>();
  engine::RoutineHandle h = s.startRoutine(s.starRoutine(1));
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(cap.containsError("routine not started: 'Hidden'"));
}

TEST(VirtualClock, AdvanceMakesWholeFramesOfOneSixtieth) {
  Scene scene;
  VirtualClock clock(scene);
  // Requested spans add up, and the clock runs frames until it reaches the sum: 0.01 s needs one
  // frame (0.0167 s), 0.02 s needs two.
  clock.advance(0.01);
  EXPECT_EQ(scene.frameCount(), 1);
  clock.advance(0.01);
  EXPECT_EQ(scene.frameCount(), 2);
  clock.advance(1.0);
  EXPECT_EQ(scene.frameCount(), 62);  // to 1.0333, the first whole frame at or past 1.02
  EXPECT_DOUBLE_EQ(scene.clock().unscaledDeltaTime, 1.0 / 60);
  clock.advance(1000);
  // The four requests sum to 1001.02 s, or 60061.2 frames, rounded up to 60062.
  EXPECT_EQ(scene.frameCount(), 60062);
  EXPECT_NEAR(scene.clock().time, 60062.0 / 60, 1e-6);

  bool flag = false;
  scene.after(0.5, [&] { flag = true; });
  std::int64_t before = scene.frameCount();
  // Stops at the frame in which the task sets the flag, 30 frames on, well inside the 2 s limit.
  // The second call never sees its condition met, so it uses up its 0.5 s, another 30 frames, and
  // returns false.
  EXPECT_TRUE(clock.advanceUntil([&] { return flag; }, 2.0));
  EXPECT_EQ(scene.frameCount() - before, 30);
  EXPECT_FALSE(clock.advanceUntil([] { return false; }, 0.5));
  EXPECT_EQ(scene.frameCount() - before, 60);
}
