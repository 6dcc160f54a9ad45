/*
 * Gives an enabled collider a Box2D fixture on the body PhysicsWorld holds for its game object.
 * onEnable acquires the slot, builds the shape and raises the slot's collider count; onDisable
 * undoes this in reverse, destroying the fixture before it releases the slot.
 */
#include "engine/physics/box_collider.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

void BoxCollider::onEnable() {
  PhysicsWorld& world = PhysicsWorld::of(scene());
  auto& slot = world.acquire(gameObject());
  Vec3 scale = world.spaceScaleOf(gameObject());
  float cx = def_.centerX * scale.x, cy = def_.centerY * scale.y;
  // Half sizes are scaled, then reduced by the unscaled inset; the floor keeps the polygon from
  // collapsing.
  float hx = std::max(0.005f, def_.width * 0.5f * scale.x - def_.inset);
  float hy = std::max(0.005f, def_.height * 0.5f * scale.y - def_.inset);
  b2PolygonShape shape;
  // Capped at 0.9 of the shorter half side so every edge keeps some length: halves 1 and 0.5 limit
  // a bevel of 2 to 0.45.
  float b = std::clamp(def_.bevel, 0.0f, std::min(hx, hy) * 0.9f);
  if (b > 0.001f) {
    b2Vec2 v[8] = {{cx - hx + b, cy - hy}, {cx + hx - b, cy - hy}, {cx + hx, cy - hy + b}, {cx + hx, cy + hy - b},
                   {cx + hx - b, cy + hy}, {cx - hx + b, cy + hy}, {cx - hx, cy + hy - b}, {cx - hx, cy - hy + b}};
    shape.Set(v, 8);
  } else {
    shape.SetAsBox(hx, hy, b2Vec2(cx, cy), 0);
  }
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.friction = def_.friction;
  fd.restitution = def_.restitution;
  fd.density = def_.density;
  fd.isSensor = def_.sensor;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fixture_ = slot.body->CreateFixture(&fd);
  ++slot.colliders;
}

void BoxCollider::onDisable() {
  if (!fixture_) return;
  b2Fixture* f = fixture_;
  fixture_ = nullptr;
  PhysicsWorld* world = scene().system<PhysicsWorld>();
  if (!world) return;
  if (auto* slot = world->find(gameObject())) {
    slot->body->DestroyFixture(f);
    --slot->colliders;
    world->release(gameObject());
  }
}

}  // namespace engine
