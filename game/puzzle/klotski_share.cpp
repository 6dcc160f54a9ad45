/*
 * Validates a text board, converts it to integer cell values and packs those into a state key. The
 * check should come first: the conversion accepts any character, and the key treats unknown values
 * as empty cells. The key holds a 2-bit shape per non-goal cell with the goal block's index in the
 * low four bits, so letters of equal shape give equal keys.
 */
#include "game/puzzle/klotski_share.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace klotski {

namespace {

int shapeOfValue(std::int32_t value) {
  // Values outside the alphabet (only from unchecked boards) add nothing to the key.
  if (value < 1 || value > 28) return 0;
  return klotskiShare::gBlockBelongTo[static_cast<std::size_t>(value)];
}

std::string atText(const char* what, int x, int y) {
  return std::string(what) + std::to_string(x) + "," + std::to_string(y) + "]";
}

}  // namespace

ValueBoard klotskiShare::gEasyBoard(std::string_view boardString) {
  ValueBoard board{};
  for (std::size_t i = 0; i < board.size() && i < boardString.size(); ++i) {
    board[i] = static_cast<unsigned char>(boardString[i]) - G_VOID_CHAR;
  }
  return board;
}

std::int64_t klotskiShare::gBoard2Key(const ValueBoard& board, bool mirror) {
  std::int64_t code = 0;
  std::int64_t goalIndex = -1;
  for (int y = 0; y < G_BOARD_Y; ++y) {
    for (int k = 0; k < G_BOARD_X; ++k) {
      int i = G_BOARD_X * y + k;
      // Mirroring reads each row from the right while i stays the scan position, so a goal block
      // in columns 0 and 1 of the top row gets index 2.
      std::int32_t value = board[static_cast<std::size_t>(mirror ? G_BOARD_X * y + (G_BOARD_X - 1 - k) : i)];
      if (value == G_GOAL_BLOCK) {
        if (goalIndex < 0) goalIndex = i;
      } else {
        code = code * 4 + shapeOfValue(value);
      }
    }
  }
  // Without a goal block this is code * 16 - 1, whose low four bits read 15; a whole 2x2 block's
  // top-left index never exceeds 14.
  return code * 16 + goalIndex;
}

CheckResult klotskiShare::gBlockCheck(std::string_view boardString) {
  if (boardString.size() != static_cast<std::size_t>(G_BOARD_SIZE)) {
    engine::log::error("Wrong board size !");
    return {1, 0};
  }
  // Consumed cells are tracked apart from the characters, so a "0" in the input cannot pass
  // for a cell already taken by an earlier block.
  std::array<bool, G_BOARD_SIZE> consumed{};
  std::array<bool, 29> seen{};
  CheckResult result{0, 0};
  for (int y = 0; y < G_BOARD_Y && result.rc == 0; ++y) {
    for (int x = 0; x < G_BOARD_X; ++x) {
      int index = gRowMajorToIndex(x, y);
      if (consumed[static_cast<std::size_t>(index)]) continue;
      char c = boardString[static_cast<std::size_t>(index)];
      int shape = shapeOfChar(c);
      if (shape < 0) {
        engine::log::error(atText("Error: wrong block at [", x, y));
        result.rc = 1;
        break;
      }
      const auto& size = gBlockStyle[static_cast<std::size_t>(shape)];
      bool whole = true;
      for (int l = 0; l < size[1] && whole; ++l) {
        for (int m = 0; m < size[0]; ++m) {
          int cell = gRowMajorToIndex(x + m, y + l);
          // The bounds tests must stay ahead of the array reads, since cell may lie past the end
          // or wrap into the next row.
          if (y + l >= G_BOARD_Y || x + m >= G_BOARD_X || consumed[static_cast<std::size_t>(cell)] ||
              boardString[static_cast<std::size_t>(cell)] != c) {
            whole = false;
            break;
          }
          consumed[static_cast<std::size_t>(cell)] = true;
        }
      }
      if (!whole) {
        engine::log::error(atText("Error: wrong block at [", x, y));
        result.rc = 1;
        break;
      }
      // Empty cells leave before the duplicate test because "@" may repeat.
      if (c == G_EMPTY_CHAR) {
        ++result.emptyCount;
        continue;
      }
      // The shape test has passed, so value is within 2..28 and fits seen.
      auto value = static_cast<std::size_t>(c - G_VOID_CHAR);
      if (seen[value]) {
        engine::log::error(atText("Error: block duplicate at [", x, y));
        result.rc = 2;
        break;
      }
      seen[value] = true;
    }
  }
  // This only warns: rc stays as it was, so a board with three empty cells can still pass.
  if (result.emptyCount > 2) engine::log::error("Warning: too many empty block!");
  return result;
}

}  // namespace klotski
