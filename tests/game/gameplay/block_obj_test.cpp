// The block's snapping table, its integer cell and the play field's shape classes.
#include "game/gameplay/block_obj.hpp"

#include <gtest/gtest.h>

#include "game/gameplay/playing_manager.hpp"

namespace klotski {
namespace {

TEST(SnapTable, NearestOfTheTwentyCellsFirstTriedOnATie) {
  struct Case {
    float x, y, sx, sy;
  };
  const Case cases[] = {
      {1.49f, 2.51f, 1, 3},  // nearest
      {0.5f, 0.0f, 0, 0},    // halfway in x: smaller x first
      {1.0f, 2.5f, 1, 2},    // halfway in y: smaller y first
      {1.5f, 2.5f, 1, 2},    // four-way tie: smallest x, then smallest y
      {2.97f, 0.02f, 3, 0},  // a block pressed against a neighbour
      {-0.4f, 5.6f, 0, 4},   // outside the board: the nearest corner cell
      {3.7f, -2.0f, 3, 0},
  };
  for (const Case& c : cases) {
    engine::Vec3 s = BlockObj::nearestSnapPoint(c.x, c.y);
    EXPECT_EQ(s.x, c.sx) << c.x << "," << c.y;
    EXPECT_EQ(s.y, c.sy) << c.x << "," << c.y;
    EXPECT_EQ(s.z, 0);
  }
}

TEST(SnapTable, IntegerCellRoundsHalfwayToEven) {
  struct Case {
    float v;
    int cell;
  };
  const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {0.5f, 0}, {1.5f, 2}, {2.49f, 2}, {2.51f, 3}, {-0.6f, -1}};
  for (const Case& c : cases) EXPECT_EQ(BlockObj::roundHalfEven(c.v), c.cell) << c.v;
}

TEST(PlayFieldShapes, ShapeClassOfSizeAndMainFlag) {
  EXPECT_EQ(PlayingManager::GetBlockType(1, 1, false), 0);
  EXPECT_EQ(PlayingManager::GetBlockType(2, 1, false), 1);
  EXPECT_EQ(PlayingManager::GetBlockType(1, 2, false), 2);
  EXPECT_EQ(PlayingManager::GetBlockType(2, 2, false), 3);
  EXPECT_EQ(PlayingManager::GetBlockType(1, 1, true), 3);  // the main flag wins
  EXPECT_EQ(PlayingManager::GetBlockType(3, 1, false), 0);
}

}  // namespace
}  // namespace klotski
