/*
 * Steps a Box2D world and carries positions between it and the scene's objects. A slot ties one
 * object to its body, tracks who uses that body, and holds in lastSpace the position both sides
 * last agreed on. A step moves bodies whose objects left lastSpace, runs Box2D, writes moved
 * bodies back, then hands out the queued contacts. Bodies and events name slots by id, which is
 * not used again, so a late event finds nothing rather than a newer body.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/physics/physics_settings.hpp"
#include "engine/physics/rigid_body.hpp"

namespace engine {
namespace {

bool differs(const Vec3& a, const Vec3& b) {
  return std::fabs(a.x - b.x) > physics::kSyncTolerance || std::fabs(a.y - b.y) > physics::kSyncTolerance;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), world_(b2Vec2(0, 0)), listener_(*this) {
  world_.SetContactListener(&listener_);
  world_.SetContinuousPhysics(true);  // without it a fast block tunnels through blocks and walls
  world_.SetAllowSleeping(true);
}

// listener_ is declared after world_, so it is destroyed first; detaching it leaves the world no
// pointer to a dead listener.
PhysicsWorld::~PhysicsWorld() { world_.SetContactListener(nullptr); }

PhysicsWorld& PhysicsWorld::of(Scene& scene) {
  if (PhysicsWorld* w = scene.system<PhysicsWorld>()) return *w;
  return scene.addSystem<PhysicsWorld>(scene);
}

// Takes off the space object's position, then divides by its scale: with the space at x = 2 and
// scale 0.5, world x = 3 becomes (3 - 2) / 0.5 = 2. An axis of scale 0 is left undivided.
Vec3 PhysicsWorld::toSpace(const Vec3& world) const {
  if (!space_) return world;
  Vec3 o = space_->worldPosition();
  Vec3 s = space_->worldScale();
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  return Vec3{div(world.x - o.x, s.x), div(world.y - o.y, s.y), div(world.z - o.z, s.z)};
}

Vec3 PhysicsWorld::fromSpace(const Vec3& p) const {
  if (!space_) return p;
  Vec3 o = space_->worldPosition();
  Vec3 s = space_->worldScale();
  return Vec3{o.x + s.x * p.x, o.y + s.y * p.y, o.z + s.z * p.z};
}

Vec3 PhysicsWorld::spacePositionOf(const GameObject& object) const { return toSpace(object.worldPosition()); }

Vec3 PhysicsWorld::spaceScaleOf(const GameObject& object) const {
  Vec3 s = object.worldScale();
  if (!space_) return s;
  Vec3 r = space_->worldScale();
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  return Vec3{div(s.x, r.x), div(s.y, r.y), div(s.z, r.z)};
}

PhysicsWorld::Slot* PhysicsWorld::find(const GameObject& object) {
  for (auto& s : slots_)
    if (s->object == &object) return s.get();
  return nullptr;
}

PhysicsWorld::Slot* PhysicsWorld::findId(uint64_t id) {
  for (auto& s : slots_)
    if (s->id == id) return s.get();
  return nullptr;
}

// An object that already has a slot gets the same one, so its users share one body. A new body
// starts static; RigidBody::apply gives it another type.
PhysicsWorld::Slot& PhysicsWorld::acquire(GameObject& object) {
  if (Slot* s = find(object)) return *s;
  auto slot = std::make_unique<Slot>();
  slot->id = nextId_++;
  slot->object = &object;
  slot->lastSpace = spacePositionOf(object);
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(slot->lastSpace.x, slot->lastSpace.y);
  def.fixedRotation = true;
  def.userData.pointer = uintptr_t(slot->id);
  slot->body = world_.CreateBody(&def);
  slots_.push_back(std::move(slot));
  return *slots_.back();
}

void PhysicsWorld::release(GameObject& object) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const auto& s) { return s->object == &object; });
  // Callers drop their own claim (rigid or colliders) first; the body goes only when no claim is
  // left.
  if (it == slots_.end() || (*it)->rigid || (*it)->colliders > 0) return;
  world_.DestroyBody((*it)->body);  // ends its contacts (queued like any other)
  slots_.erase(it);
}

void PhysicsWorld::syncFromObjects() {
  for (auto& s : slots_) {
    Vec3 p = spacePositionOf(*s->object);
    if (!differs(p, s->lastSpace)) continue;
    s->body->SetTransform(b2Vec2(p.x, p.y), 0);
    s->lastSpace = p;
  }
}

void PhysicsWorld::writeBack() {
  for (auto& s : slots_) {
    if (s->body->GetType() == b2_staticBody) continue;
    const b2Vec2& b = s->body->GetPosition();
    Vec3 p{b.x, b.y, s->lastSpace.z};
    if (!differs(p, s->lastSpace)) continue;
    s->object->setWorldPosition(fromSpace(p));
    // Read back what the object now holds, so rounding is not taken for a move next sync.
    s->lastSpace = spacePositionOf(*s->object);
  }
}

// Box2D calls the listener in mid-step, when its world is locked against changes, so the event is
// only noted here.
void PhysicsWorld::queueContact(b2Contact* c, bool begin) {
  uint64_t a = uint64_t(c->GetFixtureA()->GetBody()->GetUserData().pointer);
  uint64_t b = uint64_t(c->GetFixtureB()->GetBody()->GetUserData().pointer);
  if (a != b) contacts_.push_back(ContactEvent{a, b, begin});
}

void PhysicsWorld::Listener::BeginContact(b2Contact* c) { world_.queueContact(c, true); }
void PhysicsWorld::Listener::EndContact(b2Contact* c) { world_.queueContact(c, false); }

void PhysicsWorld::deliverContacts() {
  // Handlers may change bodies (new events queue for the next step) or deactivate objects
  // (their later events are skipped, their slots being gone).
  std::vector<ContactEvent> events;
  // Emptying the queue first lets handlers cause new events without disturbing the loop.
  events.swap(contacts_);
  for (const auto& e : events) {
    Slot* a = findId(e.a);
    Slot* b = findId(e.b);
    if (!a || !b) continue;
    GameObject* oa = a->object;
    GameObject* ob = b->object;
    if (e.begin) {
      oa->notifyContactBegin(*ob);
      // The first handler may have released either slot, leaving a or b dangling, so both are
      // looked up again by id.
      if (findId(e.a) && findId(e.b)) ob->notifyContactBegin(*oa);
    } else {
      oa->notifyContactEnd(*ob);
      if (findId(e.a) && findId(e.b)) ob->notifyContactEnd(*oa);
    }
  }
}

void PhysicsWorld::fixedStep(float dt) {
  syncFromObjects();
  world_.Step(dt, physics::kVelocityIterations, physics::kPositionIterations);
  ++steps_;
  writeBack();
  deliverContacts();
}

std::vector<GameObject*> PhysicsWorld::objectsAt(float x, float y) {
  syncFromObjects();
  struct Query : b2QueryCallback {
    b2Vec2 point;
    std::vector<uint64_t> ids;
    bool ReportFixture(b2Fixture* f) override {
      // The query goes by loose bounding boxes, so each candidate is tested against its exact
      // shape.
      if (f->TestPoint(point)) ids.push_back(uint64_t(f->GetBody()->GetUserData().pointer));
      return true;
    }
  } q;
  q.point.Set(x, y);
  b2AABB box;
  box.lowerBound.Set(x - 0.001f, y - 0.001f);
  box.upperBound.Set(x + 0.001f, y + 0.001f);
  world_.QueryAABB(&q, box);
  std::vector<GameObject*> out;
  // Walking the slots rather than the hits lists an object once even when several of its fixtures
  // contain the point.
  for (auto& s : slots_)
    if (std::find(q.ids.begin(), q.ids.end(), s->id) != q.ids.end()) out.push_back(s->object);
  return out;
}

float PhysicsWorld::maxOverlap() {
  float worst = 0;
  for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    // A separation is negative where shapes overlap, so -0.02 counts as a depth of 0.02.
    for (int i = 0; i < c->GetManifold()->pointCount; ++i) worst = std::max(worst, -wm.separations[i]);
  }
  return worst;
}

}  // namespace engine
