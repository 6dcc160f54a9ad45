/*
 * Starts a level from the list, choosing between the stored game and a fresh start. Both ways
 * select the pack first and then show the play screen; only the fresh way sets the current level,
 * loads its blocks and calls PlayGame here.
 */
#include "game/ui/screens/level_opening.hpp"

#include "engine/core/log.hpp"
#include "engine/kit/screen_manager.hpp"
#include "game/levels/saved_progress_store.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/screen_ids.hpp"

namespace klotski {

namespace {

void selectPack(GameManager& gm, const Level& level) {
  gm.SelectedGameMode(level.gameMode);
  // GAME_MODE keeps its earlier value when no pack is selected.
  if (gm.CurrentGameMode) LevelCatalogue::GAME_MODE = gm.CurrentGameMode->nameGameMode;
}

void showPlayScreen() {
  if (engine::ScreenManager* screens = engine::ScreenManager::Instance()) screens->Show(kGameScreenId);
  else engine::log::error("no screen manager: the play screen cannot be shown");
}

}  // namespace

bool isSavedGameOf(const ProgressData& saved, const Level& level) {
  // levelState counts from 0 and levelStage from 1: a saved 4 matches stage 5, provided the pack
  // is the same.
  return saved.GameId == gameModeValue(level.gameMode) && saved.levelState + 1 == level.levelStage;
}

std::optional<ProgressData> storedGame(GameManager& gm) {
  SavedProgressStore store(gm.settings());
  if (!store.hasSavedGame()) return std::nullopt;
  return store.readSavedGame();
}

void openLevelFresh(GameManager& gm, Level& level) {
  selectPack(gm, level);
  showPlayScreen();
  gm.CurrentLevel = &level;
  level.LoadBlock();
  gm.PlayGame(0);
}

bool openLevelFromList(GameManager& gm, Level& level) {
  std::optional<ProgressData> saved = storedGame(gm);
  if (saved && isSavedGameOf(*saved, level)) {
    selectPack(gm, level);
    // Set before the play screen is shown, because that screen lays out its field as it shows.
    gm.isResumeGame = true;
    showPlayScreen();
    return true;
  }
  openLevelFresh(gm, level);
  return false;
}

}  // namespace klotski
