#include "game/ui/popup_win.hpp"

#include <cmath>

#include "engine/core/scene.hpp"
#include "engine/render/drawable.hpp"

namespace klotski {

std::int32_t PopupWin::slotCount(std::int32_t mini) {
  return static_cast<std::int32_t>(std::ceil(static_cast<float>(mini) / 10.0f));
}

engine::GameObject* PopupWin::slotOf(engine::GameObject* star) {
  engine::GameObject* parent = star ? star->parent() : nullptr;
  return parent ? parent->parent() : nullptr;
}

void PopupWin::setGroupInteractable(bool interactable) {
  if (!buttonsGroup) return;
  if (auto* g = buttonsGroup->getComponent<ControlGroup>()) g->interactable = interactable;
}

void PopupWin::OnShowing(const PopupArgs& args) {
  for (engine::GameObject* star : stars) {
    if (!star) continue;
    star->setActive(false);
    if (engine::GameObject* slot = slotOf(star)) slot->setActive(false);
    star->setLocalScale(engine::Vec3{0, 0, 0});
  }
  std::int32_t k = slotCount(wonLevelMini ? wonLevelMini() : 0);
  for (std::int32_t i = 0; i < k && i < std::int32_t(stars.size()); ++i)
    if (engine::GameObject* slot = slotOf(stars[i])) slot->setActive(true);

  std::int32_t s = popupArg<std::int32_t>(args, 0);
  if (buttonsGroup) {
    scene().tweens().killAll(*buttonsGroup);
    buttonsGroup->setOpacity(0);
  }
  setGroupInteractable(false);
  stopAllRoutines();
  startRoutine(starRoutine(s));

  auto text = [this](std::string_view tag) { return localize ? localize(tag) : std::string(tag); };
  if (moveText) moveText->text = formatOne(text("move:{0}"), std::to_string(popupArg<std::int32_t>(args, 1)));
  if (bestMoveText) bestMoveText->text = formatOne(text("best:{0}"), std::to_string(popupArg<std::int32_t>(args, 2)));
  if (nextBtn) nextBtn->setInteractable(!popupArg<bool>(args, 3));
}

engine::Routine PopupWin::starRoutine(std::int32_t s) {
  for (std::int32_t i = 0; i < s; ++i) {
    co_await wait(kStarInterval);
    if (i < std::int32_t(stars.size()) && stars[i]) {
      engine::GameObject* star = stars[i];
      star->setActive(true);
      if (engine::GameObject* slot = slotOf(star)) slot->setActive(true);
      // The star's animation: it grows from nothing with a small overshoot.
      scene().tweens().scaleTo(*star, engine::Vec3{1, 1, 1}, 0.3, engine::Ease::OutBack);
    }
    if (StarCompletedSound) invoke(double(i + 1) * kStarSoundStep, StarCompletedSound);
  }
  co_await wait(kControlsDelay);
  if (buttonsGroup)
    scene().tweens().fadeTo(*buttonsGroup, 1.0f, 0.0, engine::Ease::OutQuint).onComplete([this] {
      setGroupInteractable(true);
    });
  else
    setGroupInteractable(true);
}

}  // namespace klotski
