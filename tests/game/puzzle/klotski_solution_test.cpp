#include "game/puzzle/klotski_solution.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "game/puzzle/klotski_puzzle.hpp"
#include "tests/game/puzzle/puzzle_test_boards.hpp"

namespace klotski {
namespace {

FindResult solve(const std::string& board, std::int32_t mode = klotskiSolution::RIGHT_ANGLE_TURN, bool mirror = true) {
  engine::LogCapture quiet;  // the board check's warnings
  klotskiSolution solver;
  solver.SKIP_MIRROR_STATE = mirror;
  solver.init(board, mode);
  return solver.find();
}

int moves(const FindResult& r) { return r.boardList ? static_cast<int>(r.boardList->size()) - 1 : -1; }

// The boards differ by one block moved: same shapes, and the cells that change form one
// block's area before and after.
bool oneBlockMoved(const std::string& a, const std::string& b) {
  std::string sa = test::shapeForm(a);
  std::string sb = test::shapeForm(b);
  char shape = 0;
  int left = 0;
  int arrived = 0;
  for (int i = 0; i < 20; ++i) {
    if (sa[static_cast<std::size_t>(i)] == sb[static_cast<std::size_t>(i)]) continue;
    char moved = sa[static_cast<std::size_t>(i)] != '0' ? sa[static_cast<std::size_t>(i)] : sb[static_cast<std::size_t>(i)];
    if (sa[static_cast<std::size_t>(i)] != '0' && sb[static_cast<std::size_t>(i)] != '0') return false;
    if (shape && moved != shape) return false;
    shape = moved;
    (sa[static_cast<std::size_t>(i)] != '0' ? left : arrived)++;
  }
  const int area = shape == '4' ? 4 : shape == '1' ? 1 : 2;
  return shape && left == arrived && left <= area &&
         std::count(sa.begin(), sa.end(), shape) == std::count(sb.begin(), sb.end(), shape);
}

TEST(KlotskiSolution, SolvedStartGivesItsOwnKey) {
  FindResult r = solve("NOPQHRSIH@@IJAAKJAAK");
  ASSERT_TRUE(r.boardList);
  ASSERT_EQ(r.boardList->size(), 1u);
  EXPECT_EQ(r.boardList->front(), klotskiShare::gBoard2Key(klotskiShare::gEasyBoard("NOPQHRSIH@@IJAAKJAAK"), false));
  EXPECT_EQ(r.exploreCount, 1);
}

TEST(KlotskiSolution, BoardFailingTheCheckIsNotSearched) {
  engine::LogCapture cap;
  klotskiSolution solver;
  solver.init("HAAIHAAIJBBKJNOKP@@", klotskiSolution::RIGHT_ANGLE_TURN);
  EXPECT_EQ(solver.wrongBoard, 1);
  FindResult r = solver.find();
  EXPECT_EQ(r.exploreCount, 0);
  EXPECT_EQ(r.elapsedTime, 0);
  EXPECT_FALSE(r.boardList);
  EXPECT_TRUE(cap.containsError("Wrong board size !"));
}

TEST(KlotskiSolution, ModeValuesAndCheckFigures) {
  engine::LogCapture cap;
  const std::pair<std::int32_t, klotskiSolution::MOVE_MODE> modes[] = {
      {3, klotskiSolution::ONE_CELL_ONLY}, {2, klotskiSolution::STRAIGHT},
      {1, klotskiSolution::RIGHT_ANGLE_TURN}, {0, klotskiSolution::RIGHT_ANGLE_TURN},
      {7, klotskiSolution::RIGHT_ANGLE_TURN}};
  for (auto [value, mode] : modes) {
    klotskiSolution solver;
    solver.init("HAAIHAAIJBBKJNOK@@@Q", value);
    EXPECT_EQ(solver.moveMode, mode) << value;
    EXPECT_EQ(solver.emptyCount, 3);
    EXPECT_EQ(solver.wrongBoard, 0);
  }
}

TEST(KlotskiSolution, BoardWithoutGoalBlockVisitsEveryReachableBoard) {
  // A lone single on an empty board: 20 places, 10 up to the mirror image. With 19 empty
  // cells a move may turn 19 times; the search must still end quickly.
  for (std::int32_t mode : {1, 2, 3}) {
    FindResult r = solve("N@@@@@@@@@@@@@@@@@@@", mode);
    EXPECT_FALSE(r.boardList) << mode;
    EXPECT_EQ(r.exploreCount, 10) << mode;
    EXPECT_EQ(solve("N@@@@@@@@@@@@@@@@@@@", mode, false).exploreCount, 20) << mode;
  }
}

TEST(KlotskiSolution, BoardOfTheGoalBlockAloneKeepsItsWholeAnswer) {
  // The 2x2 block in the top-left corner with nothing else has key 0, the mark of "no parent".
  ASSERT_EQ(klotskiShare::gBoard2Key(klotskiShare::gEasyBoard("AA@@AA@@@@@@@@@@@@@@"), false), 0);
  FindResult r = solve("AA@@AA@@@@@@@@@@@@@@");
  ASSERT_TRUE(r.boardList);
  EXPECT_EQ(r.boardList->front(), 0);
  EXPECT_EQ(klotskiPuzzle::key2Board(r.boardList->back()), "@@@@@@@@@@@@@AA@@AA@");
  EXPECT_EQ(moves(r), 1);  // one run with a turn: down three rows, right one column
  EXPECT_EQ(moves(solve("AA@@AA@@@@@@@@@@@@@@", klotskiSolution::STRAIGHT)), 2);
}

TEST(KlotskiSolution, StraightRunsAgainstOneCellMoves) {
  // Two empty cells one above the other over a single block (N at the bottom of column 2):
  // a straight run takes it up two cells in one move, clearing the goal block's way.
  const std::string board = "OPQRSTUVWX@YAA@ZAAN[";
  EXPECT_EQ(moves(solve(board, klotskiSolution::STRAIGHT)), 2);
  EXPECT_EQ(moves(solve(board, klotskiSolution::ONE_CELL_ONLY)), 3);
  EXPECT_EQ(moves(solve(board, klotskiSolution::RIGHT_ANGLE_TURN)), 2);
}

TEST(KlotskiSolution, RightAngleTurnAgainstStraightRuns) {
  // Two empty cells forming an L by a single block (N, one below it and one beside that):
  // with turns N reaches the end cell in one move.
  const std::string board = "PQRSTUVWXYZ[AANOAA@@";
  EXPECT_EQ(moves(solve(board, klotskiSolution::RIGHT_ANGLE_TURN)), 2);
  EXPECT_EQ(moves(solve(board, klotskiSolution::STRAIGHT)), 3);
  FindResult r = solve(board);
  ASSERT_TRUE(r.boardList);
  EXPECT_EQ(klotskiPuzzle::key2Board((*r.boardList)[1]), "NOPQRSTUVWXYAA@ZAA@[");
}

TEST(KlotskiSolution, ClassicLayoutsHaveTheirKnownMinimum) {
  std::ifstream in(std::string(KLOTSKI_SOURCE_DIR) + "/tests/game/puzzle/classic_layouts.tsv");
  ASSERT_TRUE(in) << "classic_layouts.tsv";
  std::string line;
  std::getline(in, line);  // header
  int count = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, layout, minimum;
    std::getline(fields, name, '\t');
    std::getline(fields, layout, '\t');
    std::getline(fields, minimum, '\t');
    FindResult r = solve(layout);
    EXPECT_EQ(moves(r), std::stoi(minimum)) << name << " " << layout;
    // The mirror image has a solution of the same length.
    EXPECT_EQ(moves(solve(test::mirrored(layout))), std::stoi(minimum)) << name;
    ++count;
  }
  EXPECT_GE(count, 30);
}

TEST(KlotskiSolution, HengDaoLiMaFigures) {
  FindResult r = solve("HAAIHAAIJBBKJNOKP@@Q");
  EXPECT_EQ(moves(r), 81);
  EXPECT_EQ(r.exploreCount, 12006);
  EXPECT_EQ(moves(solve("HAAIHAAIJBBKJNOKP@@Q", klotskiSolution::RIGHT_ANGLE_TURN, false)), 81);
  EXPECT_EQ(moves(solve("HNOPHIAAJIAAJBBQCC@@")), 138);
}

TEST(KlotskiSolution, MinimumAgreesWithAPlainReferenceSearch) {
  // Boards walked away from the goal, a few plain random ones, and positions 8 to 30 moves
  // before the goal on the answers of classic layouts. Turns are compared on boards with two
  // empty cells; straight runs and single cells also with three.
  std::vector<std::pair<std::string, std::int32_t>> boards;
  std::mt19937 rng(2026);
  for (int i = 0; i < 24; ++i) {
    const std::int32_t mode = 1 + i % 3;
    const int empties = mode == 1 ? 2 : 2 + (i / 3) % 2;
    boards.emplace_back(i % 4 == 0 ? test::randomBoard(rng, empties) : test::randomWalkBoard(rng, empties, 40 + 5 * i),
                        mode);
  }
  for (const char* layout : {"HAAIHAAIJBBKJNOKP@@Q", "NAAOPAAQHIJKHIJK@BB@", "HAANHAAOIBBJIK@JPK@Q", "BBCCHAAIHAAINDDOP@@Q"}) {
    FindResult r = solve(layout);
    ASSERT_TRUE(r.boardList);
    const auto& keys = *r.boardList;
    for (std::size_t back : {8u, 18u, 30u}) {
      const std::string board = klotskiPuzzle::key2Board(keys[keys.size() - 1 - back]);
      boards.emplace_back(board, static_cast<std::int32_t>(1 + back % 3));
    }
  }
  int compared = 0;
  int deep = 0;
  for (const auto& [board, mode] : boards) {
    FindResult r = solve(board, mode);
    if (r.exploreCount > 30000) continue;  // keep the reference quick
    const int expected = test::referenceMinimum(board, mode);
    ASSERT_NE(expected, -2) << board;
    EXPECT_EQ(moves(r), expected) << board << " mode " << mode;
    ++compared;
    if (expected >= 8) ++deep;
  }
  EXPECT_GE(compared, 30);
  EXPECT_GE(deep, 10);  // not only boards a move or two from the goal
}

TEST(KlotskiSolution, AnswerListsOfRandomBoards) {
  std::mt19937 rng(99);
  int solved = 0;
  for (int i = 0; i < 300; ++i) {
    const int empties = 2 + (i % 5 == 0 ? 1 : 0);
    std::string board = i % 20 == 0 ? test::randomBoard(rng, empties) : test::randomWalkBoard(rng, empties, 10 + i % 50);
    FindResult r = solve(board);
    FindResult m = solve(test::mirrored(board));
    ASSERT_EQ(moves(r), moves(m)) << board;
    if (!r.boardList) continue;
    ++solved;
    const auto& keys = *r.boardList;
    ASSERT_EQ(keys.front(), klotskiShare::gBoard2Key(klotskiShare::gEasyBoard(board), false)) << board;
    std::string last = klotskiPuzzle::key2Board(keys.back());
    ASSERT_TRUE(last[17] == 'A' && last[18] == 'A') << board;
    for (std::size_t k = 1; k < keys.size(); ++k) {
      ASSERT_TRUE(oneBlockMoved(klotskiPuzzle::key2Board(keys[k - 1]), klotskiPuzzle::key2Board(keys[k])))
          << board << " step " << k;
    }
  }
  EXPECT_GT(solved, 250);
}

TEST(KlotskiSolution, ExploreCountsTheNewBoardsOfOneExpansion) {
  engine::LogCapture quiet;
  const std::string board = "PQRSTUVWXYZ[AANOAA@@";
  klotskiSolution solver;
  solver.init(board, klotskiSolution::RIGHT_ANGLE_TURN);
  BoardObj start{klotskiShare::gEasyBoard(board), klotskiShare::gBoard2Key(klotskiShare::gEasyBoard(board), false)};
  // N down, N down and right, O down, O down and left; and "[" can slide into neither.
  EXPECT_EQ(solver.explore(start), 4);
  EXPECT_EQ(solver.explore(start), 0);  // all seen now
}

TEST(KlotskiSolution, SearchesOneAfterAnotherOnAThreadAgreeWithTheFirstSearchOfAThread) {
  // A thread reuses the working memory of its last search, whose boards must not count as
  // seen in the next. Searches of one board and of its neighbour meet each other's boards; the
  // sizes vary so that searches grow into slots and a queue left larger by the one before, and
  // outgrow what a thread keeps.
  struct Case {
    const char* board;
    bool mirror;
  };
  const Case cases[] = {
      {"@DDIBBQIPKCCJKHOJNH@", true},  // no goal block: all 50826 boards
      {"@DDIBBQIPKCCJKH@JNHO", true},  // the same, "O" moved down
      {"HNOPHIAAJIAAJBBQCC@@", true},  // 138 moves
      {"HAAIHAAIJBBKJNOKP@@Q", false},
      {"HAAIHAAIJBBKJNOKP@@Q", true},
      {"HNOIHPQIJBBKJRSKT@@U", true},  // no goal block, 103593 boards
      {"HNOIHPQIJBBKJRSKT@@U", false},
  };
  std::vector<FindResult> inTurn;
  for (const Case& c : cases) inTurn.push_back(solve(c.board, klotskiSolution::RIGHT_ANGLE_TURN, c.mirror));
  EXPECT_EQ(inTurn[0].exploreCount, 50826);
  EXPECT_EQ(inTurn[1].exploreCount, 50826);
  EXPECT_EQ(moves(inTurn[2]), 138);
  EXPECT_EQ(moves(inTurn[3]), 81);
  EXPECT_EQ(inTurn[4].exploreCount, 12006);
  EXPECT_EQ(inTurn[5].exploreCount, 103593);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    FindResult first;
    std::thread([&] { first = solve(cases[i].board, klotskiSolution::RIGHT_ANGLE_TURN, cases[i].mirror); }).join();
    EXPECT_EQ(inTurn[i].exploreCount, first.exploreCount) << cases[i].board;
    EXPECT_EQ(inTurn[i].boardList, first.boardList) << cases[i].board;
  }
}

}  // namespace
}  // namespace klotski
