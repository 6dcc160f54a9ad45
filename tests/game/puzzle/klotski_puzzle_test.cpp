#include "game/puzzle/klotski_puzzle.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/log.hpp"
#include "game/puzzle/klotski_share.hpp"
#include "tests/game/puzzle/puzzle_test_boards.hpp"

namespace klotski {
namespace {

std::int64_t keyOf(const std::string& board, bool mirror = false) {
  return klotskiShare::gBoard2Key(klotskiShare::gEasyBoard(board), mirror);
}

TEST(KlotskiPuzzle, DecodesTheWorkedMirrorKey) {
  EXPECT_EQ(klotskiPuzzle::key2Board(68698337361), "HAAIHAAIJBBKJNOK@@PQ");
  EXPECT_EQ(klotskiPuzzle::key2Board(68698338321), "HAAIHAAIJBBKJNOKP@@Q");
}

TEST(KlotskiPuzzle, LettersAreHandedOutInOrderOfFirstAppearance) {
  EXPECT_EQ(klotskiPuzzle::key2Board(keyOf("@@@@@AA@@AA@@@@@@@@Z")), "@@@@@AA@@AA@@@@@@@@N");
  EXPECT_EQ(klotskiPuzzle::key2Board(keyOf("@@@@@AA@@AA@M@@@MEE@")), "@@@@@AA@@AA@H@@@HBB@");
  EXPECT_EQ(klotskiPuzzle::key2Board(keyOf("@AA@@AAM@@@M@@EE@@@@")), "@AA@@AAH@@@H@@BB@@@@");
}

TEST(KlotskiPuzzle, KeyRoundTripOverRandomBoards) {
  std::mt19937 rng(11);
  for (int i = 0; i < 400; ++i) {
    const bool goal = i % 8 != 0;
    std::string board = test::randomBoard(rng, 2 + i % 4, goal);
    const std::int64_t key = keyOf(board);
    std::string decoded = klotskiPuzzle::key2Board(key);
    ASSERT_EQ(test::shapeForm(decoded), test::shapeForm(board)) << board;
    ASSERT_EQ(keyOf(decoded), key) << board;
    engine::LogCapture cap;
    ASSERT_EQ(klotskiShare::gBlockCheck(decoded).rc, 0) << decoded;
  }
}

TEST(KlotskiPuzzle, MadeUpKeysStayInsideTheBoard) {
  // Goal index 15 on a key that is not code * 16 - 1 of a real board, and shapes that run off
  // the right and bottom edges: the decoder must still return 20 cells.
  for (std::int64_t key : {std::int64_t{-1}, std::int64_t{15}, std::int64_t{0x7FFFFFFFFFFFFFFF}, std::int64_t{3},
                           (std::int64_t{0xAAAAAAAA} << 4) | 14, std::int64_t{0x2} << 4 | 11}) {
    engine::LogCapture cap;
    EXPECT_EQ(klotskiPuzzle::key2Board(key).size(), 20u) << key;
  }
}

TEST(KlotskiPuzzle, MoveBetweenTwoBoards) {
  SolveMoveInfo m = klotskiPuzzle::getMoveInfo("HAAIHAAIJBBKJNOKPQ@@", "HAAIHAAIJBBKJNOKP@Q@");
  EXPECT_EQ(m, (SolveMoveInfo{1, 4, 2, 4}));
  EXPECT_EQ(m.toString(), "srcX:1 srxY:4 dstX:2 dstY:4");
}

TEST(KlotskiPuzzle, MoveReportsTopLeftCellsNotFirstChangedCells) {
  // The 2x2 block moves down one row: the first changed cells are its old top row and its new
  // bottom row, the answer its old and new top-left cells.
  SolveMoveInfo down = klotskiPuzzle::getMoveInfo("NAAOPAAQR@@STUVWXYZ[", "N@@OPAAQRAASTUVWXYZ[");
  EXPECT_EQ(down, (SolveMoveInfo{1, 0, 1, 1}));
  // A horizontal block two cells to the left, letters differing between the boards as in
  // decoded boards.
  SolveMoveInfo left = klotskiPuzzle::getMoveInfo("HAAIHAAI@@BBJNOKP@@Q", "HAAIHAAICC@@JNOKP@@Q");
  EXPECT_EQ(left, (SolveMoveInfo{2, 2, 0, 2}));
  // A single's right-angle move: down one, right one.
  SolveMoveInfo turn = klotskiPuzzle::getMoveInfo("PQRSTUVWXYZ[AANOAA@@", "PQRSTUVWXYZ[AA@OAA@N");
  EXPECT_EQ(turn, (SolveMoveInfo{2, 3, 3, 4}));
}

TEST(KlotskiPuzzle, MoveOfBoardsThatDoNotDifferIsAllZero) {
  EXPECT_EQ(klotskiPuzzle::getMoveInfo("HAAIHAAIJBBKJNOKP@@Q", "HAAIHAAIJBBKJNOKP@@Q"), SolveMoveInfo{});
  EXPECT_EQ(klotskiPuzzle::getMoveInfo("HAAI", "HAAIHAAIJBBKJNOKP@@Q"), SolveMoveInfo{});
}

}  // namespace
}  // namespace klotski
