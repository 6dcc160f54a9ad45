#pragma once
// Components: behaviour and data attached to a GameObject, called by the loop at the host's moments.
//
//   class Spinner : public engine::Component {
//    public:
//     explicit Spinner(float speed) : speed_(speed) {}        // no gameObject() yet here
//     void awake() override { label_ = gameObject().findChild("Label"); }
//     void update(float dt) override { ... }
//     engine::Routine blink() { co_await wait(0.5f); ... }
//   };
//   Spinner& s = obj.addComponent<Spinner>(2.0f);
//   Spinner* again = obj.getComponent<Spinner>();            // first component of that type (or derived)
//   s.startRoutine(s.blink());  s.invoke(1.0f, [&] { ... });  s.setEnabled(false);
//
// Lifecycle (see scene.hpp for the order within a frame):
//   awake      once, when the component first has an active object (at once when added to one;
//              inside Scene::instantiate after the whole subtree is built)
//   onEnable   each time it becomes enabled with its object active in hierarchy (after awake)
//   start      once, before its first update or fixed update, at the start of a frame
//   update / fixedUpdate (every 0.02 s of game time) / lateUpdate   while enabled and active
//   onDisable  when disabled, deactivated or destroyed; its routines are stopped
//   onDestroy  at the end of the frame in which it or its object was destroyed (only if awoken)
//   onApplicationFocus / Pause / Quit   to components of active objects
// Hooks that other engine modules call: onContactBegin/End (physics), onPointerDown/Drag/Up
// (input). Per-object data of those modules (collider body, draw order, ...) is a component of
// their own, found with getComponent<T>().
// No exception escapes a callback: it is logged with the object's name and the loop goes on.
#include <functional>
#include <string>

#include "engine/core/routine.hpp"
#include "engine/core/task_scheduler.hpp"

namespace engine {

class GameObject;
class Scene;

// A pointer (touch or mouse) event as input delivers it to a component.
struct PointerEvent {
  int pointerId = 0;
  float screenX = 0, screenY = 0;  // pixels, origin top left
  float worldX = 0, worldY = 0;    // world units at the object's camera
  float deltaX = 0, deltaY = 0;    // world movement since the previous event of this pointer
};

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, object active in hierarchy, awoken and not being destroyed.
  bool isActiveAndEnabled() const { return live_ && !dying_; }
  // Removes this component at the end of the frame.
  void destroy();

  template <class T>
  T* getComponent() const;

  // Routines on this component (stopped on disable or destroy).
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle& handle) { handle.stop(); }
  void stopAllRoutines();
  // Tasks owned by this component's object.
  TaskHandle invoke(double seconds, std::function<void()> fn);
  TaskHandle invokeRealtime(double seconds, std::function<void()> fn);

  // Awaitables, so member routines can write `co_await wait(0.35f)`.
  static RoutineAwait wait(double seconds) { return engine::wait(seconds); }
  static RoutineAwait waitRealtime(double seconds) { return engine::waitRealtime(seconds); }
  static RoutineAwait nextFrame() { return engine::nextFrame(); }
  static RoutineAwait endOfFrame() { return engine::endOfFrame(); }
  static RoutineAwait nextFixedStep() { return engine::nextFixedStep(); }
  static RoutineAwait waitUntil(std::function<bool()> p) { return engine::waitUntil(std::move(p)); }

  virtual void awake() {}
  virtual void start() {}
  virtual void update(float /*dt*/) {}
  virtual void fixedUpdate(float /*dt*/) {}
  virtual void lateUpdate(float /*dt*/) {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationFocus(bool /*focused*/) {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationQuit() {}
  virtual void onContactBegin(GameObject& /*other*/) {}
  virtual void onContactEnd(GameObject& /*other*/) {}
  virtual void onPointerDown(const PointerEvent& /*event*/) {}
  virtual void onPointerDrag(const PointerEvent& /*event*/) {}
  virtual void onPointerUp(const PointerEvent& /*event*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;     // onEnable called and no onDisable since
  bool started_ = false;
  bool dying_ = false;
  bool queued_ = false;   // waiting for Scene::instantiate to finish
  bool finished_ = false; // onDestroy done
};

}  // namespace engine
