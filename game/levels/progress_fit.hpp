#pragma once
// Whether a saved game can be laid out as the level it names. A record that reads back well may
// still not fit the catalogue of this run: the level texts may have changed since it was saved.
//
//   std::string why;
//   klotski::Level* level = klotski::savedGameLevel(saved, catalogue, why);
//   if (!level) { /* delete the saved game, log why, open the level fresh */ }
#include <string>

#include "game/levels/block_infor.hpp"
#include "game/levels/progress_data.hpp"

namespace klotski {

class Level;
class LevelCatalogue;

// Empty when the saved blocks are the level's blocks one for one (same letters, shapes and sizes
// in the same order) and stand on whole cells of the board without overlapping; otherwise why not.
std::string progressFitError(const ProgressData& saved, const LevelData& level);

// The level of the catalogue the saved game is to be laid out as (its blocks loaded), or null
// with why it cannot be: the pack or level is not in the catalogue, the level cannot be read, or
// the record does not fit it (progressFitError).
Level* savedGameLevel(const ProgressData& saved, LevelCatalogue& catalogue, std::string& why);

// The cell a saved position stands on (halfway values to the even neighbour, as the field rounds).
int savedCell(float v);

}  // namespace klotski
