/*
 * Holds LayoutSpace to known move counts and to its own enumeration. One test turns the classic
 * boards into codes and compares their distances with the listed minimums; the other builds one
 * small shape set and walks its layouts. Board text is 20 cells, four to a row from the top, and a
 * distance is asked of a space built for that board's shapes.
 */
#include "apps/klotski-levels/layout_space.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

#include "apps/klotski-levels/pack_builder.hpp"

namespace klotski {
namespace {

TEST(LayoutSpace, DistancesAgreeWithTheTraditionalCounts) {
  std::string error;
  std::vector<ClassicLayout> classic =
      readClassicLayouts(std::string(KLOTSKI_SOURCE_DIR) + "/apps/klotski-levels/classic-layouts.tsv", &error);
  ASSERT_EQ(classic.size(), 37u) << error;
  EXPECT_EQ(error, "");
  std::map<std::tuple<int, int, int>, std::unique_ptr<LayoutSpace>> spaces;
  for (const ClassicLayout& c : classic) {
    LayoutSpace::Code code = LayoutSpace::codeOfBoard(c.board);
    ASSERT_NE(code, 0u) << c.name;
    EXPECT_EQ(LayoutSpace::boardText(code).size(), 20u);
    ShapeSet s = LayoutSpace::shapesOf(code);
    // Boards with equal counts of vertical, horizontal and single blocks share one space, built
    // when the first of them turns up.
    auto& space = spaces[{s.vertical, s.horizontal, s.single}];
    if (!space) space = std::make_unique<LayoutSpace>(s);
    EXPECT_EQ(space->distanceOf(code), c.minMoves) << c.name << " " << c.board;
    // The exit is the middle two columns of the bottom two rows, so mirroring a board leaves its
    // distance unchanged.
    EXPECT_EQ(space->distanceOf(LayoutSpace::mirror(code)), c.minMoves) << c.name;
  }
}

TEST(LayoutSpace, EnumeratesEveryLayoutOnceAndMeasuresFromTheExit) {
  // Main block, one vertical block, 12 singles: 2 empty cells.
  ShapeSet set{1, 0, 12};
  LayoutSpace space(set);
  ASSERT_FALSE(space.layouts().empty());
  EXPECT_TRUE(std::is_sorted(space.layouts().begin(), space.layouts().end()));
  // Relies on the sorted order checked above: equal codes would then be neighbours.
  EXPECT_EQ(std::adjacent_find(space.layouts().begin(), space.layouts().end()), space.layouts().end());
  for (LayoutSpace::Code c : space.layouts()) {
    std::string board = LayoutSpace::boardText(c);
    EXPECT_EQ(LayoutSpace::codeOfBoard(board), c);
    ShapeSet back = LayoutSpace::shapesOf(c);
    ASSERT_EQ(back.vertical, 1);
    ASSERT_EQ(back.single, 12);
    EXPECT_EQ(LayoutSpace::mirror(LayoutSpace::mirror(c)), c);
  }
  EXPECT_EQ(space.distanceOf(LayoutSpace::codeOfBoard("NOPQRSTUHVW@HAAXYAA@")), 0);  // at the exit
  EXPECT_EQ(space.distanceOf(LayoutSpace::codeOfBoard("NOPQRSTUHVWXH@AAY@AA")), 1);  // one cell to the left
  EXPECT_EQ(space.distanceOf(LayoutSpace::codeOfBoard("NOPQRSTUHVWXH@AAY@A@")), LayoutSpace::kUnsolvable);  // not a layout: the main block is broken
}

}  // namespace
}  // namespace klotski
