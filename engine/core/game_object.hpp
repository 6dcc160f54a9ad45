#pragma once
// Scene objects: a named node with a parent, ordered children, a local position (x, y, z), a local
// scale, an opacity, a tag, an active flag and components.
//
//   engine::GameObject& panel = scene.createObject("Panel");          // a scene root
//   engine::GameObject& button = panel.addChild("Button");
//   button.setLocalPosition({1, 2, 0});  button.setLocalScale({2, 2, 1});  button.setOpacity(0.5f);
//   button.setActive(false);                 // the subtree stops; onDisable runs
//   scene.findPath("Panel/Button");  panel.findChild("Button");  panel.find("Label");  // depth first
//   button.setParent(&other);  button.setSiblingIndex(0);  // children keep their order (draw order)
//   button.destroy();                        // with its subtree, at the end of the frame
//
// The parent owns its children. Finding looks at inactive objects too but skips those being
// destroyed. World values compose the parents': position = parent position + parent scale * local,
// scale multiplies, opacity multiplies (what the renderer draws with).
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  Scene& scene() const { return *scene_; }
  // "Root/Panel/Button" from the scene's roots.
  std::string path() const;

  // Hierarchy. parent() is null for a scene root.
  GameObject* parent() const;
  GameObject& addChild(std::string name);
  std::size_t childCount() const { return children_.size(); }
  GameObject& child(std::size_t index) const { return *children_[index]; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Moves the object under newParent (null: a scene root), as its last child.
  void setParent(GameObject* newParent, bool keepWorldPosition = false);
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  bool isChildOf(const GameObject& ancestor) const;  // true for any depth below ancestor

  GameObject* findChild(std::string_view name) const;
  GameObject* find(std::string_view name) const;       // any descendant, depth first
  GameObject* findPath(std::string_view path) const;   // "A/B/C" through children

  // Activity.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Transform and look.
  const Vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p) { localPosition_ = p; }
  void setLocalPosition(float x, float y, float z = 0) { localPosition_ = {x, y, z}; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s) { localScale_ = s; }
  void setLocalScale(float uniform) { localScale_ = {uniform, uniform, uniform}; }
  Vec3 worldPosition() const;
  void setWorldPosition(const Vec3& p);
  Vec3 worldScale() const;
  float opacity() const { return opacity_; }
  void setOpacity(float opacity) { opacity_ = opacity; }
  float worldOpacity() const;

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  // The answer for each type asked for is kept until a component is added or goes (the draw and
  // input walks ask every object for the same few types every frame; a dynamic_cast that fails
  // compares type names).
  template <class T>
  T* getComponent() const {
    const void* key = &componentKey<T>;
    for (const Lookup& l : lookups_)
      if (l.key == key) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (const auto& c : components_)
      if (!c->dying_)
        if (T* t = dynamic_cast<T*>(c.get())) {
          found = t;
          break;
        }
    if (lookups_.size() < kMaxLookups) lookups_.push_back({key, const_cast<void*>(static_cast<const void*>(found))});
    return found;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (!c->dying_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* getComponentInChildren() const {
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : children_)
      if (!ch->dying_)
        if (T* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  // This object first, then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o && o->parent_; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  std::size_t componentCount() const { return components_.size(); }

  // Destroys the object and its subtree at the end of the frame; until then it is skipped by
  // updates and finding, and its tasks, routines and tweens are dropped at once.
  void destroy();
  bool destroyed() const { return dying_; }

  // Calls f(component) for each active and enabled component, guarding against exceptions
  // (logged with `what` and the object's name). For engine modules delivering their events.
  template <class F>
  void forEachLiveComponent(const char* what, F&& f) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->isActiveAndEnabled()) guarded(what, [&] { f(*c); });
    }
  }
  void notifyContactBegin(GameObject& other);
  void notifyContactEnd(GameObject& other);
  void notifyPointerDown(const PointerEvent& e);
  void notifyPointerDrag(const PointerEvent& e);
  void notifyPointerUp(const PointerEvent& e);

  // Runs f, logging an exception it throws as "<what> of '<name>' failed: <message>".
  template <class F>
  void guarded(const char* what, F&& f) const {
    try {
      f();
    } catch (const std::exception& e) {
      reportFailure(what, e.what());
    } catch (...) {
      reportFailure(what, "unknown exception");
    }
  }

 private:
  friend class Scene;
  friend class Component;
  GameObject(Scene& scene, GameObject* parent, std::string name);
  void attach(std::unique_ptr<Component> c);
  void refreshActive();
  void markDying();
  void reportFailure(const char* what, const char* message) const;

  template <class T>
  static constexpr char componentKey = 0;  // one address per type
  struct Lookup {
    const void* key;
    void* found;  // the T*, or null
  };
  static constexpr std::size_t kMaxLookups = 8;
  // Forgets the kept answers (a component was added or is going).
  void forgetLookups() const { lookups_.clear(); }

  Scene* scene_;
  GameObject* parent_;  // the scene's hidden root for scene roots; null only for that root
  std::string name_;
  std::string tag_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<Lookup> lookups_;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
  float opacity_ = 1;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dying_ = false;
};

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace engine
