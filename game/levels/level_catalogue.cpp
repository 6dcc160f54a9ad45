/*
 * Turns a list of packs into per-pack level lists and answers lookups, paging, star totals and
 * lock rules from them. The constructor runs buildCatalogue once, which drops repeated ids, loads
 * each pack's progress and fills AllLevels. SelectedGameMode then points CurrentGameMode and
 * CurrentLevelsInGameMode into those containers, and the paging methods read that selection,
 * giving empty results until one is made. The level rules ask GetLevelCompleteMode for the pack's
 * stage, where test mode puts a fixed figure in place of real progress.
 */
#include "game/levels/level_catalogue.hpp"

#include <algorithm>
#include <set>

#include "engine/core/log.hpp"

namespace klotski {

LevelCatalogue::LevelCatalogue(engine::SettingsStore& settings, std::vector<GameModeInfor> modes, bool testModeIn)
    : gameModeInfors(std::move(modes)), testMode(testModeIn), settings_(settings) {
  buildCatalogue();
}

void LevelCatalogue::buildCatalogue() {
  // Two packs under one id cannot share the id's level list and progress keys: the later one
  // is a set-up fault and is left out, so numbering and star totals stay consistent.
  std::set<GAME_MODE_ID> ids;
  std::erase_if(gameModeInfors, [&ids](const GameModeInfor& m) {
    // The first pack with an id is kept. The set is captured by reference because the algorithm
    // may copy the predicate, and the copies must share one record of ids.
    if (ids.insert(m.idGameMode).second) return false;
    engine::log::error("pack " + std::string(gameModeName(m.idGameMode)) + " is listed twice; the second is left out");
    return true;
  });

  std::int32_t levelsBefore = 0;
  totalStarEarnAllMode = 0;
  for (GameModeInfor& mode : gameModeInfors) {
    mode.settings = &settings_;
    mode.LoadTotalStar();
    totalStarEarnAllMode += mode.totalStarInMode;
    mode.LoadLevel();
    std::vector<Level>& levels = AllLevels[mode.idGameMode];
    levels.reserve(mode.datas.size());
    std::int32_t stage = 0;
    for (const std::string& text : mode.datas) {
      ++stage;
      Level& level = levels.emplace_back();
      level.data = text;
      // dataErrors can be shorter than datas, since loadGameModes grows it only up to the last
      // unreadable level. With five levels and only the second unreadable it has two entries, and
      // stages 3 to 5 keep the default.
      if (static_cast<std::size_t>(stage) <= mode.dataErrors.size()) level.dataError = mode.dataErrors[static_cast<std::size_t>(stage - 1)];
      level.levelStage = stage;
      // Runs on across packs: after a first pack of 30 levels, stage 1 of the second pack shows as
      // 31.
      level.levelShowStage = levelsBefore + stage;
      level.gameMode = mode.idGameMode;
      level.settings = &settings_;
    }
    levelsBefore += stage;
  }
  if (testMode) totalStarEarnAllMode = kTestModeFigure;
}

void LevelCatalogue::SelectedGameMode(GAME_MODE_ID gameModeId) {
  // Looked up before anything is changed, so an unknown id leaves the previous selection in force.
  GameModeInfor* mode = findGameMode(gameModeId);
  if (!mode) {
    engine::log::error("SelectedGameMode: no pack " + std::string(gameModeName(gameModeId)));
    return;
  }
  CurrentGameMode = mode;
  levelGameMode = gameModeId;
  CurrentLevelsInGameMode = &AllLevels[gameModeId];
}

std::vector<Level>* LevelCatalogue::GetLevelGameMode(GAME_MODE_ID gameModeId) {
  auto it = AllLevels.find(gameModeId);
  return it == AllLevels.end() ? nullptr : &it->second;
}

std::int32_t LevelCatalogue::GetLevelCompleteMode(GAME_MODE_ID gameModeId) const {
  if (testMode) return kTestModeFigure;
  const GameModeInfor* mode = findGameMode(gameModeId);
  return mode ? mode->currentLevel : 0;
}

std::vector<Level*> LevelCatalogue::GetListLevelPage(std::int32_t position) const {
  std::vector<Level*> page;
  if (!CurrentLevelsInGameMode || position < 0) return page;
  std::vector<Level>& levels = *CurrentLevelsInGameMode;
  std::size_t first = static_cast<std::size_t>(position) * totalLevelInPage;
  // For 20 levels, position 2 starts at index 18 and yields two pointers; a position past the end
  // yields none.
  for (std::size_t i = first; i < levels.size() && i < first + totalLevelInPage; ++i) page.push_back(&levels[i]);
  return page;
}

std::int32_t LevelCatalogue::GetTotalPageMode() const {
  if (!CurrentLevelsInGameMode) return 0;
  auto count = static_cast<std::int32_t>(CurrentLevelsInGameMode->size());
  // Rounds up: 20 levels give 28 / 9 = 3 pages, 18 give 26 / 9 = 2, and none give 0.
  return (count + totalLevelInPage - 1) / totalLevelInPage;
}

std::string LevelCatalogue::TotalStarInGameMode(GAME_MODE_ID gameModeId) const {
  const GameModeInfor* mode = findGameMode(gameModeId);
  if (!mode) return {};
  return std::to_string(mode->totalStarInMode) + "/" + std::to_string(mode->GAME_MODE_STAR);
}

std::string LevelCatalogue::TotalStarInAllMode() const {
  return std::to_string(totalStarEarnAllMode) + "/" + std::to_string(totalStarAllMode);
}

bool LevelCatalogue::isLevelLocked(const Level& level) const {
  // Stage 5 is locked while the pack stands at stage 4, unless its own unlock value is 1.
  return GetLevelCompleteMode(level.gameMode) < level.levelStage && level.GetUnlock() != 1;
}

// The level list reads the pack's stage through GetLevelCompleteMode for all three rules, so in
// test mode every level shows as completed and none as current.
bool LevelCatalogue::isLevelCompleted(const Level& level) const {
  return level.levelStage < GetLevelCompleteMode(level.gameMode) || level.GetStar() > 0;
}

bool LevelCatalogue::isLevelCurrent(const Level& level) const {
  return level.levelStage == GetLevelCompleteMode(level.gameMode);
}

bool LevelCatalogue::isGameModeLocked(const GameModeInfor& mode) const {
  return totalStarEarnAllMode < mode.starRequest;
}

GameModeInfor* LevelCatalogue::findGameMode(GAME_MODE_ID gameModeId) {
  auto it = std::find_if(gameModeInfors.begin(), gameModeInfors.end(),
                         [gameModeId](const GameModeInfor& m) { return m.idGameMode == gameModeId; });
  return it == gameModeInfors.end() ? nullptr : &*it;
}

const GameModeInfor* LevelCatalogue::findGameMode(GAME_MODE_ID gameModeId) const {
  // The search itself changes nothing, so both overloads share it.
  return const_cast<LevelCatalogue*>(this)->findGameMode(gameModeId);
}

}  // namespace klotski
