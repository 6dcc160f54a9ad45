/*
 * Copies a pack's current level and star total between its fields and the settings store, under
 * keys made from idGameMode, which must therefore be set first.
 */
#include "game/levels/game_mode_infor.hpp"

#include "game/levels/settings_keys.hpp"

namespace klotski {

void GameModeInfor::LoadLevel() { currentLevel = settings ? settings->getInt(modeKey(idGameMode), 1) : 1; }

void GameModeInfor::SaveLevel() {
  if (settings) settings->setInt(modeKey(idGameMode), currentLevel);
}

void GameModeInfor::LoadTotalStar() {
  totalStarInMode = settings ? settings->getInt(totalStarKey(idGameMode), 0) : 0;
}

void GameModeInfor::SaveTotalStar() {
  if (settings) settings->setInt(totalStarKey(idGameMode), totalStarInMode);
}

}  // namespace klotski
