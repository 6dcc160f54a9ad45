#pragma once
// The level text: one JSON object whose member "private_ad" is the array of block records,
// main block first. Also the conversion to and from the solver's 20-character board.
#include <string>
#include <string_view>

#include "engine/core/json_io.hpp"
#include "game/levels/block_infor.hpp"

namespace klotski {

// Reads a level text. The error is empty on success; otherwise it says what is wrong (not JSON,
// no "private_ad", a member of the wrong type, no blocks, a block whose letter, shape code and
// size disagree, a letter used twice, a first block that is not the main block) and the value
// holds no blocks.
engine::JsonResult<LevelData> parseLevelText(std::string_view text);

// The compact level text of the blocks.
std::string writeLevelText(const LevelData& data);

// The solver's board (rows counted downwards, "@" empty) of the blocks' positions. Empty, with
// *error set, when a block has no shape, lies outside the board or covers another one.
std::string boardTextOfLevel(const LevelData& data, std::string* error = nullptr);

// The blocks of a solver board, the main block "A" first and the others in reading order, each
// lettered as on the board; the title and minimum go on the first record. Empty when the board
// is not 20 cells or a letter's cells do not form its shape.
LevelData levelDataOfBoard(std::string_view board, const std::string& title, int mini);

}  // namespace klotski
