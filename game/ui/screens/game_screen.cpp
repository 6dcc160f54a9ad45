#include "game/ui/screens/game_screen.hpp"

#include "engine/core/game_object.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/kit/popup_manager.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/ui/game_manager.hpp"

namespace klotski {

GameManager* GameScreen::manager() const { return gameManager ? gameManager : GameManager::instance; }

void GameScreen::Initialize() {
  if (playingObj) playingObj->setActive(false);
}

void GameScreen::Show(bool back, bool immediate) {
  engine::InputGate::of(scene()).disableTouch();
  if (boosters) {
    boosters->IsMoveBeginGame(false);
    boosters->isCanSave = false;
  }
  // One lay-out per showing: a second showing before the field appeared replaces the first.
  showField_.cancel();
  showField_ = scene().after(
      kShowFieldDelay,
      [this] {
        if (playingObj) playingObj->setActive(true);
        // The saved game when isResumeGame is set, else the current level.
        if (GameManager* gm = manager()) gm->LayOutField(kLayOutDelay);
      },
      &gameObject());
  StackedScreen::Show(back, immediate);
}

void GameScreen::Hide(bool back, bool immediate) {
  showField_.cancel();
  if (playingObj) playingObj->setActive(false);
  if (playing) playing->HideAllBlock();
  if (popups) popups->CloseAllPopups();
  StackedScreen::Hide(back, immediate);
}

}  // namespace klotski
