// Work put off until after the first frame: the queue's pace, and a piece finished by the time its
// object is first shown, whenever that is.
#include "engine/kit/deferred_builds.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"

namespace engine {
namespace {

TEST(DeferredBuilds, TheQueueWaitsForTheFirstFrameThenRunsOneStepAFrameOldestFirst) {
  Scene scene;
  testing::VirtualClock clock(scene);
  DeferredBuilds& later = DeferredBuilds::of(scene);
  EXPECT_EQ(&DeferredBuilds::of(scene), &later);
  std::vector<std::string> ran;
  auto two = std::make_shared<LazyBuild>();
  two->then([&] { ran.push_back("a1"); }).then([&] { ran.push_back("a2"); });
  later.add(two);
  later.add([&] { ran.push_back("b"); });
  later.addFirst([&] { ran.push_back("first"); });
  EXPECT_EQ(later.pending(), 3u);
  clock.frames(1);
  EXPECT_TRUE(ran.empty()) << "nothing runs in the first frame";
  const std::vector<std::vector<std::string>> perFrame{
      {"first"}, {"first", "a1"}, {"first", "a1", "a2"}, {"first", "a1", "a2", "b"}, {"first", "a1", "a2", "b"}};
  for (const auto& expected : perFrame) {
    clock.frames(1);
    EXPECT_EQ(ran, expected);
  }
  EXPECT_EQ(later.pending(), 0u);

  // A piece needed sooner runs what it has left at once, and the queue skips it after.
  auto three = std::make_shared<LazyBuild>();
  for (const char* s : {"c1", "c2", "c3"}) three->then([&ran, s] { ran.emplace_back(s); });
  later.add(three);
  clock.frames(1);
  EXPECT_EQ(ran.back(), "c1");
  three->ensure();
  EXPECT_TRUE(three->built());
  clock.frames(3);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "c3"), 1);
  EXPECT_EQ(ran.size(), 7u);
}

// Records whether its object's piece was built when it first updated.
struct Checker : Component {
  std::shared_ptr<LazyBuild> build;
  int updates = 0;
  bool builtAtFirstUpdate = false;
  void update(float) override {
    if (updates++ == 0) builtAtFirstUpdate = build && build->built();
  }
};

TEST(DeferredBuilds, APieceIsFinishedBeforeItsObjectFirstUpdatesWhenShownAtBuildOrAnyFrameAfter) {
  struct Case {
    const char* name;
    bool shownAtBuild;   // active while the scene is built (before the first frame)
    int shownAfter;      // otherwise shown after this many frames (0: in the build, hidden again)
  } cases[] = {{"shown at build", true, 0}, {"shown after the first frame", false, 1},
               {"shown much later", false, 10}, {"shown and hidden at build, shown later", false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    testing::VirtualClock clock(scene);
    GameObject& panel = scene.createObject("Panel");
    int steps = 0;
    auto piece = std::make_shared<LazyBuild>();
    // A long piece: the queue alone would take many frames over it.
    for (int i = 0; i < 20; ++i) piece->then([&steps] { ++steps; });
    DeferredBuilds::of(scene).whenShown(panel, piece);
    Checker& checker = panel.addComponent<Checker>();
    checker.build = piece;
    if (!c.shownAtBuild) panel.setActive(false);
    EXPECT_EQ(steps, 0) << "nothing is built while the scene is built";
    if (!c.shownAtBuild) {
      clock.frames(c.shownAfter);
      panel.setActive(true);
    }
    clock.frames(1);
    EXPECT_TRUE(checker.builtAtFirstUpdate);
    EXPECT_EQ(steps, 20);
  }
}

TEST(DeferredBuilds, APieceOnAnObjectDestroyedBeforeItIsBuiltNeverRuns) {
  Scene scene;
  testing::VirtualClock clock(scene);
  GameObject& panel = scene.createObject("Panel");
  panel.setActive(false);
  int steps = 0;
  auto piece = std::make_shared<LazyBuild>();
  for (int i = 0; i < 5; ++i) piece->then([&steps] { ++steps; });
  DeferredBuilds::of(scene).whenShown(panel, piece);
  clock.frames(2);  // the queue has begun on it
  EXPECT_EQ(steps, 1);
  panel.destroy();  // gone at the end of the next frame, which still builds a step on it
  clock.frames(6);
  EXPECT_EQ(steps, 2) << "no step runs on what is gone";
  EXPECT_EQ(DeferredBuilds::of(scene).pending(), 0u);
}

TEST(DeferredBuilds, FinishAllBuildsEveryPieceAndWhatTheyQueue) {
  Scene scene;
  DeferredBuilds& later = DeferredBuilds::of(scene);
  int n = 0;
  later.add([&] {
    ++n;
    later.add([&] { n += 10; });
  });
  later.finishAll();
  EXPECT_EQ(n, 11);
  EXPECT_EQ(later.pending(), 0u);
}

}  // namespace
}  // namespace engine
