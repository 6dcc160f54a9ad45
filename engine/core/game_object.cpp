/*
 * Implements the object tree: linking and reordering nodes, lookup by name, and the values a node
 * derives from its ancestors. The scene's hidden root is the one node without a parent, and
 * parent() hides it, so scene roots look parentless to callers. World position, scale and opacity
 * are computed on each call by walking up, while activeInHierarchy_ is stored and has to be pushed
 * down by refreshActive() after a change of flag or parent. Component registration, activity
 * changes and destruction are handed to the Scene.
 */
#include "engine/core/game_object.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace engine {

GameObject::GameObject(Scene& scene, GameObject* parent, std::string name)
    : scene_(&scene), parent_(parent), name_(std::move(name)) {
  activeInHierarchy_ = !parent_ || parent_->activeInHierarchy_;
}

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const { return parent_ && parent_->parent_ ? parent_ : nullptr; }

// The hidden root yields an empty text, which ends the recursion and adds no leading slash:
// "Panel", then "Panel/Button".
std::string GameObject::path() const {
  if (!parent_) return {};
  std::string up = parent_->path();
  return up.empty() ? name_ : up + "/" + name_;
}

GameObject& GameObject::addChild(std::string name) { return scene_->createObject(std::move(name), this); }

bool GameObject::isChildOf(const GameObject& ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
  GameObject* target = newParent ? newParent : scene_->root_.get();
  if (!parent_ || target == parent_) return;
  // Moving under itself or a descendant would make a cycle and cut the subtree off from the root
  // that owns it.
  if (target == this || target->isChildOf(*this) || target->scene_ != scene_) {
    log::error("setParent: '" + name_ + "' cannot move under '" + target->name_ + "'");
    return;
  }
  // Read before relinking, since the result depends on the old parent chain.
  Vec3 world = worldPosition();
  auto& from = parent_->children_;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& c) { return c.get() == this; });
  // Ownership is taken out first, so erasing the emptied slot does not delete this object.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  target->children_.push_back(std::move(self));
  parent_ = target;
  if (keepWorldPosition) setWorldPosition(world);
  // Last, so that callbacks it triggers see the finished move.
  refreshActive();
}

std::size_t GameObject::siblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return i;
  return 0;
}

void GameObject::setSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  std::size_t from = siblingIndex();
  // An index past the end means last place; the list holds at least this object, so size() - 1
  // cannot wrap.
  index = std::min(index, s.size() - 1);
  // Rotating shifts the siblings between by one and keeps their order: in A B C D, moving A from 0
  // to 2 gives B C A D.
  if (from < index) std::rotate(s.begin() + from, s.begin() + from + 1, s.begin() + index + 1);
  else if (from > index) std::rotate(s.begin() + index, s.begin() + from, s.begin() + from + 1);
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (const auto& c : children_)
    if (!c->dying_ && c->name_ == name) return c.get();
  return nullptr;
}

GameObject* GameObject::find(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->dying_) continue;
    if (c->name_ == name) return c.get();
    if (GameObject* d = c->find(name)) return d;
  }
  return nullptr;
}

// Empty parts are skipped, so "A//B" equals "A/B". A path that names nothing, such as "" or "/",
// ends where it began and answers null.
GameObject* GameObject::findPath(std::string_view path) const {
  const GameObject* at = this;
  while (at && !path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (!part.empty()) at = at->findChild(part);
  }
  return const_cast<GameObject*>(at == this ? nullptr : at);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active || !parent_) return;
  activeSelf_ = active;
  refreshActive();
}

void GameObject::refreshActive() {
  bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  // Descendants depend on this object only through this flag, so an unchanged value ends the walk
  // here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // By index: callbacks may add components or children.
  for (std::size_t i = 0; i < components_.size(); ++i) scene_->refreshComponent(*components_[i]);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive();
}

// With a parent at x 10 and scale 2, local x 3 gives 10 + 2 * 3 = 16.
Vec3 GameObject::worldPosition() const {
  if (!parent()) return localPosition_;
  Vec3 p = parent_->worldPosition();
  Vec3 s = parent_->worldScale();
  return {p.x + s.x * localPosition_.x, p.y + s.y * localPosition_.y, p.z + s.z * localPosition_.z};
}

void GameObject::setWorldPosition(const Vec3& w) {
  if (!parent()) {
    localPosition_ = w;
    return;
  }
  Vec3 p = parent_->worldPosition();
  Vec3 s = parent_->worldScale();
  // Inverts worldPosition() per axis: (16 - 10) / 2 = 3. Under a zero scale no local value can
  // reach the target, so the old one stays.
  auto local = [](float world, float origin, float scale, float keep) {
    return scale != 0 ? (world - origin) / scale : keep;
  };
  localPosition_ = {local(w.x, p.x, s.x, localPosition_.x), local(w.y, p.y, s.y, localPosition_.y),
                    local(w.z, p.z, s.z, localPosition_.z)};
}

Vec3 GameObject::worldScale() const {
  Vec3 s = localScale_;
  for (const GameObject* o = parent(); o; o = o->parent()) {
    s.x *= o->localScale_.x;
    s.y *= o->localScale_.y;
    s.z *= o->localScale_.z;
  }
  return s;
}

float GameObject::worldOpacity() const {
  float a = opacity_;
  for (const GameObject* o = parent(); o; o = o->parent()) a *= o->opacity_;
  return a;
}

void GameObject::destroy() { scene_->queueDestroy(*this); }

// Only flags the subtree and stops its routines; the objects and components stay in their lists,
// so pointers to them remain valid after this call. Kept lookups are dropped because they may name
// a component that is now dying.
void GameObject::markDying() {
  dying_ = true;
  forgetLookups();
  for (auto& c : components_) {
    c->dying_ = true;
    scene_->routines_.stopAllOf(c.get());
  }
  for (auto& ch : children_) ch->markDying();
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  c->object_ = this;
  components_.push_back(std::move(c));
  // Cleared before registering, or a kept null answer would hide the new component from code that
  // registration runs.
  forgetLookups();
  scene_->registerComponent(ref);
}

void GameObject::reportFailure(const char* what, const char* message) const {
  log::error(std::string(what) + " of '" + name_ + "' failed: " + message);
}

void GameObject::notifyContactBegin(GameObject& other) {
  forEachLiveComponent("onContactBegin", [&](Component& c) { c.onContactBegin(other); });
}
void GameObject::notifyContactEnd(GameObject& other) {
  forEachLiveComponent("onContactEnd", [&](Component& c) { c.onContactEnd(other); });
}
void GameObject::notifyPointerDown(const PointerEvent& e) {
  forEachLiveComponent("onPointerDown", [&](Component& c) { c.onPointerDown(e); });
}
void GameObject::notifyPointerDrag(const PointerEvent& e) {
  forEachLiveComponent("onPointerDrag", [&](Component& c) { c.onPointerDrag(e); });
}
void GameObject::notifyPointerUp(const PointerEvent& e) {
  forEachLiveComponent("onPointerUp", [&](Component& c) { c.onPointerUp(e); });
}

}  // namespace engine
