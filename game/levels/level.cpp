/*
 * Parses a level's text on demand and keeps its stars, best move and unlock mark in the settings
 * store. The keys are made from gameMode and levelStage, so both must be set first. The title and
 * minimum come from the parsed list and stay at their defaults until LoadBlock succeeds.
 */
#include "game/levels/level.hpp"

#include "engine/core/log.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/settings_keys.hpp"

namespace klotski {

void Level::LoadBlock() {
  // A failed parse leaves the list as empty as one not yet loaded; only the flag tells them apart.
  if (!levelData.blockInfors.empty() || loadFailed_) return;
  engine::JsonResult<LevelData> parsed;
  if (dataError.empty()) parsed = parseLevelText(data);
  else parsed.error = dataError;
  if (!parsed) {
    loadFailed_ = true;
    engine::log::error("level " + std::string(gameModeName(gameMode)) + " " + std::to_string(levelStage) +
                       " cannot be played: " + parsed.error);
    return;
  }
  levelData.blockInfors = std::move(parsed.value.blockInfors);
}

std::int32_t Level::GetStar() const { return settings ? settings->getInt(starKey(gameMode, levelStage), 0) : 0; }

void Level::SaveStar(std::int32_t starEarn) {
  valueAddTotalStar = 0;
  std::int32_t stored = GetStar();
  if (stored < starEarn) {
    // With 1 star stored, earning 3 leaves 2 to add; earning 3 again adds 0, because the stored
    // value was raised.
    valueAddTotalStar = starEarn - stored;
    if (settings) settings->setInt(starKey(gameMode, levelStage), starEarn);
  }
}

std::int32_t Level::LoadBestMove() const {
  return settings ? settings->getInt(moveKey(gameMode, levelStage), 0) : 0;
}

void Level::SaveBestMove(std::int32_t bestMove) {
  // Writes without comparing, so keeping the lowest count is up to the caller.
  if (settings) settings->setInt(moveKey(gameMode, levelStage), bestMove);
}

std::int32_t Level::GetUnlock() const {
  return settings ? settings->getInt(unlockKey(gameMode, levelStage), 0) : 0;
}

void Level::SetUnlock() {
  if (settings) settings->setInt(unlockKey(gameMode, levelStage), 1);
}

const std::string& Level::title() const {
  static const std::string kNone;
  return levelData.blockInfors.empty() ? kNone : levelData.blockInfors.front().blockname;
}

std::int32_t Level::mini() const { return levelData.blockInfors.empty() ? 0 : levelData.blockInfors.front().mini; }

}  // namespace klotski
