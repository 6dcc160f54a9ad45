/*
 * Shows and hides popups found by id among those registered below the manager. Show raises the
 * popup among its siblings and calls OnShowing, which opens it for the keyboard and starts the
 * tweens; Hide closes it for the keyboard and lets the fade switch the object off. showing_
 * changes at the start of each, so a popup still fading out already counts as closed.
 */
#include "engine/kit/popup_manager.hpp"

#include <algorithm>
#include <functional>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/keyboard_focus.hpp"
#include "engine/render/settled_scale.hpp"

namespace engine {

PopupManager* PopupManager::instance_ = nullptr;

// A missing value or one of another type gives the fallback; true reads as 1, but a float is not
// converted.
int PopupValues::getInt(std::size_t i, int fallback) const {
  const PopupValue* v = at(i);
  if (!v) return fallback;
  if (auto p = std::get_if<int>(v)) return *p;
  if (auto p = std::get_if<bool>(v)) return *p ? 1 : 0;
  return fallback;
}

// An int is widened, so 3 reads as 3.0; a bool gives the fallback.
float PopupValues::getFloat(std::size_t i, float fallback) const {
  const PopupValue* v = at(i);
  if (!v) return fallback;
  if (auto p = std::get_if<float>(v)) return *p;
  if (auto p = std::get_if<int>(v)) return float(*p);
  return fallback;
}

bool PopupValues::getBool(std::size_t i, bool fallback) const {
  const PopupValue* v = at(i);
  if (!v) return fallback;
  if (auto p = std::get_if<bool>(v)) return *p;
  return fallback;
}

std::string PopupValues::getString(std::size_t i, const std::string& fallback) const {
  const PopupValue* v = at(i);
  if (!v) return fallback;
  if (auto p = std::get_if<std::string>(v)) return *p;
  return fallback;
}

void Popup::OnShowing(const PopupValues&) {
  if (PopupManager* m = PopupManager::Instance(); m && m->onPopupShowing) m->onPopupShowing(*this);
  GameObject& o = gameObject();
  showing_ = true;
  KeyboardFocus::of(scene()).open(o);
  // A hide still under way would end by making the popup inactive, so it is stopped before the
  // popup is shown again.
  StopAnimation();
  o.setActive(true);
  if (animationSeconds <= 0) {
    // An interrupted hide can leave the scale and opacity partway, so the end values are set
    // directly.
    o.setLocalScale(1);
    o.setOpacity(1);
    return;
  }
  PlayShowAnimation();
}

void Popup::Hide() {
  GameObject& o = gameObject();
  showing_ = false;
  // Looks the system up without creating it: if there is none, nothing was opened there.
  if (KeyboardFocus* keys = scene().system<KeyboardFocus>()) keys->close(o);
  StopAnimation();
  if (animationSeconds <= 0 || !o.activeInHierarchy()) {
    o.setActive(false);
    return;
  }
  PlayHideAnimation();
}

void Popup::StopAnimation() {
  scaleTween_.kill();
  fadeTween_.kill();
}

void Popup::PlayShowAnimation() {
  GameObject& o = gameObject();
  // The panel is drawn as it settles, stretched, while it grows and shrinks.
  if (!o.getComponent<SettledScale>()) o.addComponent<SettledScale>();
  o.setLocalScale(0.85f);
  o.setOpacity(0);
  // OutBack goes a little past full size before it settles. Unscaled time keeps the popup moving
  // while the game's time is stopped.
  scaleTween_ = scene().tweens().scaleTo(o, {1, 1, 1}, animationSeconds, Ease::OutBack).setUnscaled(true);
  fadeTween_ = scene().tweens().fadeTo(o, 1, animationSeconds, Ease::OutQuad).setUnscaled(true);
}

void Popup::PlayHideAnimation() {
  GameObject& o = gameObject();
  GameObject* target = &o;
  scaleTween_ = scene().tweens().scaleTo(o, {0.85f, 0.85f, 1}, animationSeconds, Ease::InQuad).setUnscaled(true);
  // The object stays active until the fade ends, so that the shrinking can be seen; only this
  // tween carries the switch-off.
  fadeTween_ = scene().tweens().fadeTo(o, 0, animationSeconds, Ease::InQuad).setUnscaled(true).onComplete([target] {
    target->setActive(false);
  });
}

void PopupManager::awake() {
  // The first manager to wake stays the instance; a later one does not replace it.
  if (!instance_) instance_ = this;
  // The walk does not test for activity, so popups that are hidden from the start are registered
  // too.
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    std::vector<Popup*> found;
    o.getComponents<Popup>(found);
    for (Popup* p : found) AddPopup(*p);
    for (const auto& ch : o.children()) walk(*ch);
  };
  walk(gameObject());
}

void PopupManager::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void Popup::onDestroy() {
  // Takes the popup off the manager's list, which holds plain pointers.
  if (PopupManager* m = PopupManager::Instance()) m->RemovePopup(*this);
  if (KeyboardFocus* keys = scene().system<KeyboardFocus>()) keys->close(gameObject());
}

void PopupManager::RemovePopup(Popup& popup) { std::erase(popups_, &popup); }

void PopupManager::AddPopup(Popup& popup) {
  if (std::find(popups_.begin(), popups_.end(), &popup) != popups_.end()) return;
  popups_.push_back(&popup);
  // Registering hides a popup, unless it was already shown before the manager got to it.
  if (!popup.IsShowing()) popup.gameObject().setActive(false);
}

// With duplicate ids the one registered first wins.
Popup* PopupManager::GetPopup(const std::string& id) const {
  for (Popup* p : popups_)
    if (p->id == id && !p->gameObject().destroyed()) return p;
  return nullptr;
}

bool PopupManager::Show(const std::string& id, const PopupValues& values) {
  Popup* p = GetPopup(id);
  if (!p) {
    log::error("popup '" + id + "' does not exist");
    return false;
  }
  // The popup shown last lies over the others.
  GameObject& o = p->gameObject();
  if (GameObject* parent = o.parent()) o.setSiblingIndex(parent->childCount() - 1);
  p->gameObject().guarded("Popup.OnShowing", [&] { p->OnShowing(values); });
  return true;
}

void PopupManager::Hide(const std::string& id) {
  // A popup already fading out is left alone; hiding it again would restart its tweens.
  if (Popup* p = GetPopup(id); p && p->IsShowing()) p->Hide();
}

void PopupManager::CloseAllPopups() {
  for (Popup* p : popups_)
    if (!p->gameObject().destroyed() && p->IsShowing()) p->Hide();
}

bool PopupManager::AnyShowing() const {
  return std::any_of(popups_.begin(), popups_.end(), [](const Popup* p) { return !p->gameObject().destroyed() && p->IsShowing(); });
}

}  // namespace engine
