// Where a block can go in one move, and the way there: the rule the tap and keyboard aids share
// with dragging.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "game/gameplay/field_moves.hpp"
#include "game/levels/level_text.hpp"

namespace klotski {
namespace {

// The blocks of a 20-character board (top row first) in the level's order, cells y upwards.
std::vector<FieldRect> rectsOf(std::string_view board) {
  std::vector<FieldRect> out;
  for (const BlockInfor& b : levelDataOfBoard(board, "", 0).blockInfors) out.push_back({b.x, b.y, b.width, b.height});
  return out;
}

using Cells = std::vector<FieldCell>;

TEST(FieldMoves, ReachableCellsAreWhatADragCanReachAroundCorners) {
  const struct {
    const char* what;
    std::string_view board;
    std::size_t block;
    Cells cells;
  } cases[] = {
      // The classic opening: the soldier at (0, 0) slides one or two cells right.
      {"along a row", "HAAIHAAIJBBKJNOKP@@Q", 8, {{1, 0}, {2, 0}}},
      // The soldier at (1, 1) goes down, and down and right round the corner, in one move.
      {"round a corner", "HAAIHAAIJBBKJNOKP@@Q", 6, {{1, 0}, {2, 0}}},
      // The lying general under two free cells side by side rises into them; the standing one
      // beside them cannot go sideways into a gap one cell high.
      {"up into a gap as wide", "HAAIHAAIJ@@KJBBKNOPQ", 5, {{1, 2}}},
      {"sideways into a gap too low", "HAAIHAAIJ@@KJBBKNOPQ", 4, {}},
      {"boxed in", "HAAIHAAIJBBKJNOKP@@Q", 1, {}},
      // The main block on an open board: nearest first, then from the bottom row up; where a
      // soldier stands in a corner it cannot go.
      {"nearest first", "N@@O@AA@@AA@@@@@P@@@", 0, {{1, 1}, {0, 2}, {2, 2}, {1, 3}, {1, 0}, {0, 1}, {2, 1}, {2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(reachableCells(rectsOf(c.board), c.block), c.cells);
  }
}

TEST(FieldMoves, TheWayThereIsShortestWithTheFewestTurns) {
  const std::vector<FieldRect> classic = rectsOf("HAAIHAAIJBBKJNOKP@@Q");
  EXPECT_EQ(pathTo(classic, 6, {2, 0}), (Cells{{1, 0}, {2, 0}}));
  EXPECT_EQ(pathTo(classic, 8, {2, 0}), (Cells{{2, 0}}));  // one straight run
  // Across an open board: four steps, right along the bottom then up (one turn), not a staircase.
  const std::vector<FieldRect> open = rectsOf("N@@O@AA@@AA@@@@@P@@@");
  EXPECT_EQ(pathTo(open, 3, {3, 1}), (Cells{{3, 0}, {3, 1}}));
  EXPECT_EQ(pathTo(open, 3, {0, 3}), (Cells{{0, 3}}));
  // Where the first way found turns twice (down, left round a soldier, down) one turning once is
  // taken: down two, then left two.
  const std::vector<FieldRect> soldiers = {{1, 4}, {2, 4}, {3, 4}, {0, 1}, {0, 0}, {3, 0}};
  EXPECT_EQ(pathTo(soldiers, 1, {0, 2}), (Cells{{2, 2}, {0, 2}}));
  // Nowhere to go: its own cell, a taken cell, off the board.
  EXPECT_TRUE(pathTo(classic, 8, {0, 0}).empty());
  EXPECT_TRUE(pathTo(classic, 8, {3, 0}).empty());
  EXPECT_TRUE(pathTo(classic, 8, {-1, 0}).empty());
  EXPECT_FALSE(fitsAt(classic, 0, {1, 0}));  // the main block there would stand on soldiers
  EXPECT_FALSE(fitsAt(classic, 8, {3, 5}));
  EXPECT_TRUE(fitsAt(classic, 8, {1, 0}));
}

}  // namespace
}  // namespace klotski
