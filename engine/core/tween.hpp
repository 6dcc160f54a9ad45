#pragma once
// Tweens: move, scale or fade a GameObject to a target over a duration.
//
//   scene.tweens().moveTo(block, {1, 2, 0}, 0.5).setEase(engine::Ease::OutQuint)
//       .setDelay(0.2).onComplete([&] { ... });
//   scene.tweens().scaleTo(star, {1, 1, 1}, 0.3, engine::Ease::InOutQuad);
//   engine::TweenHandle f = scene.tweens().fadeTo(panel, 0.0f, 0.25);   // GameObject opacity
//   f.kill();            // stops where it is, no callback;  f.kill(true) jumps to the end and calls it
//   scene.tweens().killAll(panel);
//
// The start value is read when the tween begins (after its delay). A tween made during a frame
// begins counting in the next frame; one made between frames counts from the next frame's delta.
// Tweens run in the tweens phase (after routines, before lateUpdate), on game time unless
// setUnscaled(true). A tween whose object is destroyed is dropped without its callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GameObject;
struct Clock;
struct Vec3;

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  OutBack,
};

// The curve at t in [0, 1] (clamped): 0 at 0 and 1 at 1.
float easeValue(Ease ease, float t);

enum class TweenProperty { LocalPosition, LocalScale, Opacity };

struct TweenState {
  GameObject* target = nullptr;
  TweenProperty property = TweenProperty::LocalPosition;
  float from[3] = {0, 0, 0};
  float to[3] = {0, 0, 0};
  double duration = 0;
  double delay = 0;
  double elapsed = 0;  // including the delay
  Ease ease = Ease::Linear;
  bool unscaled = false;
  bool begun = false;
  bool done = false;
  std::int64_t createdFrame = -1;
  std::function<void()> onComplete;
};

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle& setEase(Ease ease);
  TweenHandle& setDelay(double seconds);
  TweenHandle& setUnscaled(bool unscaled);
  TweenHandle& onComplete(std::function<void()> fn);
  // Stops the tween; with complete, sets the end value and calls the completion callback.
  void kill(bool complete = false);
  bool active() const;  // not yet finished or killed
  explicit operator bool() const { return active(); }

 private:
  friend class TweenManager;
  explicit TweenHandle(std::weak_ptr<TweenState> s) : s_(std::move(s)) {}
  std::weak_ptr<TweenState> s_;
};

class TweenManager {
 public:
  explicit TweenManager(const Clock& clock) : clock_(clock) {}
  TweenHandle moveTo(GameObject& target, const Vec3& localPosition, double duration, Ease ease = Ease::Linear);
  TweenHandle scaleTo(GameObject& target, const Vec3& localScale, double duration, Ease ease = Ease::Linear);
  TweenHandle fadeTo(GameObject& target, float opacity, double duration, Ease ease = Ease::Linear);
  void killAll(const GameObject& target, bool complete = false);
  std::size_t count() const { return tweens_.size(); }

  void update(double dt, double unscaledDt);  // the loop's tweens phase
  void dropDestroyedTargets();
  void clear();

 private:
  friend class TweenHandle;
  void dropDone();
  TweenHandle add(GameObject& target, TweenProperty p, const float* to, double duration, Ease ease);
  static void apply(TweenState& s, float k);
  static void finish(TweenState& s, bool callback);
  const Clock& clock_;
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
