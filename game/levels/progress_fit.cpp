/*
 * Decides whether a saved game can be resumed on a level of the catalogue. savedGameLevel finds
 * the level by pack value and 0-based index, loads its blocks and lets progressFitError compare
 * them with the saved ones and place these on a 4 by 5 grid. A null result comes with a filled
 * why, a level with an empty one.
 */
#include "game/levels/progress_fit.hpp"

#include <array>
#include <cmath>

#include "game/levels/level_catalogue.hpp"

namespace klotski {

int savedCell(float v) { return static_cast<int>(std::nearbyint(v)); }

std::string progressFitError(const ProgressData& saved, const LevelData& level) {
  const std::vector<BlockObjToSave>& blocks = saved.blocksInGameToSave.blocks;
  const std::vector<BlockInfor>& records = level.blockInfors;
  // Equal counts let one index i serve both lists below.
  if (blocks.size() != records.size()) {
    return "it holds " + std::to_string(blocks.size()) + " blocks, the level " + std::to_string(records.size());
  }
  constexpr int kColumns = 4, kRows = 5;
  std::array<std::array<bool, kRows>, kColumns> taken{};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const BlockObjToSave& b = blocks[i];
    const BlockInfor& r = records[i];
    if (b.charName != r.charName || b.blockStyle != r.blockStyle || b.width != r.width || b.height != r.height) {
      return "block " + std::to_string(i) + " is not the level's block " + std::to_string(i);
    }
    const int x = savedCell(b.localPosition.x), y = savedCell(b.localPosition.y);
    // Keeps the indexes into taken in range. A one-wide block saved at x 3.5 passes the parser's
    // slack but rounds to 4, and 4 + 1 > 4 refuses it here.
    if (x < 0 || y < 0 || x + b.width > kColumns || y + b.height > kRows) {
      return "block " + std::to_string(i) + " stands off the board";
    }
    for (int c = x; c < x + b.width; ++c)
      for (int row = y; row < y + b.height; ++row) {
        if (taken[c][row]) return "block " + std::to_string(i) + " overlaps another";
        taken[c][row] = true;
      }
  }
  return {};
}

Level* savedGameLevel(const ProgressData& saved, LevelCatalogue& catalogue, std::string& why) {
  std::optional<GAME_MODE_ID> mode = gameModeFromValue(saved.GameId);
  std::vector<Level>* levels = mode ? catalogue.GetLevelGameMode(*mode) : nullptr;
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (!levels || saved.levelState < 0 || static_cast<std::size_t>(saved.levelState) >= levels->size()) {
    why = "it names level " + std::to_string(saved.levelState + 1) + " of pack " + std::to_string(saved.GameId) +
          ", which the catalogue does not have";
    return nullptr;
  }
  Level& level = (*levels)[static_cast<std::size_t>(saved.levelState)];
  // The blocks must be loaded before blockInfors is read; a list still empty afterwards counts as
  // an unreadable level.
  level.LoadBlock();
  why = level.levelData.blockInfors.empty() ? "its level cannot be read" : progressFitError(saved, level.levelData);
  return why.empty() ? &level : nullptr;
}

}  // namespace klotski
