#pragma once
// The scene's 2D physics: a Box2D world with zero gravity, stepped at the loop's fixed 0.02 s.
// Units are those of the space object (the block container: 1 unit per cell); without a space
// object, world units.
//
//   auto& physics = engine::PhysicsWorld::of(scene);   // found, or created on first use
//   physics.setSpace(&blockContainer);
//   block.addComponent<engine::RigidBody>(engine::BodyKind::Kinematic);
//   block.addComponent<engine::BoxCollider>(engine::BoxCollider::Def{.width = 2, .height = 2, ...});
//
// Object and body stay in step both ways: before each step a body whose object was moved (by a
// component, a tween, a parent) is moved there (a teleport), and after the step every moving body
// writes its position back into its object's local position. Contacts that begin (or end) during a
// step are delivered after it, to the components of both objects (onContactBegin / onContactEnd),
// so handlers may change bodies freely. Bodies exist while their object is active.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/scene.hpp"

namespace engine {

class RigidBody;
class BoxCollider;

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  // The scene's world, created (in world units) if the scene has none.
  static PhysicsWorld& of(Scene& scene);

  // Positions are measured in this object's local frame (nullptr: world).
  void setSpace(const GameObject* space) { space_ = space; }
  const GameObject* space() const { return space_; }

  void fixedStep(float dt) override;

  // Objects whose enabled colliders contain the point (space units), in body creation order.
  std::vector<GameObject*> objectsAt(float x, float y);
  // World position <-> space position.
  Vec3 toSpace(const Vec3& world) const;
  Vec3 fromSpace(const Vec3& spacePosition) const;
  // Largest overlap depth among touching pairs of non-sensor fixtures (for checks and tests).
  float maxOverlap();

  b2World& box2d() { return world_; }
  size_t bodyCount() const { return slots_.size(); }
  uint64_t stepCount() const { return steps_; }

  // Moves every body whose object moved since the last sync (done before each step and query).
  void syncFromObjects();

 private:
  friend class RigidBody;
  friend class BoxCollider;
  struct Slot {
    uint64_t id = 0;
    GameObject* object = nullptr;
    b2Body* body = nullptr;
    RigidBody* rigid = nullptr;
    int colliders = 0;
    Vec3 lastSpace{};
  };
  struct ContactEvent {
    uint64_t a, b;
    bool begin;
  };
  class Listener : public b2ContactListener {
   public:
    explicit Listener(PhysicsWorld& w) : world_(w) {}
    void BeginContact(b2Contact* c) override;
    void EndContact(b2Contact* c) override;

   private:
    PhysicsWorld& world_;
  };

  Slot& acquire(GameObject& object);
  void release(GameObject& object);
  Slot* find(const GameObject& object);
  Slot* findId(uint64_t id);
  Vec3 spacePositionOf(const GameObject& object) const;
  Vec3 spaceScaleOf(const GameObject& object) const;
  void writeBack();
  void deliverContacts();
  void queueContact(b2Contact* c, bool begin);

  Scene& scene_;
  b2World world_;
  Listener listener_;
  const GameObject* space_ = nullptr;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<ContactEvent> contacts_;
  uint64_t nextId_ = 1;
  uint64_t steps_ = 0;
};

}  // namespace engine
