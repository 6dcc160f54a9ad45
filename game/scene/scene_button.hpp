#pragma once
// A control of the play screen drawn in the field's world: a picture with a label and a sensor
// collider that takes the pointer. A tap (down and up on the control) runs onClick when the
// control is interactable, no control group above it is locked, and the input gate admits it.
#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "game/gameplay/gameplay_hooks.hpp"

namespace engine {
class Drawable;
class Scene;
}  // namespace engine

namespace klotski {

// Admits a tap only while touch input is open, then holds touch for 0.25 s.
class TouchGate {
 public:
  static constexpr double kHoldSeconds = 0.25;
  explicit TouchGate(const engine::Scene& scene) : scene_(scene) {}
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }
  bool admit();

 private:
  const engine::Scene& scene_;
  bool enabled_ = true;
  double heldUntil_ = -1;
};

class SceneButton : public engine::Component, public PlayControlRef {
 public:
  std::function<void()> onClick;
  TouchGate* gate = nullptr;

  void setInteractable(bool interactable) override;
  bool interactable() const override { return interactable_; }
  // What a tap would do now (for tests and scripts that press it directly).
  bool click();

  void awake() override;
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;

 private:
  void refreshLook();
  engine::Drawable* art_ = nullptr;
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace klotski
