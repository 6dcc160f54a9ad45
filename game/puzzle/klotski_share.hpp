#pragma once
// The puzzle engine's shared vocabulary: board text and value forms, shape tables, state keys
// and the board check. Static members only.
//
//   klotski::CheckResult r = klotski::klotskiShare::gBlockCheck("HAAIHAAIJBBKJNOKP@@Q");
//   if (r.rc == 0) {
//     auto board = klotski::klotskiShare::gEasyBoard("HAAIHAAIJBBKJNOKP@@Q");
//     std::int64_t key = klotski::klotskiShare::gBoard2Key(board, false);
//   }
//
// Text form: 20 characters, row-major, top row first (rows grow downwards); "@" an empty cell;
// the letter fixes the shape: "A" 2x2 goal block, "B".."G" 2x1, "H".."M" 1x2, "N".."[" 1x1.
// Value form: 20 integers, each the character code minus 63. Stateless; thread-safe.
#include <array>
#include <cstdint>
#include <string_view>

namespace klotski {

// Result of the board check: rc 0 valid, 1 wrong length or malformed block (or a character
// outside "@".."["), 2 a letter used by two blocks; emptyCount counts the empty cells seen
// before the check stopped.
struct CheckResult {
  std::int32_t rc = 0;
  std::int32_t emptyCount = 0;
};

using ValueBoard = std::array<std::int32_t, 20>;

class klotskiShare {
 public:
  static constexpr int G_BOARD_X = 4;
  static constexpr int G_BOARD_Y = 5;
  static constexpr int G_BOARD_SIZE = 20;
  static constexpr char G_VOID_CHAR = '?';
  static constexpr char G_EMPTY_CHAR = '@';
  static constexpr int G_EMPTY_BLOCK = 1;
  static constexpr int G_GOAL_BLOCK = 2;
  static constexpr int G_GOAL_STYLE = 4;

  // Shape code by value (character code - 63); -1 for "?".
  static constexpr std::array<std::int32_t, 29> gBlockBelongTo = {
      -1, 0, 4, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // Width and height in cells by shape code.
  static constexpr std::array<std::array<std::int32_t, 2>, 5> gBlockStyle = {
      {{1, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}}};
  // The two cells (x, y) the goal block must cover.
  static constexpr std::array<std::array<std::int32_t, 2>, 2> gGoalPos = {{{1, 4}, {2, 4}}};
  // First letter handed out per shape code when a key is decoded.
  static constexpr std::array<char, 5> gBlockStartStyle = {'@', 'N', 'B', 'H', 'A'};

  // Value form of a checked 20-character board (a shorter string leaves the rest 0).
  static ValueBoard gEasyBoard(std::string_view boardString);
  // State key of a value-form board, or of its left-right mirror image. Values outside the
  // alphabet count as empty cells.
  static std::int64_t gBoard2Key(const ValueBoard& board, bool mirror);
  static constexpr int gRowMajorToIndex(int x, int y) { return x + G_BOARD_X * y; }
  // Checks a text-form board; failures and the too-many-empties warning go to the error log.
  static CheckResult gBlockCheck(std::string_view boardString);

  // Shape code of a character, or -1 for a character outside "@".."[".
  static constexpr int shapeOfChar(char c) {
    return (c >= '@' && c <= '[') ? gBlockBelongTo[static_cast<std::size_t>(c - G_VOID_CHAR)] : -1;
  }
};

}  // namespace klotski
