/*
 * Words the answers to a bad pack or level choice. The level check goes from the pack, to the
 * number's range, to the level's own data, and returns the first problem it meets.
 */
#include "apps/klotski/level_choice.hpp"

#include <vector>

#include "game/levels/level.hpp"
#include "game/levels/level_text.hpp"

namespace klotski {

std::string packIdList() {
  std::string out;
  for (GAME_MODE_ID id : kAllGameModeIds) out += (out.empty() ? "" : ", ") + std::string(gameModeName(id));
  return out;
}

std::string levelChoiceProblem(LevelCatalogue& catalogue, GAME_MODE_ID pack, int level) {
  const std::string name(gameModeName(pack));
  std::vector<Level>* levels = catalogue.GetLevelGameMode(pack);
  if (!levels || levels->empty()) {
    std::string there;
    for (const GameModeInfor& m : catalogue.GetAllGameMode())
      there += (there.empty() ? "" : ", ") + std::string(gameModeName(m.idGameMode));
    return "the packaged levels hold no pack " + name + (there.empty() ? "" : "; the packs are " + there);
  }
  const int count = int(levels->size());
  // Levels count from 1. This test also guards the index below, where level 1 is element 0.
  if (level < 1 || level > count)
    return "pack " + name + " has levels 1 to " + std::to_string(count) + ", not " + std::to_string(level);
  Level& chosen = (*levels)[std::size_t(level - 1)];
  // `chosen` is a reference, so this loads the catalogue's own entry, not a copy.
  chosen.LoadBlock();
  if (!chosen.levelData.blockInfors.empty()) return {};
  std::string why = chosen.dataError;
  // Parsed again just for its error text, when loading left no reason of its own.
  if (why.empty()) why = parseLevelText(chosen.data).error;
  if (why.empty()) why = "it holds no blocks";
  return "level " + std::to_string(level) + " of pack " + name + " cannot be played: " + why;
}

}  // namespace klotski
