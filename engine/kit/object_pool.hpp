#pragma once
// A pool of objects made from one template: taking one reuses a hidden object or makes a new one;
// giving it back hides it. Pooled objects are kept, never destroyed by the pool.
//
//   engine::ObjectPool pool(scene, blockTemplate, &board);
//   engine::GameObject& b = pool.Get();       // active, under board
//   pool.Release(b);                          // inactive, kept for the next Get
#include <cstddef>
#include <vector>

#include "engine/core/scene.hpp"

namespace engine {

class ObjectPool {
 public:
  ObjectPool(Scene& scene, Template objectTemplate, GameObject* parent = nullptr)
      : scene_(scene), template_(std::move(objectTemplate)), parent_(parent) {}

  // An object of the template, active, under parent (the pool's parent when null).
  GameObject& Get(GameObject* parent = nullptr);
  void Release(GameObject& object);
  void ReleaseAll();
  // Forgets an object that was destroyed elsewhere.
  void Forget(GameObject& object);

  std::size_t size() const { return all_.size(); }
  std::size_t activeCount() const;
  const std::vector<GameObject*>& objects() const { return all_; }

 private:
  Scene& scene_;
  Template template_;
  GameObject* parent_;
  std::vector<GameObject*> all_;
  std::vector<GameObject*> free_;
};

}  // namespace engine
