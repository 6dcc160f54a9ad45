#pragma once
// The scene and its frame loop: owns the objects, the clock, delayed tasks, routines, tweens,
// the main-thread queue and the engine modules' systems.
//
//   engine::Scene scene;
//   engine::GameObject& board = scene.createObject("Board");
//   board.addComponent<MyComponent>();
//   engine::Template blockTemplate{"Block", [](engine::GameObject& root) { root.addChild("Face"); }};
//   engine::GameObject& block = scene.instantiate(blockTemplate, &board);
//   scene.after(2.5, [] { ... });
//   scene.frame(1.0 / 60);           // one frame; tests use engine::testing::VirtualClock
//
// Order within frame(dt):
//   1. clock: game time += dt * timeScale (capped by maxDeltaTime), unscaled time += dt, frame count
//   2. main-thread queue (work posted by any thread)
//   3. systems' earlyUpdate (input delivers pointer events here)
//   4. start of components not yet started (those added during a frame start in the next one)
//   5. fixed steps, as many as the game time allows (accumulator, 0.02 s each), each:
//        components' fixedUpdate, systems' fixedStep (physics and its contacts),
//        routines waiting for the next fixed step
//   6. components' update
//   7. delayed tasks due (game time, then realtime)
//   8. routines due (wait, waitRealtime, nextFrame, waitUntil)
//   9. tweens
//  10. components' lateUpdate
//  11. systems' lateUpdate (drawing)
//  12. routines waiting for the end of the frame
//  13. destruction of objects and components destroyed during the frame (onDisable, onDestroy)
// Components run in the order they were added. Destroy is deferred so iteration stays safe.
// The scene's destructor runs onDisable and onDestroy of every component, so whatever those
// callbacks touch must outlive the scene (declare it before the scene).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/task_scheduler.hpp"
#include "engine/core/tween.hpp"

namespace engine {

// A scene object template: a name and a function that builds the subtree under a fresh root.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
};

// An engine module hooked into the loop (physics world, input router, renderer).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void earlyUpdate(float /*unscaledDt*/) {}
  virtual void fixedStep(float /*dt*/) {}
  virtual void lateUpdate(float /*dt*/) {}
};

class Scene {
 public:
  Scene();
  ~Scene();  // destroys every object (onDisable, onDestroy), then the systems
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Objects. parent null: a scene root.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Builds the template's subtree; awake and onEnable of its components run after the build,
  // so they can find the whole subtree.
  GameObject& instantiate(const Template& t, GameObject* parent = nullptr);
  std::size_t rootCount() const { return root_->childCount(); }
  GameObject& rootObject(std::size_t i) const { return root_->child(i); }
  GameObject* find(std::string_view name) const { return root_->find(name); }
  GameObject* findPath(std::string_view path) const { return root_->findPath(path); }

  // The loop.
  void frame(double dt);
  const Clock& clock() const { return clock_; }
  float time() const { return static_cast<float>(clock_.time); }
  float deltaTime() const { return static_cast<float>(clock_.deltaTime); }
  float unscaledTime() const { return static_cast<float>(clock_.unscaledTime); }
  std::int64_t frameCount() const { return clock_.frameCount; }
  float timeScale() const { return clock_.timeScale; }
  void setTimeScale(float scale) { clock_.timeScale = scale < 0 ? 0 : scale; }
  int targetFrameRate() const { return clock_.targetFrameRate; }
  void setTargetFrameRate(int fps) { clock_.targetFrameRate = fps; }
  void setMaxDeltaTime(double seconds) { clock_.maxDeltaTime = seconds; }
  bool inFrame() const { return inFrame_; }

  // Delayed tasks; with an owner they are dropped when it is destroyed.
  TaskHandle after(double seconds, std::function<void()> fn, const GameObject* owner = nullptr);
  TaskHandle afterRealtime(double seconds, std::function<void()> fn, const GameObject* owner = nullptr);
  // A routine of the scene itself (stopped only explicitly or with the scene).
  RoutineHandle startRoutine(Routine routine) { return routines_.start(std::move(routine), nullptr); }
  RoutineScheduler& routines() { return routines_; }
  TweenManager& tweens() { return tweens_; }
  std::size_t pendingTaskCount() const { return gameTasks_.pendingCount() + realTasks_.pendingCount(); }

  MainThreadQueue& mainThread() { return *queue_; }
  std::shared_ptr<MainThreadQueue> mainThreadQueue() const { return queue_; }

  // Systems, owned by the scene and destroyed after its objects; called in the order added.
  template <class S, class... Args>
  S& addSystem(Args&&... args) {
    auto owned = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *owned;
    systems_.push_back(std::move(owned));
    return ref;
  }
  template <class S>
  S* system() const {
    for (const auto& s : systems_)
      if (S* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }

  // Application notifications, passed to the components of active objects.
  void applicationFocus(bool focused);
  void applicationPause(bool paused);
  void applicationQuit();

 private:
  friend class GameObject;
  friend class Component;
  void registerComponent(Component& c);
  void refreshComponent(Component& c);  // calls awake / onEnable / onDisable as the state asks
  void queueDestroy(GameObject& o);
  void queueDestroy(Component& c);
  void processDestroyed();
  void destroyNow(GameObject& o);
  void finishComponent(Component& c);
  template <class F>
  void eachRunnable(const char* what, F&& f);
  template <class F>
  void eachSystem(const char* what, F&& f);
  void broadcastActive(const char* what, const std::function<void(Component&)>& f);

  Clock clock_;
  std::unique_ptr<GameObject> root_;
  std::vector<Component*> components_;   // every attached component, in the order added
  std::vector<Component*> toStart_;
  std::vector<Component*> deferredLifecycle_;
  int deferDepth_ = 0;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  bool anyDying_ = false;
  TaskScheduler gameTasks_;
  TaskScheduler realTasks_;
  RoutineScheduler routines_;
  TweenManager tweens_;
  std::shared_ptr<MainThreadQueue> queue_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  bool inFrame_ = false;
  bool tearingDown_ = false;
};

}  // namespace engine
