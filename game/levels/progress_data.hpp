#pragma once
// The saved unfinished game: the blocks on the field, their start positions and where the
// player was. Stored as compact JSON whose member names are the field names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_io.hpp"

namespace klotski {

// A play-field point in cells (z unused by the field, kept for the stored form).
struct Point3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(const Point3&, const Point3&) = default;
};
ENGINE_JSON_RECORD(Point3, x, y, z)

struct BlockObjToSave {
  char16_t charName = 0;  // written as a one-character string, as in the level texts
  std::int32_t blockStyle = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool blockMain = false;
  bool isHitSpecial = false;
  std::int32_t verticalIndex = 0;
  std::int32_t horizontalIndex = 0;
  Point3 localPosition;  // the block's last settled position
  friend bool operator==(const BlockObjToSave&, const BlockObjToSave&) = default;
};
void jsonFields(engine::JsonIo& io, BlockObjToSave& b);

struct BlockContainerToSave {
  std::vector<BlockObjToSave> blocks;
  friend bool operator==(const BlockContainerToSave&, const BlockContainerToSave&) = default;
};
ENGINE_JSON_RECORD(BlockContainerToSave, blocks)

struct ProgressData {
  BlockContainerToSave blocksInGameToSave;
  std::vector<Point3> listStartPosition;
  std::int32_t currentScore = 0;
  std::string GameMode;      // name tag of the pack
  std::int32_t GameId = 0;   // the pack's GAME_MODE_ID value
  std::int32_t levelState = 0;  // levelStage - 1
  std::int32_t movestep = 0;
  friend bool operator==(const ProgressData&, const ProgressData&) = default;
};
ENGINE_JSON_RECORD(ProgressData, blocksInGameToSave, listStartPosition, currentScore, GameMode, GameId, levelState,
                   movestep)

std::string writeProgressData(const ProgressData& data);

// Reads a stored record. The error is empty when the text parses and every value is one the
// play field can lay out: a declared pack id, a level index and move count not below 0, 1 to 20
// blocks whose letters, shape codes and sizes agree, artwork indexes 0..5, finite positions on
// the board, and one start position per block.
engine::JsonResult<ProgressData> parseProgressData(std::string_view text);

}  // namespace klotski
