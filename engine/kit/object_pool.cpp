/*
 * Lends objects from a free list, the last released first, and makes a new one when the list runs
 * out.
 */
#include "engine/kit/object_pool.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"

namespace engine {

GameObject& ObjectPool::Get(GameObject* parent) {
  GameObject* where = parent ? parent : parent_;
  while (!free_.empty()) {
    GameObject* o = free_.back();
    free_.pop_back();
    // A released object may have been destroyed elsewhere while it waited.
    if (o->destroyed()) continue;
    if (o->parent() != where) o->setParent(where);
    o->setActive(true);
    return *o;
  }
  GameObject& made = scene_.instantiate(template_, where);
  all_.push_back(&made);
  return made;
}

void ObjectPool::Release(GameObject& object) {
  if (std::find(all_.begin(), all_.end(), &object) == all_.end()) return;
  // Listed twice, one object would be handed to two callers.
  if (std::find(free_.begin(), free_.end(), &object) != free_.end()) return;
  object.setActive(false);
  free_.push_back(&object);
}

void ObjectPool::ReleaseAll() {
  for (GameObject* o : all_) Release(*o);
}

void ObjectPool::Forget(GameObject& object) {
  std::erase(all_, &object);
  std::erase(free_, &object);
}

std::size_t ObjectPool::activeCount() const { return all_.size() - free_.size(); }

}  // namespace engine
