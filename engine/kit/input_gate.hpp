#pragma once
// The input gate every button handler asks first: a tap is admitted only while touch is enabled,
// and an admitted tap may then block touch for a while, so a double tap acts once.
//
//   if (!engine::InputGate::of(scene()).canInput(0.25f, true)) return;   // refused: do nothing
//   gate.disableTouch();  ...  gate.enableTouch();                      // the field entering
//
// Blocking and disabling are separate: a block that runs out never re-enables touch that was
// disabled on purpose meanwhile. Time is unscaled, so a paused game does not lock its buttons.
#include "engine/core/scene.hpp"

namespace engine {

class InputGate : public SceneSystem {
 public:
  explicit InputGate(Scene& scene) : scene_(scene) {}
  // The scene's gate (made on first use).
  static InputGate& of(Scene& scene);

  bool canInput(float seconds = 0.25f, bool block = true);
  // Refuses taps for the given seconds from now (longer blocks win).
  void blockFor(float seconds);
  void enableTouch() { touchEnabled_ = true; }
  void disableTouch() { touchEnabled_ = false; }
  bool touchEnabled() const { return touchEnabled_; }
  // Enabled and not blocked.
  bool isOpen() const;

 private:
  Scene& scene_;
  bool touchEnabled_ = true;
  double blockedUntil_ = -1;
};

}  // namespace engine
