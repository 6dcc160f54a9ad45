#pragma once
// A pool of scene objects made from one template.
//
// Pooled objects are inactive scene roots. A pooled object that is destroyed elsewhere leaves
// the pool by itself (a small member component tells the pool), so the pool never hands out a
// dangling object; putting the same object twice keeps it once, so one object is never handed
// to two users.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

#include "engine/core/scene.hpp"

namespace klotski {

class ObjectPool {
 public:
  // Copies are made in scene; CreateObject puts them under parent (null: scene roots).
  explicit ObjectPool(engine::Scene& scene, engine::GameObject* parent = nullptr);
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // Remembers the template and adds count new inactive copies. worldPositionStays: the copies
  // keep the template's position as their world position under the parent.
  void CreateObject(const engine::Template& objectBase, int count, bool worldPositionStays);
  // The oldest pooled copy, activated; a new copy when the pool is empty or that copy no longer
  // exists. Null (with an error line) when there is nothing to copy.
  engine::GameObject* Get();
  // Detaches obj from its parent, deactivates it and appends it; a missing object is ignored.
  void Put(engine::GameObject* obj);
  bool HaveObjectBase() const { return objectBase_.has_value(); }
  std::size_t Count() const;

  struct State;

 private:
  engine::GameObject& makeCopy();
  void track(engine::GameObject& obj);

  engine::Scene& scene_;
  engine::GameObject* parent_;
  std::optional<engine::Template> objectBase_;
  bool worldPositionStays_ = false;
  std::shared_ptr<State> state_;
};

}  // namespace klotski
