/*
 * Forwards a component's requests to the Scene of the object it sits on, which refreshes its live
 * state, queues its destruction and runs its routines and tasks. The link is object_, null until
 * GameObject::attach sets it.
 */
#include "engine/core/component.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace engine {

Scene& Component::scene() const { return object_->scene(); }

// Before attachment only the flag changes, as there is no scene to tell yet.
void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) object_->scene().refreshComponent(*this);
}

void Component::destroy() {
  if (object_) object_->scene().queueDestroy(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
  // A refused routine is logged and the caller gets an empty handle.
  if (!object_ || dying_ || !enabled_ || !object_->activeInHierarchy()) {
    log::error("routine not started: '" + (object_ ? object_->name() : std::string("?")) +
               "' is inactive, disabled or destroyed");
    return {};
  }
  return object_->scene().routines().start(std::move(routine), this);
}

void Component::stopAllRoutines() {
  if (object_) object_->scene().routines().stopAllOf(this);
}

TaskHandle Component::invoke(double seconds, std::function<void()> fn) {
  // The owner passed is the object, not this component, so stopAllRoutines() leaves these tasks
  // alone.
  return object_->scene().after(seconds, std::move(fn), object_);
}

TaskHandle Component::invokeRealtime(double seconds, std::function<void()> fn) {
  return object_->scene().afterRealtime(seconds, std::move(fn), object_);
}

}  // namespace engine
