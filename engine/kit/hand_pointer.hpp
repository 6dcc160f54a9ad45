#pragma once
// A pointing hand that shows a move on the field: it glides from a world point towards another,
// over and over, and is put out of view when stopped. Works in world units on its object's
// position (the object carries the hand's drawable).
//
//   auto& hand = scene.createObject("Hand").addComponent<engine::HandPointer>();
//   hand.StartMove({1, 3, 0}, {1, 1, 0});   // from the block to its target
//   hand.Stop();
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

class HandPointer : public Component {
 public:
  static constexpr float kJumpBackDistance = 0.5f;  // world units from the target

  float smoothTime = 0.35f;              // seconds of the critically damped approach
  Vec3 hiddenPosition{-1000, -1000, 0};  // where a stopped hand waits, out of any view

  void StartMove(const Vec3& from, const Vec3& to);
  void Stop();
  bool IsMoving() const { return moving_; }
  const Vec3& from() const { return from_; }
  const Vec3& to() const { return to_; }
  // Times the hand has jumped back to its start since StartMove.
  int loops() const { return loops_; }

  void awake() override;
  void update(float dt) override;

 private:
  Vec3 from_{}, to_{};
  float vx_ = 0, vy_ = 0;
  bool moving_ = false;
  int loops_ = 0;
};

}  // namespace engine
