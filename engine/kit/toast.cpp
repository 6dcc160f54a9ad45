/*
 * Shows one message box for a given time, using two real-time tasks and a tween. Show stops
 * whatever the previous message left running, fades the box in and schedules both the fade-out and
 * HideNow. awake sets up box_, which Show relies on.
 */
#include "engine/kit/toast.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"

namespace engine {

Toast* Toast::instance_ = nullptr;

void Toast::awake() {
  if (!instance_) instance_ = this;
  GameObject& o = gameObject();
  if (!o.getComponent<RectTransform>()) o.addComponent<RectTransform>().stretch();
  // An existing "Box" child is used as it is; the default look is built only without one.
  box_ = o.findChild("Box");
  if (!box_) {
    box_ = &o.addChild("Box");
    box_->addComponent<RectTransform>().setFixed({0.5f, 0.25f}, {0.5f, 0.5f}, {760, 120});
    auto& bg = box_->addComponent<UiImage>(Color{20, 20, 20, 210});
    bg.raycastTarget = false;
    GameObject& l = box_->addChild("Text");
    l.addComponent<RectTransform>().stretch(24, 24, 0, 0);
    l.addComponent<UiText>("", 44, Color{255, 255, 255, 255}).wrap = true;
  }
  label_ = box_->getComponentInChildren<UiText>();
  box_->setActive(false);
}

void Toast::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

const std::string& Toast::text() const {
  static const std::string kNone;
  return label_ ? label_->text : kNone;
}

void Toast::Show(const std::string& text, float seconds) {
  // A hide task left from the previous message would close the new one early.
  fadeTask_.cancel();
  hideTask_.cancel();
  fade_.kill();
  if (label_) label_->text = text;
  showing_ = true;
  gameObject().setActive(true);
  box_->setActive(true);
  // The newest message is on top of the canvas.
  if (GameObject* p = gameObject().parent()) gameObject().setSiblingIndex(p->childCount() - 1);
  box_->setOpacity(0);
  // For 1.5 seconds the fade in takes 0.15 and the fade out 0.2, starting at 1.3. For 0.4 seconds
  // both take 0.1, so they never overlap.
  const float fadeIn = std::min(0.15f, seconds * 0.25f);
  fade_ = scene().tweens().fadeTo(*box_, 1, fadeIn).setUnscaled(true);
  const float fadeOut = std::min(0.2f, seconds * 0.25f);
  fadeTask_ = invokeRealtime(std::max(0.0f, seconds - fadeOut), [this, fadeOut] {
    fade_.kill();
    fade_ = scene().tweens().fadeTo(*box_, 0, fadeOut).setUnscaled(true);
  });
  hideTask_ = invokeRealtime(seconds, [this] { HideNow(); });
}

void Toast::HideNow() {
  fadeTask_.cancel();
  hideTask_.cancel();
  fade_.kill();
  showing_ = false;
  if (box_) box_->setActive(false);
}

}  // namespace engine
