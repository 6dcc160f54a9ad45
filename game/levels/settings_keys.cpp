/*
 * Builds settings keys from a prefix, the pack's enumerator name and, for a level, its number.
 * Stored values are found by these exact texts, so a changed prefix or enumerator name would no
 * longer reach values already saved.
 */
#include "game/levels/settings_keys.hpp"

namespace klotski {
namespace {
std::string packKey(const char* prefix, GAME_MODE_ID mode) {
  std::string key(prefix);
  key += gameModeName(mode);
  return key;
}
// Prefix "Move_", pack name "LEVEL_3" and level 12 give "Move_LEVEL_3_12".
std::string levelKey(const char* prefix, GAME_MODE_ID mode, int levelStage) {
  std::string key = packKey(prefix, mode);
  key += '_';
  key += std::to_string(levelStage);
  return key;
}
}  // namespace

std::string modeKey(GAME_MODE_ID mode) { return packKey("Mode_", mode); }
std::string totalStarKey(GAME_MODE_ID mode) { return packKey("TotalStar_", mode); }
std::string starKey(GAME_MODE_ID mode, int levelStage) { return levelKey("Star_", mode, levelStage); }
std::string moveKey(GAME_MODE_ID mode, int levelStage) { return levelKey("Move_", mode, levelStage); }
std::string unlockKey(GAME_MODE_ID mode, int levelStage) { return levelKey("Unlock_", mode, levelStage); }

}  // namespace klotski
