/*
 * Keeps a queue of inactive scene copies for reuse: CreateObject fills it, Get takes from the
 * front and Put appends at the back. The queue sits in a State shared with a PoolMember on each
 * tracked object, and that member's destructor removes the object's pointer from the queue. The
 * members hold State weakly, so an object may outlive the pool.
 */
#include "game/util/object_pool.hpp"

#include <algorithm>

#include "game/util/util_error_log.hpp"

namespace klotski {

struct ObjectPool::State {
  std::deque<engine::GameObject*> pooled;
  void forget(engine::GameObject* obj) { pooled.erase(std::remove(pooled.begin(), pooled.end(), obj), pooled.end()); }
};

namespace {

// Marks an object as known to a pool; when the object goes, the pool lets go of it. The
// destructor is used rather than onDestroy because inactive objects may never have been awoken.
class PoolMember final : public engine::Component {
 public:
  PoolMember(std::weak_ptr<ObjectPool::State> state, engine::GameObject* obj) : state_(std::move(state)), obj_(obj) {}
  // Once the pool is gone, lock() yields null and nothing is touched. For an object currently
  // handed out, forget finds no entry and changes nothing.
  ~PoolMember() override {
    if (auto s = state_.lock()) s->forget(obj_);
  }
  bool belongsTo(const std::shared_ptr<ObjectPool::State>& s) const { return state_.lock() == s; }

 private:
  std::weak_ptr<ObjectPool::State> state_;
  engine::GameObject* obj_;
};

}  // namespace

ObjectPool::ObjectPool(engine::Scene& scene, engine::GameObject* parent)
    : scene_(scene), parent_(parent), state_(std::make_shared<State>()) {}

ObjectPool::~ObjectPool() = default;

void ObjectPool::CreateObject(const engine::Template& objectBase, int count, bool worldPositionStays) {
  objectBase_ = objectBase;
  worldPositionStays_ = worldPositionStays;
  for (int i = 0; i < count; ++i) {
    engine::GameObject& copy = makeCopy();
    copy.setActive(false);
    state_->pooled.push_back(&copy);
  }
}

engine::GameObject* ObjectPool::Get() {
  engine::GameObject* obj = nullptr;
  if (!state_->pooled.empty()) {
    obj = state_->pooled.front();
    state_->pooled.pop_front();
    // Only this front entry is checked; if it is destroyed, a fresh copy is made even when others
    // are still pooled.
    if (obj->destroyed()) obj = nullptr;  // destroyed this frame, not yet gone
  }
  if (obj == nullptr) {
    if (!objectBase_) {
      utilErrorLog("ObjectPool: no template to make an object from");
      return nullptr;
    }
    obj = &makeCopy();
  }
  obj->setActive(true);
  return obj;
}

void ObjectPool::Put(engine::GameObject* obj) {
  if (obj == nullptr || obj->destroyed()) return;
  if (std::find(state_->pooled.begin(), state_->pooled.end(), obj) != state_->pooled.end()) return;
  obj->setParent(nullptr, true);
  obj->setActive(false);
  // Objects made elsewhere may be put here too, so they need the member before their pointer is
  // stored.
  track(*obj);
  state_->pooled.push_back(obj);
}

std::size_t ObjectPool::Count() const { return state_->pooled.size(); }

engine::GameObject& ObjectPool::makeCopy() {
  engine::GameObject* copy = nullptr;
  if (worldPositionStays_) {
    copy = &scene_.instantiate(*objectBase_, nullptr);
    if (parent_ != nullptr) copy->setParent(parent_, true);
  } else {
    copy = &scene_.instantiate(*objectBase_, parent_);
  }
  track(*copy);
  return *copy;
}

void ObjectPool::track(engine::GameObject& obj) {
  std::vector<PoolMember*> members;
  obj.getComponents(members);
  // An object may carry members of several pools; only one for this State stops a second being
  // added.
  for (PoolMember* m : members)
    if (m->belongsTo(state_)) return;
  obj.addComponent<PoolMember>(state_, &obj);
}

}  // namespace klotski
