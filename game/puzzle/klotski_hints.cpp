/*
 * Turns the play field into a solver board and the solver's answer into hint steps that name level
 * blocks. A board is a string of cells, row by row from the top, while the play field counts rows
 * from the bottom, so both the drawing and the hints flip the vertical direction. The solver
 * answers with a list of position keys; each neighbouring pair gives one move, which is replayed
 * on the lettered board to learn which block stands at the source. Letters lead to block indices
 * through a map keyed by their distance from G_VOID_CHAR, and both sides must use that same
 * offset.
 */
#include "game/puzzle/klotski_hints.hpp"

#include "engine/core/log.hpp"
#include "game/puzzle/klotski_puzzle.hpp"
#include "game/puzzle/klotski_share.hpp"
#include "game/puzzle/klotski_solution.hpp"

namespace klotski {

namespace {

constexpr int kCols = klotskiShare::G_BOARD_X;
constexpr int kCells = klotskiShare::G_BOARD_SIZE;

// Cells outside the board are dropped silently, so a block reaching past the top or bottom is
// drawn only in part.
void putCell(std::string& board, int cell, char letter) {
  if (cell >= 0 && cell < kCells) board[static_cast<std::size_t>(cell)] = letter;
}

// Writes (or clears, with "@") the cells of a block of the given shape whose top-left cell is
// (x, y), rows counted downwards.
void fillBlock(std::string& board, int shape, int x, int y, char letter) {
  const auto& size = klotskiShare::gBlockStyle[static_cast<std::size_t>(shape)];
  for (int l = 0; l < size[1]; ++l) {
    for (int m = 0; m < size[0]; ++m) {
      // Without this test a wide block at the right edge would wrap into the first column of the
      // next row; putCell checks only the whole index.
      if (x + m < kCols) putCell(board, x + m + kCols * (y + l), letter);
    }
  }
}

}  // namespace

std::string klotskiHints::hintsJson(const std::vector<HintInfor>& hints) {
  std::string text = "{\"private_ad\":[";
  for (std::size_t i = 0; i < hints.size(); ++i) {
    if (i) text += ',';
    text += "{\"blockIndex\":" + std::to_string(hints[i].blockIndex) +
            ",\"numberMoveRow\":" + std::to_string(hints[i].numberMoveRow) +
            ",\"numberMoveCol\":" + std::to_string(hints[i].numberMoveCol) + "}";
  }
  return text + "]}";
}

std::string klotskiHints::showBoard(std::string_view charBoard) {
  std::string text;
  text.reserve(charBoard.size() + charBoard.size() / 4);
  for (std::size_t i = 0; i < charBoard.size(); ++i) {
    if (i != 0 && i % kCols == 0) text += '\n';
    text += charBoard[i];
  }
  return text;
}

// startBoard is in and out: after success it holds the position behind the last step, and with no
// answer it stays as given.
std::vector<HintInfor> klotskiHints::getHintList(std::string& startBoard, const BlockIndexMap& blockValueBlockIndexDic) {
  klotskiSolution solver;
  solver.init(startBoard, klotskiSolution::RIGHT_ANGLE_TURN);
  FindResult findResult = solver.find();
  const std::size_t n = findResult.boardList ? findResult.boardList->size() : 0;
  engine::log::debug("findResult.elapsedTime:" + std::to_string(findResult.elapsedTime));
  engine::log::debug("findResult.exploreCount:" + std::to_string(findResult.exploreCount));
  engine::log::debug("findResult.boardList.Count:" + std::to_string(n));
  engine::log::debug("getHintList-->startBoard:\n" + showBoard(startBoard));

  if (n == 0) return {};
  return stepsOfAnswer(startBoard, *findResult.boardList, blockValueBlockIndexDic);
}

// Needs startBoard to show the position of keys[0], since letters are read from it at the cells
// each move names. N keys give N - 1 hints, so a single key gives none.
std::vector<HintInfor> klotskiHints::stepsOfAnswer(std::string& startBoard, const std::vector<std::int64_t>& keys,
                                                   const BlockIndexMap& blockValueBlockIndexDic) {
  std::vector<HintInfor> hints;
  // Also guards the reserve below, where size() - 1 of an empty list would wrap to a huge number.
  if (keys.empty() || startBoard.size() != static_cast<std::size_t>(kCells)) return hints;
  const std::string original = startBoard;
  hints.reserve(keys.size() - 1);
  for (std::size_t i = 1; i < keys.size(); ++i) {
    SolveMoveInfo move =
        klotskiPuzzle::getMoveInfo(klotskiPuzzle::key2Board(keys[i - 1]), klotskiPuzzle::key2Board(keys[i]));
    const char letter = startBoard[static_cast<std::size_t>(move.srcX + kCols * move.srcY)];
    const char destination = startBoard[static_cast<std::size_t>(move.dstX + kCols * move.dstY)];
    engine::log::debug("begin-->" + std::to_string(i) + ":\n" + showBoard(startBoard));
    engine::log::debug(std::string("srcBlock:") + letter + " descBlock:" + destination + "-->moveInfo:" + move.toString());

    // Same key as formBlockIndexMap builds: with "?" as the void letter, 'A' is 65 - 63 = 2.
    auto index = blockValueBlockIndexDic.find(static_cast<unsigned char>(letter) - klotskiShare::G_VOID_CHAR);
    if (index == blockValueBlockIndexDic.end()) {
      // A step that names no level block cannot be shown; the caller falls back to its own step.
      engine::log::error(std::string("getHintList(): no level block for letter ") + letter);
      // Earlier steps have already altered the board, so it is put back and their hints dropped:
      // the caller gets a whole answer or none.
      startBoard = original;
      return {};
    }
    // Board rows grow downwards but a hint's rows are positive upwards, hence source minus
    // destination: from row 3 to row 2 gives 1. Columns run the same way in both.
    hints.push_back(HintInfor{index->second, move.srcY - move.dstY, move.dstX - move.srcX});

    const int shape = klotskiShare::shapeOfChar(letter);
    if (shape < 0) {
      engine::log::error("key2Board(): design error !");
    } else if (shape > 0) {
      // Clear first, then draw: the old and new places can overlap. A block two cells high moving
      // from row 0 to row 1 shares row 1, which clearing last would erase.
      fillBlock(startBoard, shape, move.srcX, move.srcY, klotskiShare::G_EMPTY_CHAR);
      fillBlock(startBoard, shape, move.dstX, move.dstY, letter);
    }
    engine::log::debug("end-->" + std::to_string(i) + ":\n" + showBoard(startBoard));
  }
  engine::log::debug("jsonHitblocks:" + hintsJson(hints));
  return hints;
}

std::string klotskiHints::formStartBoard(std::span<const HintFieldBlock> blocks) {
  std::string board = boardOfField(blocks);
  engine::log::debug("HintGame-->startBoard:\n" + showBoard(board));
  return board;
}

std::string klotskiHints::boardOfField(std::span<const HintFieldBlock> blocks) {
  std::string board(kCells, klotskiShare::G_EMPTY_CHAR);
  for (const HintFieldBlock& block : blocks) {
    // Letters beyond ASCII become "?", which the board check rejects, rather than being cut
    // down to some other letter.
    const char letter = block.charName < 0x80 ? static_cast<char>(block.charName) : klotskiShare::G_VOID_CHAR;
    // Field y counts up from the bottom, so y 0 is board row 4 and y 4 is row 0. The block's
    // position is its bottom-left cell, which is why the tall shapes below subtract kCols to reach
    // the row above, whereas fillBlock starts at the top-left.
    const int base = block.x + kCols * (4 - block.y);
    switch (block.blockStyle) {
      case 0:
        break;
      case 1:
        putCell(board, base, letter);
        break;
      case 2:
        putCell(board, base, letter);
        putCell(board, base + 1, letter);
        break;
      case 3:
        putCell(board, base, letter);
        putCell(board, base - kCols, letter);
        break;
      case 4:
        putCell(board, base, letter);
        putCell(board, base + 1, letter);
        putCell(board, base - kCols, letter);
        putCell(board, base - kCols + 1, letter);
        break;
      default:
        engine::log::error("key2Board(): design error !");
        break;
    }
  }
  return board;
}

klotskiHints::BlockIndexMap klotskiHints::formBlockIndexMap(std::span<const char16_t> levelLetters) {
  BlockIndexMap map;
  // A letter's place in the list is its block index, so the list must be in level block order; a
  // repeated letter keeps its last index.
  for (std::size_t i = 0; i < levelLetters.size(); ++i) {
    map[static_cast<std::int32_t>(levelLetters[i]) - klotskiShare::G_VOID_CHAR] = static_cast<std::int32_t>(i);
  }
  return map;
}

std::vector<HintInfor> klotskiHints::getFieldHintList(std::span<const HintFieldBlock> blocks,
                                                      std::span<const char16_t> levelLetters) {
  // A local copy, because the replay in getHintList moves blocks on it; the caller's field is
  // untouched.
  std::string board = formStartBoard(blocks);
  return getHintList(board, formBlockIndexMap(levelLetters));
}

}  // namespace klotski
