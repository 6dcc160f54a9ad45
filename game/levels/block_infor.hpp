#pragma once
// One block of a level and a level's block list, as the level texts hold them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/json_io.hpp"

namespace klotski {

// Play-field coordinates: x the column 0..3 from the left, y the row 0..4 upwards from the
// bottom; a block stands on its lower-left cell.
struct BlockInfor {
  bool blockMain = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  char16_t charName = 0;        // the block's letter in the solver's alphabet, 0 when unreadable
  std::int32_t blockStyle = 0;  // a BlockObjType value
  std::string blockname;        // first record only: the level's title
  std::int32_t mini = 0;        // first record only: the level's minimum number of moves
  friend bool operator==(const BlockInfor&, const BlockInfor&) = default;
};

struct LevelData {
  std::vector<BlockInfor> blockInfors;
  friend bool operator==(const LevelData&, const LevelData&) = default;
};

// "charName" is written as a one-character string; any other string reads as letter 0, which
// the shape check below then reports.
void jsonFields(engine::JsonIo& io, BlockInfor& b);
void jsonFields(engine::JsonIo& io, LevelData& d);

// The shape code (BlockObjType value) a letter stands for, or -1 outside "A".."[".
int shapeOfLetter(char16_t letter);
// Width and height of a shape code 1..4; {0, 0} otherwise.
struct CellSize {
  int width = 0;
  int height = 0;
};
CellSize sizeOfShape(int blockStyle);

// Empty when the block's letter, shape code and size agree; otherwise why not.
std::string blockShapeError(const BlockInfor& block);

}  // namespace klotski
