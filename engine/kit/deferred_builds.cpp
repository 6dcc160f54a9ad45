/*
 * Runs postponed work as ordered steps, with a scene queue and a component sharing the same piece.
 * The queue advances its front piece by one step a frame, while ensure drains a piece on the spot.
 * Both go through LazyBuild::step, so each step is consumed once, whichever asks first.
 */
#include "engine/kit/deferred_builds.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

LazyBuild& LazyBuild::then(std::function<void()> step) {
  if (step) steps_.push_back(std::move(step));
  return *this;
}

bool LazyBuild::step() {
  if (built()) return false;
  // Moved out first: a step that asks for the rest (ensure) goes on after it, not into it again.
  std::function<void()> f = std::move(steps_[next_]);
  // Advanced before the call, so inside the last step built() is already true and a nested ensure
  // returns at once.
  ++next_;
  f();
  return true;
}

void LazyBuild::ensure() {
  while (step()) {
  }
}

void LazyBuild::cancel() {
  // An empty list with next_ at 0 counts as built, so the queue discards a cancelled piece once it
  // reaches the front.
  steps_.clear();
  next_ = 0;
}

DeferredBuilds& DeferredBuilds::of(Scene& scene) {
  if (DeferredBuilds* d = scene.system<DeferredBuilds>()) return *d;
  return scene.addSystem<DeferredBuilds>(scene);
}

std::shared_ptr<LazyBuild> DeferredBuilds::add(std::shared_ptr<LazyBuild> build) {
  if (build && !build->built()) queue_.push_back(build);
  return build;
}

std::shared_ptr<LazyBuild> DeferredBuilds::add(std::function<void()> step) {
  return add(std::make_shared<LazyBuild>(std::move(step)));
}

std::shared_ptr<LazyBuild> DeferredBuilds::addFirst(std::function<void()> step) {
  auto build = std::make_shared<LazyBuild>(std::move(step));
  if (!build->built()) queue_.push_front(build);
  return build;
}

std::shared_ptr<LazyBuild> DeferredBuilds::whenShown(GameObject& object, std::shared_ptr<LazyBuild> build) {
  // The component copies the pointer before the move below empties it.
  object.addComponent<BuildWhenShown>().build = build;
  return add(std::move(build));
}

std::shared_ptr<LazyBuild> DeferredBuilds::whenShown(GameObject& object, std::function<void()> step) {
  return whenShown(object, std::make_shared<LazyBuild>(std::move(step)));
}

std::size_t DeferredBuilds::pending() const {
  std::size_t n = 0;
  for (const auto& b : queue_)
    if (!b->built()) ++n;
  return n;
}

void DeferredBuilds::finishAll() {
  // A step may queue more pieces; they are finished too.
  while (!queue_.empty()) {
    std::shared_ptr<LazyBuild> b = queue_.front();
    queue_.pop_front();
    b->ensure();
  }
}

void DeferredBuilds::earlyUpdate(float) {
  if (scene_.frameCount() < 2) return;  // the first frame is drawn first
  while (!queue_.empty() && queue_.front()->built()) queue_.pop_front();
  if (queue_.empty()) return;
  std::shared_ptr<LazyBuild> b = queue_.front();  // kept alive through its step
  b->step();
}

void BuildWhenShown::onEnable() {
  // While the scene is still being built neither test holds, and the piece is left to start().
  const Scene& s = scene();
  if (build && (s.inFrame() || s.frameCount() > 0)) build->ensure();
}

void BuildWhenShown::start() {
  if (build) build->ensure();
}

BuildWhenShown::~BuildWhenShown() {
  if (build) build->cancel();
}

}  // namespace engine
