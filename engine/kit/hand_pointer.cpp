/*
 * Glides the object towards a target with damping and restarts at the start point, until Stop
 * parks it; the velocities carry over between updates.
 */
#include "engine/kit/hand_pointer.hpp"

#include <cmath>

#include "engine/widgets/smooth_damp.hpp"

namespace engine {

void HandPointer::awake() {
  if (!moving_) gameObject().setWorldPosition(hiddenPosition);
}

void HandPointer::StartMove(const Vec3& from, const Vec3& to) {
  from_ = from;
  to_ = to;
  vx_ = vy_ = 0;
  loops_ = 0;
  moving_ = true;
  gameObject().setWorldPosition(from);
}

void HandPointer::Stop() {
  moving_ = false;
  vx_ = vy_ = 0;
  gameObject().setWorldPosition(hiddenPosition);
}

void HandPointer::update(float dt) {
  if (!moving_) return;
  Vec3 p = gameObject().worldPosition();
  p.x = smoothDamp(p.x, to_.x, vx_, smoothTime, dt);
  p.y = smoothDamp(p.y, to_.y, vy_, smoothTime, dt);
  // The damped approach slows down near the target, so the jump back comes at 0.5 units rather
  // than on arrival.
  if (std::hypot(to_.x - p.x, to_.y - p.y) < kJumpBackDistance) {
    p = from_;
    vx_ = vy_ = 0;
    ++loops_;
  }
  gameObject().setWorldPosition(p);
}

}  // namespace engine
