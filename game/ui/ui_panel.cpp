/*
 * Ties a popup's opening and closing to the controller's screen stack, and fades only the backdrop
 * when both backdrop and panel are set. Opening raises the object and pushes its name before the
 * base popup continues; closing starts the base Hide and then pops the name, which may open the
 * next queued dialog. Both animations share fade_, so StopAnimation can end either.
 */
#include "game/ui/ui_panel.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "game/ui/ui_controller.hpp"

namespace klotski {

void UiPanel::OnShowing(const engine::PopupValues& values) {
  engine::GameObject& o = gameObject();
  // The parent already counts this object, so the last place is the count minus one.
  if (engine::GameObject* parent = o.parent()) o.setSiblingIndex(parent->childCount() - 1);
  if (UIController* ui = UIController::instance) {
    if (ui->panelOpening) ui->panelOpening();
    if (!screenName.empty()) ui->Push(screenName);
  }
  engine::Popup::OnShowing(values);
}

void UiPanel::StopAnimation() {
  engine::Popup::StopAnimation();
  fade_.kill();
  if (panel) panel->setActive(true);  // a closing cut short leaves the panel in place
}

void UiPanel::PlayShowAnimation() {
  if (!backdrop || !panel) return engine::Popup::PlayShowAnimation();
  engine::GameObject& o = gameObject();
  o.setLocalScale(1);
  o.setOpacity(1);
  panel->setActive(true);
  backdrop->setOpacity(0);
  // Unscaled, so the fade also runs while the game's time is slowed or stopped.
  fade_ = scene().tweens().fadeTo(*backdrop, 1, animationSeconds, engine::Ease::OutQuad).setUnscaled(true);
}

void UiPanel::PlayHideAnimation() {
  if (!backdrop || !panel) return engine::Popup::PlayHideAnimation();
  engine::GameObject* o = &gameObject();
  engine::GameObject* p = panel;
  panel->setActive(false);
  // The object stays active until the fade completes, which is why isVisible still holds during
  // closing.
  fade_ = scene().tweens().fadeTo(*backdrop, 0, animationSeconds, engine::Ease::InQuad).setUnscaled(true).onComplete([o, p] {
    o->setActive(false);
    p->setActive(true);  // ready for the next opening
  });
}

void UiPanel::Hide() {
  engine::Popup::Hide();
  if (!screenName.empty() && UIController::instance) UIController::instance->Pop(screenName);
}

bool UiPanel::isVisible() const { return gameObject().activeSelf(); }

bool UiPanel::admitTap(engine::GameObject* button) const { return admitButtonTap(scene(), button); }

}  // namespace klotski
