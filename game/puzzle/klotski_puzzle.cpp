/*
 * Turns a packed state key back into a 20-character board and finds the one block that moved
 * between two such boards. Decoding first spreads the key's 2-bit digits over the cells, then lays
 * blocks in reading order with fresh letters. Since a block's letter can differ between two
 * decoded boards, the move search compares only empty with occupied cells and follows letters
 * within one board.
 */
#include "game/puzzle/klotski_puzzle.hpp"

#include <array>

#include "engine/core/log.hpp"
#include "game/puzzle/klotski_share.hpp"

namespace klotski {

std::string SolveMoveInfo::toString() const {
  return "srcX:" + std::to_string(srcX) + " srxY:" + std::to_string(srcY) + " dstX:" + std::to_string(dstX) +
         " dstY:" + std::to_string(dstY);
}

std::string klotskiPuzzle::key2Board(std::int64_t key) {
  constexpr int size = klotskiShare::G_BOARD_SIZE;
  constexpr int cols = klotskiShare::G_BOARD_X;
  std::string board(size, klotskiShare::G_VOID_CHAR);
  std::array<char, 5> letters = klotskiShare::gBlockStartStyle;

  int goal = static_cast<int>(key & 15);
  std::uint64_t code = static_cast<std::uint64_t>(key) >> 4;
  if (goal == 15) {
    // key = code * 16 - 1: there is no goal block, and the code is one more than the high bits.
    goal = -1;
    code = (static_cast<std::uint64_t>(key) + 1) >> 4;
  } else {
    // The goal index is at most 14 here, so the far corner, goal + 5, is at most cell 19.
    for (int cell : {goal, goal + 1, goal + cols, goal + cols + 1}) board[static_cast<std::size_t>(cell)] = 'A';
  }

  // Digits were appended in reading order, so they come off from cell 19 backwards. Goal cells
  // have no digit in the key and must not consume one.
  std::array<int, size> shape{};
  for (int i = size - 1; i >= 0; --i) {
    if (board[static_cast<std::size_t>(i)] == 'A') {
      shape[static_cast<std::size_t>(i)] = klotskiShare::G_GOAL_STYLE;
    } else {
      shape[static_cast<std::size_t>(i)] = static_cast<int>(code & 3);
      code >>= 2;
    }
  }

  // Partner cells are written only inside the board: keys of real boards never point outside,
  // and made-up keys must not write past the end.
  auto put = [&board](int cell, char letter) {
    if (cell >= 0 && cell < size) board[static_cast<std::size_t>(cell)] = letter;
  };
  // Laying a block also fills its partner cell, which is then skipped along with its digit: digits
  // 2, 2 at cells 0 and 1 give one "BB", not two blocks.
  for (int i = 0; i < size; ++i) {
    if (board[static_cast<std::size_t>(i)] != klotskiShare::G_VOID_CHAR) continue;
    switch (shape[static_cast<std::size_t>(i)]) {
      case 0:
        put(i, letters[0]);
        break;
      case 1:
        put(i, letters[1]++);
        break;
      case 2:
        put(i, letters[2]);
        put(i + 1, letters[2]++);
        break;
      case 3:
        put(i, letters[3]);
        put(i + cols, letters[3]++);
        break;
      case 4:
        break;
      default:
        engine::log::error("key2Board(): design error !");
        return board;
    }
  }
  return board;
}

// A 2x1 block sliding from cells 16, 17 to 17, 18 departs from 16 and arrives at 18. Walking back
// from 18 over its letter reaches 17, so the move is (0,4) to (1,4).
SolveMoveInfo klotskiPuzzle::getMoveInfo(std::string_view srcBoard, std::string_view dstBoard) {
  constexpr int size = klotskiShare::G_BOARD_SIZE;
  constexpr int cols = klotskiShare::G_BOARD_X;
  constexpr char empty = klotskiShare::G_EMPTY_CHAR;
  if (srcBoard.size() != size || dstBoard.size() != size) return {};
  int arrival = -1;
  int departure = -1;
  char dstLetter = 0;
  char srcLetter = 0;
  for (int i = 0; i < size && (arrival < 0 || departure < 0); ++i) {
    char s = srcBoard[static_cast<std::size_t>(i)];
    char d = dstBoard[static_cast<std::size_t>(i)];
    if (arrival < 0 && s == empty && d != empty) {
      arrival = i;
      dstLetter = d;
    }
    if (departure < 0 && s != empty && d == empty) {
      departure = i;
      srcLetter = s;
    }
  }
  if (arrival < 0 || departure < 0) return {};

  auto topLeft = [](std::string_view board, int cell, char letter) {
    int x = cell % cols;
    int y = cell / cols;
    while (x > 0 && board[static_cast<std::size_t>(x - 1 + cols * y)] == letter) --x;
    while (y > 0 && board[static_cast<std::size_t>(x + cols * (y - 1))] == letter) --y;
    return std::array<int, 2>{x, y};
  };
  auto src = topLeft(srcBoard, departure, srcLetter);
  auto dst = topLeft(dstBoard, arrival, dstLetter);
  return {src[0], src[1], dst[0], dst[1]};
}

}  // namespace klotski
