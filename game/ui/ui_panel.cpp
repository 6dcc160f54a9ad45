#include "game/ui/ui_panel.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/button_feedback.hpp"
#include "engine/kit/input_gate.hpp"
#include "game/ui/ui_controller.hpp"

namespace klotski {

bool admitButtonTap(engine::Scene& scene, engine::GameObject* button) {
  if (!engine::InputGate::of(scene).canInput(0.25f, true)) return false;
  if (button) engine::ButtonFeedback::of(scene).play(*button);
  return true;
}

void UiPanel::OnShowing(const engine::PopupValues& values) {
  engine::GameObject& o = gameObject();
  if (engine::GameObject* parent = o.parent()) o.setSiblingIndex(parent->childCount() - 1);
  if (!screenName.empty() && UIController::instance) UIController::instance->Push(screenName);
  engine::Popup::OnShowing(values);
}

void UiPanel::Hide() {
  engine::Popup::Hide();
  if (!screenName.empty() && UIController::instance) UIController::instance->Pop(screenName);
}

bool UiPanel::isVisible() const { return gameObject().activeSelf(); }

bool UiPanel::admitTap(engine::GameObject* button) const { return admitButtonTap(scene(), button); }

}  // namespace klotski
