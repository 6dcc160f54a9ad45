#include "game/ui/screens/game_screen.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/kit/popup_manager.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/level_opening.hpp"

namespace klotski {

GameManager* GameScreen::manager() const { return gameManager ? gameManager : GameManager::instance; }

void GameScreen::Initialize() {
  if (playingObj) playingObj->setActive(false);
}

// Without a resume on the field, the saved game's level starts from its beginning.
void GameScreen::openSavedLevelFresh(GameManager& gm) {
  std::optional<ProgressData> saved = storedGame(gm);
  std::optional<GAME_MODE_ID> pack = saved ? gameModeFromValue(saved->GameId) : std::nullopt;
  std::vector<Level>* levels = pack ? gm.GetLevelGameMode(*pack) : nullptr;
  if (!levels || saved->levelState < 0 || saved->levelState >= std::int32_t(levels->size())) {
    engine::log::error("play screen: no saved game to resume");
    return;
  }
  engine::log::error("play screen: the saved game cannot be resumed here; its level starts fresh");
  gm.SelectedGameMode(*pack);
  LevelCatalogue::GAME_MODE = saved->GameMode;
  gm.CurrentLevel = &(*levels)[std::size_t(saved->levelState)];
  gm.CurrentLevel->LoadBlock();
  gm.PlayGame(0);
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
        GameManager* gm = manager();
        if (gm && gm->isResumeGame) {
          gm->isResumeGame = false;
          if (resumeGame) {
            resumeGame(kLayOutDelay);
            return;
          }
          openSavedLevelFresh(*gm);
        }
        if (playing) playing->PlayGame(kLayOutDelay);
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
