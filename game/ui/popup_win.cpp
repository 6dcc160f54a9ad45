/*
 * Resets the result popup on each showing and then plays the stars in from a routine. OnShowing
 * hides stars and slots, opens the slots for the level, locks the buttons and fills the texts;
 * starRoutine then reveals the stars and finally unlocks the buttons.
 */
#include "game/ui/popup_win.hpp"

#include <cmath>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/kit/localization.hpp"

namespace klotski {

// Rounds up: 25 gives 3 slots, 30 also gives 3, and 0 gives none.
std::int32_t PopupWin::slotCount(std::int32_t mini) {
  return static_cast<std::int32_t>(std::ceil(static_cast<float>(mini) / 10.0f));
}

engine::GameObject* PopupWin::slotOf(engine::GameObject* star) {
  engine::GameObject* parent = star ? star->parent() : nullptr;
  return parent ? parent->parent() : nullptr;
}

void PopupWin::OnShowing(const engine::PopupValues& values) {
  for (engine::GameObject* star : stars) {
    if (!star) continue;
    star->setActive(false);
    if (engine::GameObject* slot = slotOf(star)) slot->setActive(false);
    star->setLocalScale(engine::Vec3{0, 0, 0});
  }
  std::int32_t k = slotCount(wonLevelMini ? wonLevelMini() : 0);
  for (std::int32_t i = 0; i < k && i < std::int32_t(stars.size()); ++i)
    if (engine::GameObject* slot = slotOf(stars[i])) slot->setActive(true);
  if (layoutSlots) layoutSlots(k);

  std::int32_t s = values.getInt(0);
  if (buttonsGroup) {
    // A fade left from an earlier showing would work against the alpha set here.
    scene().tweens().killAll(buttonsGroup->gameObject());
    buttonsGroup->setAlpha(0);
    buttonsGroup->interactable = false;
  }

  engine::Localization& loc = engine::Localization::of(scene());
  if (moveText) moveText->text = loc.Format("move:{0}", {std::to_string(values.getInt(1))});
  if (bestMoveText) bestMoveText->text = loc.Format("best:{0}", {std::to_string(values.getInt(2))});
  if (nextBtn) nextBtn->setInteractable(!values.getBool(3));
  engine::Popup::OnShowing(values);
  // After the base showing made the popup active, so the routine runs on a live component.
  stars_.stop();
  stars_ = startRoutine(starRoutine(s));
}

engine::Routine PopupWin::starRoutine(std::int32_t s) {
  for (std::int32_t i = 0; i < s; ++i) {
    co_await wait(kStarInterval);
    if (i < std::int32_t(stars.size()) && stars[i]) {
      engine::GameObject* star = stars[i];
      star->setActive(true);
      // A star beyond the slots opened in OnShowing still gets its slot switched on.
      if (engine::GameObject* slot = slotOf(star)) slot->setActive(true);
      // The star's animation: it grows from nothing with a small overshoot.
      scene().tweens().scaleTo(*star, engine::Vec3{1, 1, 1}, 0.3, engine::Ease::OutBack);
    }
    // The delay grows with the star: 0.03 s for the first, 0.09 s for the third.
    if (StarCompletedSound) invoke(double(i + 1) * kStarSoundStep, StarCompletedSound);
  }
  co_await wait(kControlsDelay);
  if (!buttonsGroup) co_return;
  engine::CanvasGroup* group = buttonsGroup;
  scene().tweens().fadeTo(group->gameObject(), 1.0f, 0.0, engine::Ease::OutQuint).onComplete([group] {
    group->interactable = true;
  });
}

}  // namespace klotski
