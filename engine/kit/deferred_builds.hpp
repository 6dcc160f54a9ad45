#pragma once
// Work the first frame does not need, done later: parts of closed panels (long texts to measure
// and lay out), sounds to synthesise, anything not on screen at the start. Each piece is a
// LazyBuild, a list of steps run in order. It is finished at its first use (ensure), or earlier a
// step at a time by the scene's queue: from the second frame on, in each frame's early phase, the
// queue runs one step of the oldest unfinished piece, so the first frame is drawn as soon as
// possible and no later frame waits on more than one step.
//
//   engine::DeferredBuilds& later = engine::DeferredBuilds::of(scene);
//   std::shared_ptr<engine::LazyBuild> text = later.whenShown(panel, [&] { layOutTheText(); });
//   later.add([] { startTheSynthesis(); });  // no first use: only the queue runs it
//   text->ensure();                           // needed now: whatever is left runs at once
//
// whenShown also puts a BuildWhenShown on the object: the piece is finished as the object becomes
// active in the hierarchy once the scene's first frame has begun, and for an object active before
// that (the scene is being built: panels are made shown and hidden again) as it starts, early in
// the first frame it is active in. Either way it is finished before anything updates or draws it.
// Steps refer to objects of the scene; the queue is the scene's, so no step runs after the scene's
// objects are gone, and a piece put on an object (whenShown) is dropped when that object is
// destroyed first.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/scene.hpp"

namespace engine {

class LazyBuild {
 public:
  LazyBuild() = default;
  explicit LazyBuild(std::function<void()> step) { then(std::move(step)); }

  // Adds a step after the others.
  LazyBuild& then(std::function<void()> step);
  // Runs the next step; false when none was left.
  bool step();
  // Runs every step left (a step that calls ensure itself does not run twice).
  void ensure();
  // Drops the steps left (what they would build is gone).
  void cancel();
  bool built() const { return next_ >= steps_.size(); }

 private:
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
};

class DeferredBuilds : public SceneSystem {
 public:
  // The scene's queue, made on first use.
  static DeferredBuilds& of(Scene& scene);
  explicit DeferredBuilds(Scene& scene) : scene_(scene) {}

  // Queues a piece (or a single step) for the frames after the first.
  std::shared_ptr<LazyBuild> add(std::shared_ptr<LazyBuild> build);
  std::shared_ptr<LazyBuild> add(std::function<void()> step);
  // Queues a step ahead of every piece queued so far (the second frame runs it).
  std::shared_ptr<LazyBuild> addFirst(std::function<void()> step);
  // Queues it and finishes it when the object is first shown, whichever comes first.
  std::shared_ptr<LazyBuild> whenShown(GameObject& object, std::shared_ptr<LazyBuild> build);
  std::shared_ptr<LazyBuild> whenShown(GameObject& object, std::function<void()> step);

  // Pieces not finished yet.
  std::size_t pending() const;
  // Finishes every piece now (a benchmark or a test that needs the whole scene at once).
  void finishAll();

  void earlyUpdate(float unscaledDt) override;

 private:
  Scene& scene_;
  std::deque<std::shared_ptr<LazyBuild>> queue_;
};

// Finishes its piece when its object is shown (see the head of this file).
class BuildWhenShown : public Component {
 public:
  std::shared_ptr<LazyBuild> build;
  ~BuildWhenShown() override;  // its object is gone: so is the piece (awoken or not)
  void onEnable() override;
  void start() override;
};

}  // namespace engine
