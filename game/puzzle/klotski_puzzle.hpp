#pragma once
// Decoding a state key back into a board, and the single block move between two boards.
// Static members only.
//
//   std::string a = klotski::klotskiPuzzle::key2Board(keys[i - 1]);
//   std::string b = klotski::klotskiPuzzle::key2Board(keys[i]);
//   klotski::SolveMoveInfo move = klotski::klotskiPuzzle::getMoveInfo(a, b);
//   engine::log::debug(move.toString());   // "srcX:1 srxY:4 dstX:2 dstY:4"
//
// Decoded boards carry freshly assigned letters (in order of first appearance per shape), so
// only positions and shapes carry over from the board that produced the key.
#include <cstdint>
#include <string>
#include <string_view>

namespace klotski {

// Column and row of the moved block's top-left cell before and after a move.
struct SolveMoveInfo {
  std::int32_t srcX = 0;
  std::int32_t srcY = 0;
  std::int32_t dstX = 0;
  std::int32_t dstY = 0;
  // The debug-log form, e.g. "srcX:1 srxY:4 dstX:2 dstY:4".
  std::string toString() const;
  friend bool operator==(const SolveMoveInfo&, const SolveMoveInfo&) = default;
};

class klotskiPuzzle {
 public:
  // A 20-character text-form board of the key. A goal index of 15 (the low bits of a key of a
  // board without goal block) decodes as "no goal block".
  static std::string key2Board(std::int64_t key);
  // The move between two text-form boards that differ by the move of one block; all zero when
  // the boards are not 20 characters or no cell changes between empty and occupied.
  static SolveMoveInfo getMoveInfo(std::string_view srcBoard, std::string_view dstBoard);
};

}  // namespace klotski
