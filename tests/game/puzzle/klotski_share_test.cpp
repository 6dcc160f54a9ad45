#include "game/puzzle/klotski_share.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/log.hpp"
#include "tests/game/puzzle/puzzle_test_boards.hpp"

namespace klotski {
namespace {

std::int64_t keyOf(const std::string& board, bool mirror = false) {
  return klotskiShare::gBoard2Key(klotskiShare::gEasyBoard(board), mirror);
}

TEST(KlotskiShare, WorkedExampleKeys) {
  EXPECT_EQ(keyOf("HAAIHAAIJBBKJNOKPQ@@"), 68698338561);
  EXPECT_EQ(keyOf("HAAIHAAIJBBKJNOKPQ@@", true), 68698337361);
  EXPECT_EQ(keyOf("IAAHIAAHKBBJKONJ@@QP"), 68698337361);
  EXPECT_EQ(keyOf("HAAIHAAIJBBKJNOKP@@Q"), 68698338321);
  EXPECT_EQ(keyOf("HAAIHAAIJBBKJNOKP@@Q", true), 68698338321);
}

TEST(KlotskiShare, KeyIgnoresWhichSameShapedBlockStandsWhere) {
  EXPECT_EQ(keyOf("HAAIHAAIJBBKJNOKP@@Q"), keyOf("KAAJKAAJICCHIQPHO@@N"));
  EXPECT_NE(keyOf("HAAIHAAIJBBKJNOKP@@Q"), keyOf("HAAIHAAIJBBKJNOK@P@Q"));
}

TEST(KlotskiShare, BoardWithoutGoalBlockHasGoalIndexMinusOne) {
  // Twenty cells of shape codes, goal index -1: code * 16 - 1.
  const std::string board = "NOPQ@@@@@@@@@@@@@@@@";
  std::int64_t code = 0;
  for (char c : board) code = code * 4 + (c == '@' ? 0 : 1);
  EXPECT_EQ(keyOf(board), code * 16 - 1);
  engine::LogCapture cap;
  EXPECT_EQ(klotskiShare::gBlockCheck(board).rc, 0);
}

TEST(KlotskiShare, MirrorKeyIsThePlainKeyOfTheMirroredBoard) {
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    std::string board = test::randomBoard(rng, 2 + i % 3, i % 10 != 0);
    ASSERT_EQ(keyOf(board, true), keyOf(test::mirrored(board))) << board;
  }
}

TEST(KlotskiShare, ValueFormIsCharacterCodeMinus63) {
  ValueBoard v = klotskiShare::gEasyBoard("HAAIHAAIJBBKJNOKP@@Q");
  EXPECT_EQ(v[0], 'H' - 63);
  EXPECT_EQ(v[1], klotskiShare::G_GOAL_BLOCK);
  EXPECT_EQ(v[17], klotskiShare::G_EMPTY_BLOCK);
  EXPECT_EQ(v[19], 'Q' - 63);
  EXPECT_EQ(klotskiShare::gRowMajorToIndex(2, 4), 18);
}

struct CheckCase {
  const char* board;
  int rc;
  int emptyCount;
  const char* message;  // expected error line, or nullptr for none
};

TEST(KlotskiShare, BoardCheckTable) {
  const CheckCase cases[] = {
      {"HAAIHAAIJBBKJNOKP@@Q", 0, 2, nullptr},
      {"HAAIHAAIJBBKJNOKP@@", 1, 0, "Wrong board size !"},
      {"HAAIHAAIJBBKJNOKP@@QR", 1, 0, "Wrong board size !"},
      {"", 1, 0, "Wrong board size !"},
      // "B" in column 3: its right half would be off the board.
      {"NOPBHAAIHAAIJQRKJ@@K", 1, 0, "Error: wrong block at [3,0]"},
      // "H" in the bottom row: its lower half would be below the board.
      {"NAAOPAAQRSTUVWXYZ[@H", 1, 1, "Error: wrong block at [3,4]"},
      // Two separate single blocks lettered "N": reported at the second one.
      {"NAAONAAPQRSTUVWX@@YZ", 2, 0, "Error: block duplicate at [0,1]"},
      // A 2x2 letter with a missing cell.
      {"@AA@@A@@@@@@@@@@@@@@", 1, 1, "Error: wrong block at [1,0]"},
      // Three empty cells: valid, with the warning.
      {"HAAIHAAIJBBKJNOK@@@Q", 0, 3, "Warning: too many empty block!"},
      // No goal block: still valid.
      {"NOPQRSTUVWXYZ[HI@@HI", 0, 2, nullptr},
      // Characters outside "@".."[" are wrong blocks, whatever they look like.
      {"HAAIHAAIJBBKJNOKP@0Q", 1, 1, "Error: wrong block at [2,4]"},
      {"?AAIHAAIJBBKJNOKP@@Q", 1, 0, "Error: wrong block at [0,0]"},
      {"HAAIHAAIJBBKJNOKP@@\\", 1, 2, "Error: wrong block at [3,4]"},
      {"HAAIHAAIJBBKJNOKP@@a", 1, 2, "Error: wrong block at [3,4]"},
      {"HAAIHAAIJBBKJNOKP@@\x80", 1, 2, "Error: wrong block at [3,4]"},
  };
  for (const CheckCase& c : cases) {
    engine::LogCapture cap;
    CheckResult r = klotskiShare::gBlockCheck(c.board);
    EXPECT_EQ(r.rc, c.rc) << c.board;
    EXPECT_EQ(r.emptyCount, c.emptyCount) << c.board;
    if (c.message) {
      ASSERT_FALSE(cap.errors().empty()) << c.board;
      EXPECT_EQ(cap.errors().front(), c.message) << c.board;
    } else {
      EXPECT_TRUE(cap.errors().empty()) << c.board;
    }
  }
}

TEST(KlotskiShare, CheckReportsOnlyTheFirstFailureAndStillWarnsOfEmpties) {
  engine::LogCapture cap;
  // Row 0 holds three empty cells before the broken "B" in row 1.
  CheckResult r = klotskiShare::gBlockCheck("@@@NPQRBHAAIHAAIJ@SK");
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.emptyCount, 3);
  ASSERT_EQ(cap.errors().size(), 2u);
  EXPECT_EQ(cap.errors()[0], "Error: wrong block at [3,1]");
  EXPECT_EQ(cap.errors()[1], "Warning: too many empty block!");
}

TEST(KlotskiShare, ALetterAgainAfterItsBlock) {
  engine::LogCapture cap;
  // "H" at (0,0)-(0,1) and a second "H" letter at (0,2): a duplicate of a 1x2 needs both cells.
  EXPECT_EQ(klotskiShare::gBlockCheck("HAAIHAAIHBBKJNOKP@@Q").rc, 1);
  EXPECT_EQ(klotskiShare::gBlockCheck("HAAIHAAIHBBKHNOKP@@Q").rc, 2);
}

}  // namespace
}  // namespace klotski
