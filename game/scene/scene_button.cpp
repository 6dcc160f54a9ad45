/*
 * Runs a control's action when a press on it is released inside it. The release calls click, which
 * tests the control's own state and its groups first. The gate comes last because admitting a tap
 * starts its hold.
 */
#include "game/scene/scene_button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/drawable.hpp"
#include "game/ui/popup_host.hpp"

namespace klotski {

bool TouchGate::admit() {
  double now = scene_.clock().time;
  if (!enabled_ || now < heldUntil_) return false;
  // A tap admitted at 10 s blocks others until 10.25 s.
  heldUntil_ = now + kHoldSeconds;
  return true;
}

void SceneButton::awake() {
  art_ = getComponent<engine::Drawable>();
  refreshLook();
}

void SceneButton::setInteractable(bool interactable) {
  interactable_ = interactable;
  refreshLook();
}

void SceneButton::refreshLook() {
  if (!art_) return;
  // A locked control is drawn greyed.
  art_->color = interactable_ ? engine::Color{255, 255, 255, 255} : engine::Color{110, 110, 110, 255};
  art_->textColor.a = interactable_ ? 255 : 130;
}

bool SceneButton::click() {
  if (!interactable_ || !gameObject().activeInHierarchy() || !ControlGroup::interactableFor(gameObject())) return false;
  if (gate && !gate->admit()) return false;
  if (onClick) onClick();
  return true;
}

void SceneButton::onPointerDown(const engine::PointerEvent&) {
  pressed_ = true;
  gameObject().setLocalScale(0.95f);
}

void SceneButton::onPointerUp(const engine::PointerEvent& e) {
  gameObject().setLocalScale(1.0f);
  // Without a picture there is no outline to test, so a release counts as inside wherever it
  // lands.
  bool inside = !art_ || art_->containsWorldPoint(e.worldX, e.worldY);
  if (pressed_ && inside) click();
  pressed_ = false;
}

}  // namespace klotski
