#pragma once
// The settings-store keys of packs and levels. A pack is written by its enumerator name
// ("Star_LEVEL_3_4", never "Star_20_4"); a level by its 1-based number within the pack.
#include <string>

#include "game/levels/game_mode_id.hpp"

namespace klotski {

std::string modeKey(GAME_MODE_ID mode);                   // "Mode_{0}": the pack's current level
std::string totalStarKey(GAME_MODE_ID mode);              // "TotalStar_{0}": stars earned in the pack
std::string starKey(GAME_MODE_ID mode, int levelStage);   // "Star_{0}_{1}": best stars of a level
std::string moveKey(GAME_MODE_ID mode, int levelStage);   // "Move_{0}_{1}": best move count of a level
std::string unlockKey(GAME_MODE_ID mode, int levelStage); // "Unlock_{0}_{1}": opened early by a video

// The one saved unfinished game.
inline constexpr const char* kSavedGameKey = "gameProgress_currentgame";

}  // namespace klotski
