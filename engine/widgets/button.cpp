/*
 * Turns presses forwarded by the canvas into button clicks and toggle changes, and keeps each
 * control's tint in step with its state. Pointer handlers set pressed_ and refreshLook picks the
 * colour; lateUpdate calls it again, so a change in a canvas group above shows without a
 * notification.
 */
#include "engine/widgets/button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/ui_image.hpp"

namespace engine {

ButtonDecorations& ButtonDecorations::of(Scene& scene) {
  if (ButtonDecorations* d = scene.system<ButtonDecorations>()) return *d;
  return scene.addSystem<ButtonDecorations>();
}

void Selectable::awake() {
  refreshLook();
  if (ButtonDecorations* d = scene().system<ButtonDecorations>(); d && d->decorate) d->decorate(*this);
}

bool Selectable::isInteractable() const {
  return interactable_ && CanvasGroup::allowsInteraction(gameObject());
}

void Selectable::uiPointerDown(const UiPointerEvent&) {
  pressed_ = true;
  refreshLook();
}

void Selectable::uiPointerUp(const UiPointerEvent&) {
  pressed_ = false;
  refreshLook();
}

// A control disabled in mid-press gets no pointer-up from the canvas once released there, so
// pressed_ is cleared here.
void Selectable::onDisable() {
  pressed_ = false;
  if (Canvas* c = Canvas::of(gameObject())) c->releaseHandler(this);
}

void Selectable::refreshLook() {
  Graphic* g = targetGraphic ? targetGraphic : gameObject().getComponent<Graphic>();
  if (!g) return;
  if (!isInteractable()) g->tint = disabledColor;
  else if (pressed_) g->tint = pressedColor;
  else g->tint = normalColor;
}

void Button::press() {
  if (!isInteractable()) return;
  onClick.invoke();
}

void Toggle::awake() {
  Selectable::awake();
  applyLook();
}

// An unchanged value returns early and notifies nobody. The state and look are updated first, so
// listeners already see the new value.
void Toggle::setIsOn(bool on, bool notify) {
  if (isOn_ == on) return;
  isOn_ = on;
  applyLook();
  if (notify) onValueChanged.invoke(on);
}

void Toggle::uiClick(const UiPointerEvent&) {
  if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::applyLook() {
  if (checkmark) checkmark->setActive(isOn_);
  if (switchImage) {
    const PicturePtr& pic = isOn_ ? onPicture : offPicture;
    if (pic) switchImage->picture = pic;
  }
}

}  // namespace engine
