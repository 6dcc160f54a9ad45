/*
 * Owns the object tree and drives a component's life from awake and start through the frame
 * updates to onDestroy. refreshComponent compares what a component should be with its flags and
 * runs the callbacks in between. frame advances the clock, then runs the phases in a fixed order.
 * Destroying only marks and queues; processDestroyed later runs the callbacks and frees the
 * memory, so pointers stay usable until then. A lifecycle flag is set before its callback runs, so
 * a callback that re-enters does not trigger itself again.
 */
#include "engine/core/scene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

Scene::Scene()
    : root_(new GameObject(*this, nullptr, "")),
      routines_(clock_),
      tweens_(clock_),
      queue_(std::make_shared<MainThreadQueue>()) {}

Scene::~Scene() {
  tearingDown_ = true;
  // The work still queued for the main thread, and all posted from now on, is dropped.
  queue_->close();
  // Callbacks of destroyed objects may make new ones; a few rounds settle any sane scene.
  for (int round = 0; round < 8 && (root_->childCount() > 0 || !componentDestroyQueue_.empty()); ++round) {
    for (std::size_t i = 0; i < root_->childCount(); ++i) queueDestroy(root_->child(i));
    processDestroyed();
  }
  // Routines without an owner component may still be left here. Whatever may hold pointers into
  // the tree goes before root_.
  routines_.stopAll();
  routines_.sweep();
  tweens_.clear();
  gameTasks_.clear();
  realTasks_.clear();
  systems_.clear();
  components_.clear();
  root_.reset();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  GameObject* p = parent ? parent : root_.get();
  p->children_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, p, std::move(name))));
  GameObject& o = *p->children_.back();
  if (p->dying_) o.dying_ = true;  // goes with its parent at the end of the frame
  return o;
}

GameObject& Scene::instantiate(const Template& t, GameObject* parent) {
  ++deferDepth_;
  GameObject& root = createObject(t.name, parent);
  if (t.build) root.guarded("template build", [&] { t.build(root); });
  // Only the outermost call wakes components, so awake sees the whole tree, nested templates
  // included.
  if (--deferDepth_ == 0) {
    // By index: awake may instantiate more.
    for (std::size_t i = 0; i < deferredLifecycle_.size(); ++i) {
      Component* c = deferredLifecycle_[i];
      c->queued_ = false;
      refreshComponent(*c);
    }
    deferredLifecycle_.clear();
  }
  return root;
}

void Scene::registerComponent(Component& c) {
  components_.push_back(&c);
  toStart_.push_back(&c);
  // A component added to a dying object is not woken: refreshComponent returns early for it.
  if (c.object_->dying_) c.dying_ = true;
  refreshComponent(c);
}

void Scene::refreshComponent(Component& c) {
  GameObject& o = *c.object_;
  if (c.finished_) return;
  // Holds back only a pending awake or onEnable while a template is built; onDisable is not
  // deferred. queued_ keeps a component from being listed twice.
  if (deferDepth_ > 0 && !c.dying_ && o.activeInHierarchy_ && (!c.awoken_ || (c.enabled_ && !c.live_))) {
    if (!c.queued_) {
      c.queued_ = true;
      deferredLifecycle_.push_back(&c);
    }
    return;
  }
  if (!c.awoken_) {
    if (!o.activeInHierarchy_ || c.dying_) return;
    c.awoken_ = true;
    o.guarded("awake", [&] { c.awake(); });
  }
  // Worked out after awake, which may have disabled the component or its object.
  bool shouldLive = o.activeInHierarchy_ && c.enabled_ && !c.dying_;
  if (shouldLive && !c.live_) {
    c.live_ = true;
    o.guarded("onEnable", [&] { c.onEnable(); });
  } else if (!shouldLive && c.live_) {
    c.live_ = false;
    routines_.stopAllOf(&c);
    o.guarded("onDisable", [&] { c.onDisable(); });
  }
}

void Scene::queueDestroy(GameObject& o) {
  if (o.dying_ || &o == root_.get()) return;
  o.markDying();
  destroyQueue_.push_back(&o);
  anyDying_ = true;
}

void Scene::queueDestroy(Component& c) {
  if (c.dying_) return;
  c.dying_ = true;
  if (c.object_) c.object_->forgetLookups();
  // Its routines stop at once, while onDisable and onDestroy wait for processDestroyed.
  routines_.stopAllOf(&c);
  componentDestroyQueue_.push_back(&c);
  anyDying_ = true;
}

void Scene::finishComponent(Component& c) {
  if (c.finished_) return;
  refreshComponent(c);  // onDisable if it was enabled
  c.finished_ = true;
  // A component that was never woken gets no onDestroy either.
  if (c.awoken_) c.object_->guarded("onDestroy", [&] { c.onDestroy(); });
}

// An object's own components finish before those of its children. The loops use indexes because a
// callback may add components or children.
void Scene::destroyNow(GameObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) finishComponent(*o.components_[i]);
  for (std::size_t i = 0; i < o.children_.size(); ++i) destroyNow(*o.children_[i]);
}

void Scene::processDestroyed() {
  if (!anyDying_) return;
  std::vector<GameObject*> objects;
  std::vector<Component*> comps;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // The local lists are empty here, so the swap empties the queues; what the callbacks destroy
    // lands there for the next round.
    objects.swap(destroyQueue_);
    comps.swap(componentDestroyQueue_);
    // Callbacks first, while every object is still whole; they may destroy more (next round).
    for (Component* c : comps) finishComponent(*c);
    for (GameObject* o : objects) destroyNow(*o);
    // Nothing may point at what goes next.
    gameTasks_.dropDestroyedOwners();
    realTasks_.dropDestroyedOwners();
    tweens_.dropDestroyedTargets();
    // Frames of stopped routines go before the components and objects that their locals may point
    // at.
    routines_.sweep();
    auto dying = [](const Component* c) { return c->dying_; };
    std::erase_if(components_, dying);
    std::erase_if(toStart_, dying);
    std::erase_if(deferredLifecycle_, dying);
    for (Component* c : comps) {
      auto& list = c->object_->components_;
      if (c->object_->dying_) continue;  // goes with its object
      std::erase_if(list, [c](const auto& owned) { return owned.get() == c; });
    }
    for (GameObject* o : objects) {
      if (o->parent_ && o->parent_->dying_) continue;  // goes with its parent
      auto& siblings = o->parent_->children_;
      std::erase_if(siblings, [o](const auto& owned) { return owned.get() == o; });
    }
    objects.clear();
    comps.clear();
  }
  anyDying_ = false;
}

template <class F>
void Scene::eachRunnable(const char* what, F&& f) {
  // By index and to the live size: a callback may add components (they are not started yet).
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    // started_ keeps updates from reaching a component before its start, even if it is already
    // enabled.
    if (c->live_ && c->started_ && !c->dying_) c->object_->guarded(what, [&] { f(*c); });
  }
}

template <class F>
void Scene::eachSystem(const char* what, F&& f) {
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    SceneSystem* s = systems_[i].get();
    try {
      f(*s);
    } catch (const std::exception& e) {
      log::error(std::string("system ") + what + " failed: " + e.what());
    } catch (...) {
      log::error(std::string("system ") + what + " failed: unknown exception");
    }
  }
}

void Scene::frame(double dt) {
  if (inFrame_) {
    log::error("Scene::frame called from inside a frame");
    return;
  }
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  inFrame_ = true;
  double gameDt = dt * clock_.timeScale;
  // Caps game time after a long stall but leaves real time alone: with a scale of 1 and a cap of
  // 0.1, a dt of 2 adds 0.1 to time and 2 to unscaledTime. A cap of 0 or less turns this off.
  if (clock_.maxDeltaTime > 0 && gameDt > clock_.maxDeltaTime) gameDt = clock_.maxDeltaTime;
  clock_.deltaTime = gameDt;
  clock_.unscaledDeltaTime = dt;
  clock_.time += gameDt;
  clock_.unscaledTime += dt;
  ++clock_.frameCount;
  const float fdt = static_cast<float>(gameDt);

  queue_->runAll();
  eachSystem("earlyUpdate", [&](SceneSystem& s) { s.earlyUpdate(static_cast<float>(dt)); });

  // Start: only components present when the phase begins; later ones start next frame.
  std::size_t n = toStart_.size();
  // Compacts the waiting list in place: components not live yet move to the front. With n at 4,
  // two kept and one added by a start callback, entries 2 and 3 are erased and the new one moves
  // from 4 to 2.
  std::size_t keep = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = toStart_[i];
    if (c->dying_ || c->started_) continue;
    if (c->live_) {
      c->started_ = true;
      c->object_->guarded("start", [&] { c->start(); });
    } else {
      toStart_[keep++] = c;
    }
  }
  toStart_.erase(toStart_.begin() + static_cast<std::ptrdiff_t>(keep), toStart_.begin() + static_cast<std::ptrdiff_t>(n));

  clock_.fixedAccumulator += gameDt;
  const float fixedDt = static_cast<float>(Clock::kFixedDeltaTime);
  // Runs as many fixed steps as fit and carries the rest over: with a step of 0.02, 0.05 gives two
  // steps and leaves 0.01. The tolerance accepts a sum that rounding left just short of a step,
  // which can make the rest slightly negative, hence the reset to 0 below.
  while (clock_.fixedAccumulator + 1e-9 >= Clock::kFixedDeltaTime) {
    clock_.fixedAccumulator -= Clock::kFixedDeltaTime;
    clock_.fixedTime += Clock::kFixedDeltaTime;
    eachRunnable("fixedUpdate", [&](Component& c) { c.fixedUpdate(fixedDt); });
    eachSystem("fixedStep", [&](SceneSystem& s) { s.fixedStep(fixedDt); });
    routines_.resumeFixedStep();
  }
  if (clock_.fixedAccumulator < 0) clock_.fixedAccumulator = 0;

  eachRunnable("update", [&](Component& c) { c.update(fdt); });
  // With timeScale 0 game time stands still, so these tasks hold while the realtime ones go on.
  gameTasks_.runDue(clock_.time);
  realTasks_.runDue(clock_.unscaledTime);
  routines_.resumeFrame();
  tweens_.update(gameDt, dt);
  eachRunnable("lateUpdate", [&](Component& c) { c.lateUpdate(fdt); });
  eachSystem("lateUpdate", [&](SceneSystem& s) { s.lateUpdate(fdt); });
  routines_.resumeEndOfFrame();
  processDestroyed();
  // processDestroyed returns early when nothing is dying, so routines that merely ended are freed
  // here.
  routines_.sweep();
  inFrame_ = false;
}

TaskHandle Scene::after(double seconds, std::function<void()> fn, const GameObject* owner) {
  if (!(seconds > 0)) seconds = 0;  // NaN and negatives: as soon as possible
  return gameTasks_.schedule(Clock::dueAfter(clock_.time, seconds), std::move(fn), owner);
}

TaskHandle Scene::afterRealtime(double seconds, std::function<void()> fn, const GameObject* owner) {
  if (!(seconds > 0)) seconds = 0;
  return realTasks_.schedule(Clock::dueAfter(clock_.unscaledTime, seconds), std::move(fn), owner);
}

void Scene::broadcastActive(const char* what, const std::function<void(Component&)>& f) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    // Asks for awoken_, not live_, so disabled components on active objects are told too.
    if (c->awoken_ && !c->dying_ && c->object_->activeInHierarchy_) c->object_->guarded(what, [&] { f(*c); });
  }
}

void Scene::applicationFocus(bool focused) {
  broadcastActive("onApplicationFocus", [focused](Component& c) { c.onApplicationFocus(focused); });
}
void Scene::applicationPause(bool paused) {
  broadcastActive("onApplicationPause", [paused](Component& c) { c.onApplicationPause(paused); });
}
void Scene::applicationQuit() {
  broadcastActive("onApplicationQuit", [](Component& c) { c.onApplicationQuit(); });
}

}  // namespace engine
