#pragma once
// Hint planner: solves a position with right-angle-turn moves and turns each move of the
// answer into a HintInfor naming the level block that moves.
//
// From the play field (blocks in play-field order, letters of the level's block list):
//   std::vector<klotski::HintFieldBlock> field = ...;     // x, y (rows upwards), shape, letter
//   std::vector<char16_t> levelLetters = ...;             // charName of each level block
//   std::vector<klotski::HintInfor> steps = klotski::klotskiHints::getFieldHintList(field, levelLetters);
//
// Or with a board already in text form:
//   std::string board = klotski::klotskiHints::formStartBoard(field);
//   auto steps = klotski::klotskiHints::getHintList(board, klotski::klotskiHints::formBlockIndexMap(levelLetters));
//
// The list is empty when the board is already solved, fails the board check, has no solution or
// holds a letter missing from the index map; the caller then makes its own step. Progress lines
// go to the debug log. Stateless; each call runs its own search.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/puzzle/hint_infor.hpp"

namespace klotski {

// One block on the play field: its lower-left cell (x column from the left, y row upwards from
// the bottom), its shape code (BlockObjType value) and its letter.
struct HintFieldBlock {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t blockStyle = 0;
  char16_t charName = 0;
};

class klotskiHints {
 public:
  // Block value (letter code - 63) -> index of the block in the level's block list.
  using BlockIndexMap = std::unordered_map<std::int32_t, std::int32_t>;

  // Solves startBoard and returns one step per move. startBoard is moved along with the steps
  // and holds the solved position afterwards (unchanged when the list is empty).
  static std::vector<HintInfor> getHintList(std::string& startBoard, const BlockIndexMap& blockValueBlockIndexDic);
  // The steps of an answer list (keys from the start board to the goal), moving startBoard
  // along; getHintList's second half, usable with a search of any move mode.
  static std::vector<HintInfor> stepsOfAnswer(std::string& startBoard, const std::vector<std::int64_t>& keys,
                                              const BlockIndexMap& blockValueBlockIndexDic);
  // {"private_ad":[{"blockIndex":..,"numberMoveRow":..,"numberMoveCol":..},..]}
  static std::string hintsJson(const std::vector<HintInfor>& hints);
  // The board as 5 lines of 4 characters, for the debug log (no line break at the end).
  static std::string showBoard(std::string_view charBoard);

  // The text-form board of the play field's blocks (logged as "HintGame-->startBoard:").
  // A shape code above 4 logs "key2Board(): design error !" and skips the block; cells that
  // would fall outside the board are not written.
  static std::string formStartBoard(std::span<const HintFieldBlock> blocks);
  // The same board without the log line (for boards formed often, such as ahead of a request).
  static std::string boardOfField(std::span<const HintFieldBlock> blocks);
  static BlockIndexMap formBlockIndexMap(std::span<const char16_t> levelLetters);
  // formStartBoard, formBlockIndexMap and getHintList in one call.
  static std::vector<HintInfor> getFieldHintList(std::span<const HintFieldBlock> blocks,
                                                 std::span<const char16_t> levelLetters);
};

}  // namespace klotski
