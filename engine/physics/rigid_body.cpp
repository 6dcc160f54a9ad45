/*
 * Puts a component's kind and velocity onto the Box2D body that PhysicsWorld lends it while
 * enabled. vx_ and vy_ keep the velocity last asked for, so one set before the body exists is
 * applied on enabling.
 */
#include "engine/physics/rigid_body.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {
namespace {

b2BodyType toBox2d(BodyKind k) {
  switch (k) {
    case BodyKind::Static: return b2_staticBody;
    case BodyKind::Kinematic: return b2_kinematicBody;
    case BodyKind::Dynamic: return b2_dynamicBody;
  }
  return b2_staticBody;
}

}  // namespace

void RigidBody::onEnable() {
  PhysicsWorld& world = PhysicsWorld::of(scene());
  auto& slot = world.acquire(gameObject());
  slot.rigid = this;
  body_ = slot.body;
  apply();
}

void RigidBody::onDisable() {
  if (!body_) return;
  PhysicsWorld* world = scene().system<PhysicsWorld>();
  body_ = nullptr;
  vx_ = vy_ = 0;  // a body made again starts at rest
  if (!world) return;
  if (auto* slot = world->find(gameObject())) {
    // The claim must be cleared before release, which otherwise keeps the slot. If colliders still
    // hold the body, it stays behind as a static one.
    slot->rigid = nullptr;
    slot->body->SetType(b2_staticBody);
    world->release(gameObject());
  }
}

void RigidBody::apply() {
  if (!body_) return;
  // The type comes first, as Box2D ignores a velocity set on a static body.
  body_->SetType(toBox2d(kind_));
  body_->SetFixedRotation(true);
  body_->SetBullet(kind_ == BodyKind::Dynamic);
  if (kind_ == BodyKind::Static) {
    vx_ = vy_ = 0;
  } else {
    body_->SetLinearVelocity(b2Vec2(vx_, vy_));
  }
  body_->SetAwake(true);
}

void RigidBody::setKind(BodyKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  apply();
}

void RigidBody::setVelocity(float vx, float vy) {
  if (kind_ == BodyKind::Static) return;
  vx_ = vx;
  vy_ = vy;
  if (body_) body_->SetLinearVelocity(b2Vec2(vx, vy));  // a non-zero velocity wakes the body
}

// Collisions change the body's velocity but not vx_, so the body is asked while there is one.
float RigidBody::velocityX() const { return body_ ? body_->GetLinearVelocity().x : vx_; }
float RigidBody::velocityY() const { return body_ ? body_->GetLinearVelocity().y : vy_; }

}  // namespace engine
