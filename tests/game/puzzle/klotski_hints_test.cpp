/*
 * Checks the planner that turns a puzzle board into hint steps, mainly by playing its steps back.
 * A board is a string of 20 cells, four to a row from the top, with '@' for an empty cell and one
 * letter per block. Steps name blocks by their index in the level's letter list, so each test
 * builds that list from the starting board before planning. The played positions are compared with
 * the solver's own answer where it is at hand, and the main block A must end at the bottom centre.
 */
#include "game/puzzle/klotski_hints.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/log.hpp"
#include "game/puzzle/klotski_puzzle.hpp"
#include "game/puzzle/klotski_share.hpp"
#include "game/puzzle/klotski_solution.hpp"
#include "tests/game/puzzle/puzzle_test_boards.hpp"

namespace klotski {
namespace {

// Level block list of a board: the letters in reading order, main block first.
std::u16string lettersOf(const std::string& board) {
  // A takes index 0 and the other letters follow as first met. For "PQRSTUVWXYZ[AANOAA@@" P to [
  // get 1 to 12, N gets 13 and O 14.
  std::u16string letters = board.find('A') != std::string::npos ? u"A" : u"";
  for (char c : board) {
    if (c != '@' && c != 'A' && letters.find(static_cast<char16_t>(c)) == std::u16string::npos) letters += static_cast<char16_t>(c);
  }
  return letters;
}

// The board is passed by reference because the planner writes to it: it holds the solved position
// afterwards, or stays as it was when there are no steps. The index map is built from the board
// before that happens.
std::vector<HintInfor> hintsOf(std::string& board) {
  return klotskiHints::getHintList(board, klotskiHints::formBlockIndexMap(lettersOf(board)));
}

// Plays the steps on the board the way the play field does: the named block moves by the
// step's columns and rows (rows upwards). Fails on a step that names an empty place or moves
// a block onto another one.
testing::AssertionResult playSteps(std::string board, const std::u16string& letters, const std::vector<HintInfor>& steps,
                                   const std::vector<std::int64_t>* keys = nullptr, bool* lettersDiffered = nullptr) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const HintInfor& s = steps[i];
    if (s.blockIndex < 0 || static_cast<std::size_t>(s.blockIndex) >= letters.size()) {
      return testing::AssertionFailure() << "step " << i << " names block " << s.blockIndex;
    }
    const char letter = static_cast<char>(letters[static_cast<std::size_t>(s.blockIndex)]);
    // The block is lifted off the copy first, so it may land on cells it covered itself, as a wide
    // block does when it moves by one column.
    std::string next = board;
    std::vector<int> cells;
    for (int c = 0; c < 20; ++c) {
      if (board[static_cast<std::size_t>(c)] == letter) {
        cells.push_back(c);
        next[static_cast<std::size_t>(c)] = '@';
      }
    }
    if (cells.empty()) return testing::AssertionFailure() << "step " << i << ": no block " << letter;
    for (int c : cells) {
      const int x = c % 4 + s.numberMoveCol;
      // Steps count rows upwards while cells are numbered downwards, hence the minus. A single at
      // cell 14 (column 2, row 3) moving by column 1 and row -1 lands on column 3, row 4, which is
      // cell 19.
      const int y = c / 4 - s.numberMoveRow;
      // Only the landing cells are looked at, so a step that turns a corner is played as one move.
      if (x < 0 || x > 3 || y < 0 || y > 4 || next[static_cast<std::size_t>(x + 4 * y)] != '@') {
        return testing::AssertionFailure() << "step " << i << " moves " << letter << " onto a block";
      }
      next[static_cast<std::size_t>(x + 4 * y)] = letter;
    }
    board = next;
    if (keys) {
      // The first key is the starting position, so the board after step i belongs to key i + 1.
      const std::string decoded = klotskiPuzzle::key2Board((*keys)[i + 1]);
      // Blocks of the same shape may carry swapped letters in the solver's boards, so only the
      // shapes are compared; a difference in letters is reported to the caller and is no failure.
      if (test::shapeForm(decoded) != test::shapeForm(board)) return testing::AssertionFailure() << "step " << i << " off the answer";
      if (lettersDiffered && decoded != board) *lettersDiffered = true;
    }
  }
  // Cells 17 and 18 are the two middle cells of the bottom row, where the lower edge of A has to
  // arrive.
  if (board[17] != 'A' || board[18] != 'A') return testing::AssertionFailure() << "not solved: " << board;
  return testing::AssertionSuccess();
}

TEST(KlotskiHints, SingleTurningDownAndRightIsOneStep) {
  std::string board = "PQRSTUVWXYZ[AANOAA@@";
  const std::u16string letters = lettersOf(board);  // A P Q ... N O
  std::vector<HintInfor> hints = hintsOf(board);
  // N leaves cell 14 for the corner at 19 in one turning step. That frees cells 14 and 18, and A
  // moves one column to the right.
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(letters[static_cast<std::size_t>(hints[0].blockIndex)], u'N');
  EXPECT_EQ(hints[0].numberMoveCol, 1);
  EXPECT_EQ(hints[0].numberMoveRow, -1);
  EXPECT_EQ(hints[1], (HintInfor{0, 0, 1}));
  EXPECT_EQ(board, "PQRSTUVWXYZ[@AAO@AAN");  // the planner leaves the solved position
}

TEST(KlotskiHints, VerticalBlockUpTwoCellsInOneStraightStep) {
  std::string board = "NOPQRS@TUV@WAAHXAAHY";
  const std::u16string letters = lettersOf(board);
  std::vector<HintInfor> hints = hintsOf(board);
  // H stands on cells 14 and 18 with cells 6 and 10 free above it. Two rows up clears the column,
  // and the second step brings A over.
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(letters[static_cast<std::size_t>(hints[0].blockIndex)], u'H');
  EXPECT_EQ(hints[0].numberMoveRow, 2);
  EXPECT_EQ(hints[0].numberMoveCol, 0);
}

TEST(KlotskiHints, StepsNameTheBlocksThatReallyMove) {
  // The classic layouts swap same-shaped blocks along their solutions, so decoded boards carry
  // other letters than the real board; every step must still move the real block.
  for (const std::string start : {"HAAIHAAIJBBKJNOKP@@Q", "NAAOPAAQHIJKHIJK@BB@", "HNOPHIAAJIAAJBBQCC@@"}) {
    engine::LogCapture quiet;
    std::string board = start;
    const std::u16string letters = lettersOf(start);
    klotskiSolution solver;
    // The solver has to count turns as the planner does, or its list of positions would not match
    // the steps one to one.
    solver.init(start, klotskiSolution::RIGHT_ANGLE_TURN);
    FindResult r = solver.find();
    ASSERT_TRUE(r.boardList);
    std::vector<HintInfor> hints = hintsOf(board);
    // The answer also holds the starting position, so it is one longer than the list of steps.
    ASSERT_EQ(hints.size() + 1, r.boardList->size()) << start;
    bool lettersDiffered = false;
    EXPECT_TRUE(playSteps(start, letters, hints, &*r.boardList, &lettersDiffered)) << start;
    // Makes sure that each layout really contains such a swap; without one the comparison above
    // would prove nothing about it.
    EXPECT_TRUE(lettersDiffered) << start;
  }
}

TEST(KlotskiHints, StepsOfRandomBoardsPlayToTheGoal) {
  // The fixed seed gives the same boards on every run.
  std::mt19937 rng(5);
  int played = 0;
  for (int i = 0; i < 60; ++i) {
    engine::LogCapture quiet;
    const std::string start = test::randomWalkBoard(rng, 2, 10 + i);
    std::string board = start;
    std::vector<HintInfor> hints = hintsOf(board);
    if (hints.empty()) continue;
    ASSERT_TRUE(playSteps(start, lettersOf(start), hints)) << start;
    ++played;
  }
  // Boards without steps are skipped above, so this bound keeps the test from passing with hardly
  // anything played.
  EXPECT_GT(played, 50);
}

TEST(KlotskiHints, NoStepsForSolvedFailingOrUnsolvableBoards) {
  // In turn: A already on the goal, a board of 19 cells instead of 20, and a board without a main
  // block.
  for (const std::string start : {"NOPQHRSIH@@IJAAKJAAK", "HAAIHAAIJBBKJNOKP@@", "NOPQRSTUVWXYZ[HI@@HI"}) {
    engine::LogCapture quiet;
    std::string board = start;
    EXPECT_TRUE(hintsOf(board).empty()) << start;
    EXPECT_EQ(board, start);
  }
}

TEST(KlotskiHints, LetterMissingFromTheIndexMapGivesNoSteps) {
  engine::LogCapture cap;
  std::string board = "PQRSTUVWXYZ[AANOAA@@";
  // The letter list leaves out N, which the first step has to move. The plan is then dropped as a
  // whole and the board is not changed.
  std::vector<HintInfor> hints = klotskiHints::getHintList(board, klotskiHints::formBlockIndexMap(u"APQRSTUVWXYZ[O"));
  EXPECT_TRUE(hints.empty());
  EXPECT_EQ(board, "PQRSTUVWXYZ[AANOAA@@");
  EXPECT_TRUE(cap.containsError("getHintList(): no level block for letter N"));
}

TEST(KlotskiHints, DebugLines) {
  engine::LogCapture cap;
  std::string board = "PQRSTUVWXYZ[AANOAA@@";
  hintsOf(board);
  const std::vector<std::string> lines = cap.debugs();
  auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
  EXPECT_TRUE(has("findResult.elapsedTime:0"));
  // Three positions: the start and one after each of the two steps.
  EXPECT_TRUE(has("findResult.boardList.Count:3"));
  EXPECT_TRUE(has("getHintList-->startBoard:\nPQRS\nTUVW\nXYZ[\nAANO\nAA@@"));
  EXPECT_TRUE(has("begin-->1:\nPQRS\nTUVW\nXYZ[\nAANO\nAA@@"));
  // These coordinates count rows downwards, so y goes from 3 to 4 here while the same step is
  // listed with numberMoveRow -1 in the JSON line.
  EXPECT_TRUE(has("srcBlock:N descBlock:@-->moveInfo:srcX:2 srxY:3 dstX:3 dstY:4"));
  EXPECT_TRUE(has("end-->1:\nPQRS\nTUVW\nXYZ[\nAA@O\nAA@N"));
  // The target cell is also A because a two by two block moving one column overlaps its old place.
  EXPECT_TRUE(has("srcBlock:A descBlock:A-->moveInfo:srcX:0 srxY:3 dstX:1 dstY:3"));
  EXPECT_TRUE(has("jsonHitblocks:{\"private_ad\":[{\"blockIndex\":13,\"numberMoveRow\":-1,\"numberMoveCol\":1},"
                  "{\"blockIndex\":0,\"numberMoveRow\":0,\"numberMoveCol\":1}]}"));
  bool explored = false;
  // Only the start of the line is compared, so the test does not depend on how many positions the
  // search visits.
  for (const auto& l : lines) explored = explored || l.rfind("findResult.exploreCount:", 0) == 0;
  EXPECT_TRUE(explored);
}

TEST(KlotskiHints, SolvedStartStillLogsItsEmptyStepList) {
  engine::LogCapture cap;
  std::string board = "NOPQHRSIH@@IJAAKJAAK";
  EXPECT_TRUE(hintsOf(board).empty());
  const std::vector<std::string> lines = cap.debugs();
  // A solved start counts as a list of one position, which leaves no step to write.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "findResult.boardList.Count:1"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "jsonHitblocks:{\"private_ad\":[]}"), lines.end());
}

TEST(KlotskiHints, ShowBoard) {
  EXPECT_EQ(klotskiHints::showBoard("HAAIHAAIJBBKJNOKP@@Q"), "HAAI\nHAAI\nJBBK\nJNOK\nP@@Q");
  // The line break stands between rows only, and an incomplete last row is kept.
  EXPECT_EQ(klotskiHints::showBoard("ABCDE"), "ABCD\nE");
  EXPECT_EQ(klotskiHints::showBoard(""), "");
}

// An entry is column, row, shape and letter. Shape 1 is a single cell, 2 lies across two columns,
// 3 stands over two rows and 4 is two by two. Row r from the bottom is board row 4 - r, so A at
// column 1, row 3 covers cells 1, 2, 5 and 6.
TEST(KlotskiHints, FormsTheBoardFromFieldBlocks) {
  // The classic opening as the play field holds it: lower-left cells, rows counted upwards.
  const HintFieldBlock field[] = {
      {1, 3, 4, u'A'}, {0, 3, 3, u'H'}, {3, 3, 3, u'I'}, {0, 1, 3, u'J'}, {1, 2, 2, u'B'}, {3, 1, 3, u'K'},
      {1, 1, 1, u'N'}, {2, 1, 1, u'O'}, {0, 0, 1, u'P'}, {3, 0, 1, u'Q'}};
  engine::LogCapture cap;
  EXPECT_EQ(klotskiHints::formStartBoard(field), "HAAIHAAIJBBKJNOKP@@Q");
  EXPECT_TRUE(cap.contains(engine::LogLevel::Debug, "HintGame-->startBoard:\nHAAI\nHAAI\nJBBK\nJNOK\nP@@Q"));

  const std::u16string levelLetters = u"AHIJBKNOPQ";
  std::vector<HintInfor> hints = klotskiHints::getFieldHintList(field, levelLetters);
  // 81 is the well-known shortest solution of this opening when a turn counts as one move.
  EXPECT_EQ(hints.size(), 81u);
  EXPECT_TRUE(playSteps("HAAIHAAIJBBKJNOKP@@Q", levelLetters, hints));
}

TEST(KlotskiHints, FieldBlocksWithBadShapesOrPlaces) {
  engine::LogCapture cap;
  const HintFieldBlock field[] = {
      {0, 0, 5, u'N'},        // no such shape: skipped
      {1, 0, 0, u'O'},        // shape 0: nothing written
      {0, 5, 1, u'P'},        // above the board: not written
      {2, 2, 1, u'\u0141'},   // a letter beyond the alphabet becomes "?", never cut down to "A"
      {3, 0, 1, u'Q'}};
  const std::string board = klotskiHints::formStartBoard(field);
  // Two of the five entries leave a mark: column 2, row 2 is cell 10 with the "?", and column 3,
  // row 0 is cell 19 with Q.
  EXPECT_EQ(board, "@@@@@@@@@@?@@@@@@@@Q");
  EXPECT_TRUE(cap.containsError("key2Board(): design error !"));
  EXPECT_EQ(klotskiShare::gBlockCheck(board).rc, 1);
}

}  // namespace
}  // namespace klotski
