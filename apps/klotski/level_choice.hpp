#pragma once
// What the program says when the level asked for on its command line (--pack, --level) cannot be
// opened: the packs there are, the range of level numbers, or why the level's file cannot be used.
#include <string>

#include "game/levels/game_mode_id.hpp"
#include "game/levels/level_catalogue.hpp"

namespace klotski {

// Every pack id the program knows, in declaration order ("CLASSIC, BLINDBOX, LEVEL_1, ...").
std::string packIdList();

// Why level `level` of `pack` cannot be opened; empty when it can.
std::string levelChoiceProblem(LevelCatalogue& catalogue, GAME_MODE_ID pack, int level);

}  // namespace klotski
