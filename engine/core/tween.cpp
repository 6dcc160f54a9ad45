/*
 * Animates position, scale and opacity of game objects by blending from a start value to an end
 * value along an easing curve. The manager's list owns the tween states, while handles hold weak
 * references, so calls on a handle do nothing once its state is gone. update() advances elapsed
 * time, reads the start value when the delay is over, applies the eased value and finishes the
 * tween at the end. A finished or killed tween is only marked as done, and its entry is erased in
 * a later sweep.
 */
#include "engine/core/tween.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/clock.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

float easeValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float u = 1 - t;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - u * u;
    // The in-out curves join two mirrored halves at 0.5. Here t = 0.25 gives 2 * 0.0625 = 0.125,
    // and t = 0.75 gives 1 - 2 * 0.0625 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - u * u * u;
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1 - u * u * u * u * u;
    case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - 16 * u * u * u * u * u;
    case Ease::InSine: return 1 - std::cos(t * std::numbers::pi_v<float> / 2);
    case Ease::OutSine: return std::sin(t * std::numbers::pi_v<float> / 2);
    case Ease::InOutSine: return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * (t - 1) * (t - 1) * (t - 1) + c1 * (t - 1) * (t - 1);
    }
  }
  return t;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
  if (auto s = s_.lock()) s->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::setDelay(double seconds) {
  if (auto s = s_.lock()) s->delay = seconds > 0 ? seconds : 0;
  return *this;
}
TweenHandle& TweenHandle::setUnscaled(bool unscaled) {
  if (auto s = s_.lock()) s->unscaled = unscaled;
  return *this;
}
TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
  if (auto s = s_.lock()) s->onComplete = std::move(fn);
  return *this;
}
void TweenHandle::kill(bool complete) {
  auto s = s_.lock();
  if (!s || s->done) return;
  if (complete && s->target) {
    TweenManager::apply(*s, 1);  // the end value needs no start value
    TweenManager::finish(*s, true);
  } else {
    TweenManager::finish(*s, false);
  }
}
bool TweenHandle::active() const {
  auto s = s_.lock();
  return s && !s->done;
}

TweenHandle TweenManager::moveTo(GameObject& target, const Vec3& p, double duration, Ease ease) {
  const float to[3] = {p.x, p.y, p.z};
  return add(target, TweenProperty::LocalPosition, to, duration, ease);
}
TweenHandle TweenManager::scaleTo(GameObject& target, const Vec3& s, double duration, Ease ease) {
  const float to[3] = {s.x, s.y, s.z};
  return add(target, TweenProperty::LocalScale, to, duration, ease);
}
TweenHandle TweenManager::fadeTo(GameObject& target, float opacity, double duration, Ease ease) {
  // Opacity uses only the first slot; the zeros are there because add() copies three floats.
  const float to[3] = {opacity, 0, 0};
  return add(target, TweenProperty::Opacity, to, duration, ease);
}

TweenHandle TweenManager::add(GameObject& target, TweenProperty p, const float* to, double duration, Ease ease) {
  auto s = std::make_shared<TweenState>();
  s->target = &target;
  s->property = p;
  std::copy(to, to + 3, s->to);
  s->duration = duration > 0 ? duration : 0;
  s->ease = ease;
  s->createdFrame = clock_.frameCount;
  // For a destroyed target the state is never listed, so it dies when this method returns and the
  // handle is inactive.
  if (target.destroyed()) s->done = true;
  else tweens_.push_back(s);
  return TweenHandle(s);
}

void TweenManager::apply(TweenState& s, float k) {
  GameObject& o = *s.target;
  // At the end this returns b itself rather than a + (b - a), which could miss it by a rounding
  // error. It also leaves a unused, so kill(true) works on a tween whose start was never read.
  auto lerp = [k](float a, float b) { return k >= 1 ? b : a + (b - a) * k; };
  switch (s.property) {
    case TweenProperty::LocalPosition:
      o.setLocalPosition(lerp(s.from[0], s.to[0]), lerp(s.from[1], s.to[1]), lerp(s.from[2], s.to[2]));
      break;
    case TweenProperty::LocalScale:
      o.setLocalScale({lerp(s.from[0], s.to[0]), lerp(s.from[1], s.to[1]), lerp(s.from[2], s.to[2])});
      break;
    case TweenProperty::Opacity: o.setOpacity(lerp(s.from[0], s.to[0])); break;
  }
}

// Ends a tween for both update() and kill(). The done flag is set and the callback moved out
// before the call, so a kill() from inside the callback returns at once and the callback cannot
// run twice.
void TweenManager::finish(TweenState& s, bool callback) {
  s.done = true;
  std::function<void()> fn = std::move(s.onComplete);
  s.onComplete = nullptr;
  GameObject* target = s.target;
  if (callback && fn && target && !target->destroyed()) target->guarded("tween completion", fn);
}

namespace {
// Called once per tween, when its delay has passed, so changes made to the object during the delay
// are part of the start value.
void readStart(TweenState& s) {
  const GameObject& o = *s.target;
  switch (s.property) {
    case TweenProperty::LocalPosition: {
      const Vec3& p = o.localPosition();
      s.from[0] = p.x, s.from[1] = p.y, s.from[2] = p.z;
      break;
    }
    case TweenProperty::LocalScale: {
      const Vec3& p = o.localScale();
      s.from[0] = p.x, s.from[1] = p.y, s.from[2] = p.z;
      break;
    }
    case TweenProperty::Opacity: s.from[0] = o.opacity(); break;
  }
}
}  // namespace

void TweenManager::update(double dt, double unscaledDt) {
  const std::size_t n = tweens_.size();  // tweens made by callbacks begin next frame
  bool anyDone = false;
  for (std::size_t i = 0; i < n; ++i) {
    // The reference stays good when a callback adds tweens and the vector reallocates, because the
    // state lives in its own shared allocation.
    TweenState& s = *tweens_[i];
    // The done test must come first, as a finished state may no longer have a target.
    if (s.done || s.target->destroyed()) {
      s.done = true;
      anyDone = true;
      continue;
    }
    if (s.createdFrame == clock_.frameCount) continue;
    s.elapsed += s.unscaled ? unscaledDt : dt;
    // With a delay of 0.2, a duration of 0.5 and steps of 0.1, the first update stops here, the
    // second begins at t = 0, the third gives t = 0.1 / 0.5 = 0.2, and the seventh completes.
    if (s.elapsed + Clock::kEpsilon < s.delay) continue;
    if (!s.begun) {
      readStart(s);
      s.begun = true;
    }
    // A zero duration would divide by zero, so such a tween completes in the first update past its
    // delay.
    double t = s.duration > 0 ? (s.elapsed - s.delay) / s.duration : 1;
    if (t + Clock::kEpsilon >= 1) {
      apply(s, 1);
      finish(s, true);
      anyDone = true;
    } else {
      apply(s, easeValue(s.ease, static_cast<float>(t)));
    }
  }
  if (anyDone) dropDone();
}

void TweenManager::dropDone() {
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->done; });
}

void TweenManager::killAll(const GameObject& target, bool complete) {
  // Uses an index and a copy of the pointer because a completion callback may add tweens and move
  // the vector's storage. Nothing is erased here; the next update() drops the killed entries.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    auto s = tweens_[i];
    if (s->target == &target && !s->done) TweenHandle(s).kill(complete);
  }
}

void TweenManager::dropDestroyedTargets() {
  for (auto& s : tweens_)
    if (s->target->destroyed()) {
      // Clearing the callback releases what it captured even if someone still holds the state. The
      // target is reset because its memory is about to go.
      s->done = true;
      s->onComplete = nullptr;
      s->target = nullptr;
    }
  dropDone();
}

void TweenManager::clear() {
  for (auto& s : tweens_) {
    s->done = true;
    s->onComplete = nullptr;
  }
  tweens_.clear();
}

}  // namespace engine
