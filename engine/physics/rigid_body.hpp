#pragma once
// A physics body for its object: dynamic (moved by velocity, stopped by others), kinematic (moved
// only by velocity or by setting the object's position; a wall to dynamic bodies) or static.
// Rotation is fixed and continuous collision is on, so a fast body never passes through another.
// Velocities are in space units per second (see PhysicsWorld).
#include <box2d/box2d.h>

#include "engine/core/component.hpp"

namespace engine {

enum class BodyKind { Static, Kinematic, Dynamic };

class RigidBody : public Component {
 public:
  explicit RigidBody(BodyKind kind = BodyKind::Kinematic) : kind_(kind) {}

  BodyKind kind() const { return kind_; }
  void setKind(BodyKind kind);
  bool isDynamic() const { return kind_ == BodyKind::Dynamic; }
  bool isKinematic() const { return kind_ == BodyKind::Kinematic; }

  void setVelocity(float vx, float vy);
  float velocityX() const;
  float velocityY() const;

  // The Box2D body while the object is active (nullptr otherwise).
  b2Body* body() const { return body_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  void apply();

  BodyKind kind_;
  float vx_ = 0, vy_ = 0;
  b2Body* body_ = nullptr;
};

}  // namespace engine
