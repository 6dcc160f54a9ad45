/*
 * Drives a Scene frame by frame and checks when components, tasks, routines, tweens and posted
 * work run, and what happens when they destroy objects or throw. Most tests attach small recording
 * components, step the scene by hand or through a VirtualClock, and compare the recorded lines or
 * counts. A common rule runs through them: destroying hides an object from lookups at once, while
 * its callbacks and removal wait for the end of the frame. Whatever a component writes to must be
 * declared before the scene, because tearing the scene down still calls back.
 */
#include "engine/core/scene.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/core/virtual_clock.hpp"

namespace {

using engine::GameObject;
using engine::Scene;

// Records every callback as "name:event".
struct Journal {
  // Tests clear this between phases, so that each comparison covers only the lines since then.
  std::vector<std::string> lines;
  void add(const std::string& s) { lines.push_back(s); }
  bool has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
  // Gives the first match, or -1 when there is none; -1 also compares as earlier than any real
  // position.
  std::ptrdiff_t index(const std::string& s) const {
    auto it = std::find(lines.begin(), lines.end(), s);
    return it == lines.end() ? -1 : it - lines.begin();
  }
};

// Keeps a reference to the journal, not a copy, so several probes can write into one common order.
class Probe : public engine::Component {
 public:
  Probe(Journal& j, std::string n) : j_(j), n_(std::move(n)) {}
  void awake() override { j_.add(n_ + ":awake"); }
  void onEnable() override { j_.add(n_ + ":enable"); }
  void start() override { j_.add(n_ + ":start"); }
  void update(float) override { ++updates; j_.add(n_ + ":update"); }
  // Counted but not written to the journal, because the number of fixed steps in a frame varies
  // and would disturb the exact line comparisons.
  void fixedUpdate(float dt) override {
    ++fixedUpdates;
    EXPECT_FLOAT_EQ(dt, 0.02f);
  }
  void lateUpdate(float) override { j_.add(n_ + ":late"); }
  void onDisable() override { j_.add(n_ + ":disable"); }
  void onDestroy() override { j_.add(n_ + ":destroy"); }
  void onApplicationPause(bool p) override { j_.add(n_ + (p ? ":pause" : ":resume")); }
  int updates = 0;
  int fixedUpdates = 0;

 private:
  Journal& j_;
  std::string n_;
};

}  // namespace

TEST(Scene, LifecycleAndTheOrderWithinAFrame) {
  Journal j;  // outlives the scene, whose teardown still reports onDestroy
  Scene scene;
  GameObject& a = scene.createObject("A");
  Probe& p = a.addComponent<Probe>(j, "p");
  EXPECT_EQ(j.lines, (std::vector<std::string>{"p:awake", "p:enable"}));  // at once on an active object

  // A delay of 0 still waits for the next frame; the task does not run inside after().
  scene.after(0, [&] { j.add("task"); });
  // The journal comes in as a parameter because the lambda object dies at the end of this
  // statement. A capture would dangle once the routine resumes, whereas parameters live in the
  // coroutine's own frame.
  scene.startRoutine([](Journal& jj) -> engine::Routine {
    co_await engine::nextFrame();
    jj.add("routine");
    co_await engine::endOfFrame();
    jj.add("endOfFrame");
  }(j));
  j.lines.clear();
  scene.frame(1.0 / 60);
  // This pins the order within a frame: start before the first update, then due tasks, routines,
  // late updates and finally the end-of-frame waiters.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"p:start", "p:update", "task", "routine", "p:late", "endOfFrame"}));
  scene.frame(1.0 / 60);
  EXPECT_EQ(p.updates, 2);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "p:start"), 1);

  j.lines.clear();
  scene.applicationPause(true);
  p.setEnabled(false);
  scene.frame(1.0 / 60);
  p.setEnabled(true);
  // The frame run in between adds no line, and enabling again brings no second awake.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"p:pause", "p:disable", "p:enable"}));
  EXPECT_EQ(p.updates, 2);  // no update while disabled

  j.lines.clear();
  a.destroy();
  EXPECT_EQ(scene.find("A"), nullptr);  // gone for finding at once
  EXPECT_TRUE(j.lines.empty());         // callbacks wait for the end of the frame
  scene.frame(1.0 / 60);
  // A destroyed component is disabled first and then told of its destruction, both inside the
  // frame that removes it.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"p:disable", "p:destroy"}));
  EXPECT_EQ(scene.rootCount(), 0u);
}

TEST(Scene, InactiveObjectsAwakeWhenFirstActivated) {
  Journal j;  // outlives the scene, whose teardown still reports onDestroy
  Scene scene;
  GameObject& parent = scene.createObject("Parent");
  // Done before the child exists, so the probe is added to an object that has never been active.
  parent.setActive(false);
  GameObject& child = parent.addChild("Child");
  // activeSelf is the object's own flag; activeInHierarchy also needs every ancestor to be active.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  Probe& p = child.addComponent<Probe>(j, "c");
  scene.frame(0.1);
  EXPECT_TRUE(j.lines.empty());
  EXPECT_FALSE(p.isActiveAndEnabled());

  parent.setActive(true);
  // Both callbacks run inside setActive; start still waits for the next frame.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"c:awake", "c:enable"}));
  scene.frame(0.1);
  EXPECT_TRUE(j.has("c:start"));
  child.setActive(false);
  parent.setActive(false);  // already inactive below: no second disable
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "c:disable"), 1);
  // A destroyed object that never woke gets no onDestroy.
  GameObject& sleeper = scene.createObject("Sleeper");
  sleeper.setActive(false);
  sleeper.addComponent<Probe>(j, "s");
  sleeper.destroy();
  scene.frame(0.1);
  EXPECT_FALSE(j.has("s:destroy"));
}

TEST(Scene, FixedStepsFollowGameTime) {
  struct Case {
    float timeScale;
    double frameDt;
    int frames;
    int fixedSteps;
  };
  // Steps are game time divided by 0.02. Sixty frames of 1/60 s make 1 s, so 50 steps; at half
  // speed 25. One frame of 0.1 s has to catch up with 5 steps, and eight frames of 0.005 s add up
  // to 0.04 s, so 2: the remainder carries over between frames.
  for (const Case& c : {Case{1, 1.0 / 60, 60, 50}, Case{0.5f, 1.0 / 60, 60, 25}, Case{1, 0.1, 1, 5},
                        Case{0, 1.0 / 60, 60, 0}, Case{1, 0.005, 8, 2}}) {
    Journal j;
    Scene scene;
    Probe& p = scene.createObject("P").addComponent<Probe>(j, "p");
    scene.setTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) scene.frame(c.frameDt);
    EXPECT_EQ(p.fixedUpdates, c.fixedSteps) << "scale " << c.timeScale << " dt " << c.frameDt;
    // Unscaled time goes on even at time scale 0, while game time below stands still.
    EXPECT_NEAR(scene.clock().unscaledTime, c.frameDt * c.frames, 1e-9);
    EXPECT_NEAR(scene.clock().time, c.frameDt * c.frames * c.timeScale, 1e-9);
  }
}

TEST(Scene, HierarchyFindingOrderAndWorldValues) {
  Scene scene;
  GameObject& canvas = scene.createObject("Canvas");
  GameObject& panel = canvas.addChild("Panel");
  GameObject& a = panel.addChild("A");
  GameObject& b = panel.addChild("B");
  GameObject& c = panel.addChild("C");
  GameObject& deep = b.addChild("Label");
  canvas.addChild("Label");  // a later, shallower namesake: depth-first finds the one under Panel first

  // A path given to the scene begins with a root's name; one given to an object begins with its
  // child's name.
  EXPECT_EQ(scene.findPath("Canvas/Panel/B/Label"), &deep);
  EXPECT_EQ(scene.find("Label"), &deep);
  EXPECT_EQ(canvas.findPath("Panel/C"), &c);
  EXPECT_EQ(canvas.findPath("Panel/D"), nullptr);
  // findChild looks at direct children only, and this Label sits one level deeper, under B.
  EXPECT_EQ(panel.findChild("Label"), nullptr);
  EXPECT_EQ(deep.path(), "Canvas/Panel/B/Label");
  EXPECT_EQ(canvas.parent(), nullptr);
  EXPECT_EQ(deep.parent(), &b);

  // A, B, C becomes C, A, B.
  c.setSiblingIndex(0);
  EXPECT_EQ(&panel.child(0), &c);
  EXPECT_EQ(&panel.child(1), &a);
  EXPECT_EQ(a.siblingIndex(), 1u);
  // An index past the end means the last place, which gives C, B, A.
  a.setSiblingIndex(99);
  EXPECT_EQ(&panel.child(2), &a);

  panel.setLocalPosition(10, 20, 0);
  panel.setLocalScale(2);
  panel.setOpacity(0.5f);
  b.setLocalPosition(1, 1, 0);
  b.setOpacity(0.5f);
  // The parent's scale applies to the local offset: 10 + 2 * 1 = 12 and 20 + 2 * 1 = 22.
  EXPECT_EQ(b.worldPosition(), (engine::Vec3{12, 22, 0}));
  EXPECT_EQ(b.worldScale(), (engine::Vec3{2, 2, 2}));
  // Opacity multiplies down the chain: 0.5 from Panel times 0.5 from B, with Label's own left at
  // its default.
  EXPECT_FLOAT_EQ(deep.worldOpacity(), 0.25f);

  // As a root, B has no parent offset left, so its local position has to take over the old world
  // value of (12, 22, 0).
  b.setParent(nullptr, /*keepWorldPosition=*/true);
  EXPECT_EQ(b.parent(), nullptr);
  EXPECT_EQ(b.localPosition(), (engine::Vec3{12, 22, 0}));
  EXPECT_EQ(scene.findPath("B/Label"), &deep);
  // Has to exist before the refused call, so that the error is caught here.
  engine::LogCapture cap;
  b.setParent(&deep);  // a cycle is refused
  EXPECT_EQ(b.parent(), nullptr);
  EXPECT_TRUE(cap.containsError("setParent: 'B' cannot move under 'Label'"));
}

namespace {
// Looks for the part the template builds after this component was added.
class NeedsChild : public engine::Component {
 public:
  void awake() override { found = gameObject().findChild("Face") != nullptr; }
  bool found = false;
};
}  // namespace

// addComponent on an active object runs awake at once, which would be too early here: the template
// adds Face after the component. instantiate therefore has to hold awake back until the build
// function returns.
TEST(Scene, InstantiateRunsAwakeAfterTheWholeTemplateIsBuilt) {
  Scene scene;
  engine::Template block{"Block", [](GameObject& root) {
                           root.addComponent<NeedsChild>();
                           root.addChild("Face").setLocalPosition(0, 1, 0);
                         }};
  GameObject& board = scene.createObject("Board");
  GameObject& b1 = scene.instantiate(block, &board);
  GameObject& b2 = scene.instantiate(block, &board);
  EXPECT_NE(&b1, &b2);
  EXPECT_EQ(b1.name(), "Block");
  ASSERT_NE(b1.getComponent<NeedsChild>(), nullptr);
  EXPECT_TRUE(b1.getComponent<NeedsChild>()->found);
  EXPECT_TRUE(b2.getComponent<NeedsChild>()->found);
  EXPECT_EQ(board.childCount(), 2u);
  // Searches the children in order, so the first block's component is the answer.
  EXPECT_EQ(board.getComponentInChildren<NeedsChild>(), b1.getComponent<NeedsChild>());
  EXPECT_EQ(b1.findChild("Face")->getComponentInParent<NeedsChild>(), b1.getComponent<NeedsChild>());
}

namespace {
class Thrower : public engine::Component {
 public:
  void update(float) override { throw std::runtime_error("boom"); }
};
// The healthy neighbour: its count shows whether other components are still updated after a throw.
class Counter : public engine::Component {
 public:
  void update(float) override { ++n; }
  int n = 0;
};
}  // namespace

TEST(Scene, ExceptionsAreLoggedWithTheObjectNameAndTheLoopGoesOn) {
  engine::LogCapture cap;
  Scene scene;
  scene.createObject("Bad").addComponent<Thrower>();
  Counter& ok = scene.createObject("Good").addComponent<Counter>();
  GameObject& owner = scene.createObject("Owner");
  // The last argument makes Owner the task's owner, and the error message names it. The routine
  // below has no owner and is reported under (scene).
  scene.after(0.01, [] { throw std::runtime_error("task boom"); }, &owner);
  scene.startRoutine([]() -> engine::Routine {
    co_await engine::nextFrame();
    throw std::logic_error("routine boom");
  }());
  // An int carries no message text, so the queue has to catch more than std::exception and can
  // only report that the task failed.
  scene.mainThread().post([] { throw 42; });
  engine::testing::VirtualClock clock(scene);
  clock.frames(3);
  // Three updates in three frames, although Bad throws in each of them.
  EXPECT_EQ(ok.n, 3);
  EXPECT_TRUE(cap.containsError("update of 'Bad' failed: boom"));
  EXPECT_TRUE(cap.containsError("task of 'Owner' failed: task boom"));
  EXPECT_TRUE(cap.containsError("routine of '(scene)' failed: routine boom"));
  EXPECT_TRUE(cap.containsError("main-thread task failed"));
  // A routine that threw is finished and must not stay in the list.
  EXPECT_EQ(scene.routines().count(), 0u);
}

TEST(Scene, DestroyIsDeferredAndTakesTheSubtreeAndItsWork) {
  Journal j;  // outlives the scene, whose teardown still reports onDestroy
  Scene scene;
  GameObject& parent = scene.createObject("Parent");
  GameObject& child = parent.addChild("Child");
  child.addComponent<Probe>(j, "child");
  bool taskRan = false;
  // The task and the tween both belong to the child, yet only its parent is destroyed; the work
  // has to be cancelled down the whole subtree.
  engine::TaskHandle t = scene.after(1.0, [&] { taskRan = true; }, &child);
  engine::TweenHandle tw = scene.tweens().moveTo(child, {5, 0, 0}, 1.0);

  // Destroyed from inside an update: the object stays whole until the frame ends.
  struct Killer : engine::Component {
    GameObject* victim = nullptr;
    bool sawVictimAlive = false;
    void update(float) override {
      // Makes the kill happen once: the pointer is cleared below, since the object is freed at the
      // end of the frame.
      if (!victim) return;
      victim->destroy();
      sawVictimAlive = victim->childCount() == 1 && victim->destroyed();
      victim = nullptr;
    }
  };
  Killer& k = scene.createObject("Killer").addComponent<Killer>();
  k.victim = &parent;
  scene.frame(1.0 / 60);
  EXPECT_TRUE(k.sawVictimAlive);
  EXPECT_TRUE(j.has("child:destroy"));
  EXPECT_EQ(scene.find("Child"), nullptr);
  // The handles outlive the object and must still answer after it is gone.
  EXPECT_FALSE(t.pending());
  EXPECT_FALSE(tw.active());
  engine::testing::VirtualClock clock(scene);
  // Two seconds go well past the 1 s delay, so a task that had survived would have run by now.
  clock.advance(2);
  EXPECT_FALSE(taskRan);
  EXPECT_EQ(scene.rootCount(), 1u);

  // A single component can go too.
  Counter& c = scene.createObject("X").addComponent<Counter>();
  c.destroy();
  clock.frames(1);
  EXPECT_EQ(scene.find("X")->componentCount(), 0u);
}

TEST(Scene, MainThreadQueueRunsPostsFromAnyThreadAtTheStartOfTheNextFrame) {
  Scene scene;
  std::vector<std::string> order;
  struct First : engine::Component {
    std::vector<std::string>* order;
    explicit First(std::vector<std::string>* o) : order(o) {}
    void update(float) override { order->push_back("update"); }
  };
  scene.createObject("U").addComponent<First>(&order);
  auto q = scene.mainThreadQueue();
  std::vector<std::thread> threads;
  // Each thread copies the shared pointer, so the queue stays valid for it. The posted tasks run
  // on the thread that calls frame(), which is why order needs no lock.
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([q, &order] { q->post([&order] { order.push_back("posted"); }); });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(order.empty());  // nothing runs outside the loop
  scene.frame(1.0 / 60);
  // Four posts and one update; the update comes last because posted work runs at the start of the
  // frame.
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order.back(), "update");
  // Posted from a posted task: next frame.
  order.clear();
  // Work posted while the queue is being run waits for the next frame, so a task that posts itself
  // again cannot keep a frame from ending.
  q->post([&] { q->post([&] { order.push_back("second"); }); order.push_back("first"); });
  scene.frame(1.0 / 60);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "update"}));
  scene.frame(1.0 / 60);
  EXPECT_EQ(order.back(), "update");
  // Position 2 is the start of the second frame, before that frame's update at 3.
  EXPECT_EQ(order[2], "second");
}

TEST(Scene, AGoneScenesQueueDropsWhatWaitsAndLaterPostsSoATaskHoldingTheQueueDoesNotKeepItAlive) {
  std::weak_ptr<engine::MainThreadQueue> weak;
  auto ran = std::make_shared<int>(0);
  std::shared_ptr<engine::MainThreadQueue> kept;  // as a worker keeps it
  {
    Scene scene;
    std::shared_ptr<engine::MainThreadQueue> q = scene.mainThreadQueue();
    weak = q;
    kept = q;
    // A task that holds its queue (as a relay posting itself does): a cycle while it waits.
    q->post([q, ran] { ++*ran; });
  }
  // The scene closes its queue when it is destroyed, even while others still hold it.
  EXPECT_TRUE(kept->closed());
  EXPECT_EQ(kept->size(), 0u);
  kept->post([ran] { ++*ran; });  // after the scene: dropped, not kept
  EXPECT_EQ(kept->size(), 0u);
  // Running a closed queue is allowed and finds nothing to do.
  kept->runAll();
  EXPECT_EQ(*ran, 0);
  kept.reset();
  // With kept released, only the waiting task's own copy of the pointer could still hold the
  // queue, so expiry shows that the task was dropped.
  EXPECT_TRUE(weak.expired());
}

namespace {
class Watcher : public engine::Component {
 public:
  void onContactBegin(GameObject& other) override { contacts.push_back(other.name()); }
  void onPointerDown(const engine::PointerEvent& e) override { downs.push_back(e.worldX); }
  std::vector<std::string> contacts;
  std::vector<float> downs;
};
}  // namespace

TEST(Scene, EngineHooksReachOnlyLiveComponents) {
  Scene scene;
  GameObject& a = scene.createObject("A");
  GameObject& b = scene.createObject("B");
  Watcher& w = a.addComponent<Watcher>();
  a.notifyContactBegin(b);
  engine::PointerEvent e;
  e.worldX = 1.5f;
  a.notifyPointerDown(e);
  // The hooks skip disabled components, so the second contact leaves no second entry.
  w.setEnabled(false);
  a.notifyContactBegin(b);
  EXPECT_EQ(w.contacts, (std::vector<std::string>{"B"}));
  EXPECT_EQ(w.downs, (std::vector<float>{1.5f}));
}

namespace {
// Destroys its own object from a routine, a task and a tween's completion, and spawns objects
// from update: the scene must stay sound while its own callbacks change it.
class Chaos : public engine::Component {
 public:
  explicit Chaos(Journal& j) : j_(j) {}
  void update(float) override {
    // Spawns once, so the root count at the end of the test stays predictable.
    if (spawned_) return;
    spawned_ = true;
    GameObject& kid = scene().createObject("Spawned");
    kid.addComponent<Probe>(j_, "kid");  // awake now; start and update in the next frame
  }
  // Runs as a member and uses this after each wait, so it must end together with its component;
  // the second wait is never resumed.
  engine::Routine selfDestruct() {
    co_await nextFrame();
    gameObject().destroy();
    j_.add(gameObject().name() + ":still here");  // alive until the end of the frame
    co_await nextFrame();
    j_.add("never");
  }

 private:
  Journal& j_;
  bool spawned_ = false;
};
}  // namespace

TEST(Scene, CallbacksMayDestroyTheirOwnObjectAndSpawnOthers) {
  Journal j;
  Scene scene;
  engine::testing::VirtualClock clock(scene);
  GameObject& a = scene.createObject("A");
  Chaos& chaos = a.addComponent<Chaos>(j);
  // Started through the component, which ties the routine to the object it destroys.
  chaos.startRoutine(chaos.selfDestruct());
  GameObject& b = scene.createObject("B");
  // The task destroys its own owner while it is running, so the cancelling that follows must not
  // disturb the running callback.
  scene.after(0.01, [&] { b.destroy(); j.add("task destroyed B"); }, &b);
  GameObject& c = scene.createObject("C");
  scene.tweens().fadeTo(c, 0, 0.01).onComplete([&] {
    c.destroy();
    c.destroy();  // twice is harmless
  });
  clock.frames(1);
  EXPECT_TRUE(j.has("A:still here"));
  EXPECT_TRUE(j.has("task destroyed B"));
  EXPECT_TRUE(j.has("kid:awake"));
  EXPECT_FALSE(j.has("kid:update"));  // spawned during update: starts in the next frame
  EXPECT_EQ(scene.find("A"), nullptr);
  EXPECT_EQ(scene.find("B"), nullptr);
  EXPECT_EQ(scene.find("C"), nullptr);
  // Extra frames give cancelled work a chance to show up and let the spawned object start.
  clock.frames(2);
  EXPECT_FALSE(j.has("never"));
  EXPECT_LT(j.index("kid:start"), j.index("kid:update"));
  // Only Spawned remains; A, B and C are gone.
  EXPECT_EQ(scene.rootCount(), 1u);
  EXPECT_EQ(scene.routines().count(), 0u);
}

namespace {
struct Shape : engine::Component {};
struct Square : Shape {};
struct Label : engine::Component {};
}  // namespace

// getComponent keeps its answer per type; adding or destroying a component must change it.
TEST(Scene, ComponentLookupsFollowAddsAndDestroys) {
  Scene scene;
  GameObject& o = scene.createObject("O");
  // Being asked early makes the miss itself something that could be kept; adding a component must
  // then discard it.
  EXPECT_EQ(o.getComponent<Shape>(), nullptr);  // a miss, asked before anything is there
  EXPECT_EQ(o.getComponent<Square>(), nullptr);
  Label& label = o.addComponent<Label>();
  Square& square = o.addComponent<Square>();
  EXPECT_EQ(o.getComponent<Shape>(), &square);  // found through its base, after the miss
  EXPECT_EQ(o.getComponent<Square>(), &square);
  EXPECT_EQ(o.getComponent<Label>(), &label);
  EXPECT_EQ(o.getComponent<engine::Component>(), &label);  // the first one, as before
  const GameObject& view = o;
  EXPECT_EQ(view.getComponent<const Square>(), &square);

  square.destroy();  // skipped at once, gone at the end of the frame
  EXPECT_EQ(o.getComponent<Shape>(), nullptr);
  EXPECT_EQ(o.getComponent<Label>(), &label);
  // This frame really removes the component, so an answer kept as a pointer would now dangle.
  scene.frame(0.02);
  EXPECT_EQ(o.getComponent<Square>(), nullptr);
  Square& again = o.addComponent<Square>();
  EXPECT_EQ(o.getComponent<Shape>(), &again);

  // Many types asked for on one object: every answer stays right past what is kept.
  struct T0 : engine::Component {};
  struct T1 : engine::Component {};
  struct T2 : engine::Component {};
  struct T3 : engine::Component {};
  struct T4 : engine::Component {};
  struct T5 : engine::Component {};
  struct T6 : engine::Component {};
  struct T7 : engine::Component {};
  struct T8 : engine::Component {};
  // The results are dropped on purpose; nine different types are asked for only to crowd out
  // earlier answers.
  o.getComponent<T0>(), o.getComponent<T1>(), o.getComponent<T2>(), o.getComponent<T3>(), o.getComponent<T4>();
  o.getComponent<T5>(), o.getComponent<T6>(), o.getComponent<T7>(), o.getComponent<T8>();
  // T8 was just asked for and missed, so a stale miss would show up here.
  T8& eighth = o.addComponent<T8>();
  EXPECT_EQ(o.getComponent<T8>(), &eighth);
  EXPECT_EQ(o.getComponent<T0>(), nullptr);
  EXPECT_EQ(o.getComponent<Shape>(), &again);

  // An object going with its parent drops its components from the lookups at once.
  GameObject& child = o.addChild("Child");
  child.addComponent<Label>();
  ASSERT_NE(child.getComponent<Label>(), nullptr);
  // Only the parent is destroyed by name, yet the child's answer, found a moment ago, must change
  // without waiting for a frame.
  o.destroy();
  EXPECT_EQ(child.getComponent<Label>(), nullptr);
  EXPECT_EQ(o.getComponent<Shape>(), nullptr);
}
