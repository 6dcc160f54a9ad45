// The recycling grid and the grid cell fitting on a canvas with a virtual clock: the items on view
// always stand for the entries of the cells they are in, however the view scrolls or changes size.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/grid_layout_group.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "game/ui/screens/grid_and_loop.hpp"
#include "game/ui/screens/grid_layout_group_support.hpp"

namespace klotski {
namespace {

struct GridFixture {
  engine::Scene scene;
  engine::testing::VirtualClock clock{scene};
  engine::GameObject* view = nullptr;
  engine::RectTransform* viewRect = nullptr;
  engine::ScrollRect* scroll = nullptr;
  GridAndLoop* grid = nullptr;
  std::map<const engine::GameObject*, int> filled;  // item → the entry it was last filled for
  int fills = 0;

  // A view of w × h units holding `items` item objects of cell × cell.
  GridFixture(int items, int columns, ArrangeType arrange, float w = 300, float h = 400, int cell = 100) {
    auto& root = scene.createObject("Canvas");
    root.addComponent<engine::Canvas>();
    view = &root.addChild("View");
    viewRect = &view->addComponent<engine::RectTransform>();
    viewRect->setFixed({0.5f, 0.5f}, {0.5f, 0.5f}, {w, h});
    auto& content = view->addChild("Content");
    content.addComponent<engine::RectTransform>();
    scroll = &view->addComponent<engine::ScrollRect>();
    scroll->content = content.getComponent<engine::RectTransform>();
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    for (int i = 0; i < items; ++i)
      content.addChild("Item" + std::to_string(i)).addComponent<engine::RectTransform>().sizeDelta = {float(cell),
                                                                                                      float(cell)};
    grid = &content.addComponent<GridAndLoop>();
    grid->cell_x = grid->cell_y = cell;
    grid->ConstraintCount = columns;
    grid->arrangeType = arrange;
    grid->onInitializeItem = [this](engine::GameObject& item, int, int dataIndex) {
      filled[&item] = dataIndex;
      ++fills;
    };
  }

  bool vertical() const { return grid->arrangeType == ArrangeType::Horizontal; }

  // Scrolls by `delta` units along the scroll axis (towards the end of the list when positive)
  // and lets the scroll view report the change.
  void scrollBy(float delta) {
    engine::Vec2 p = scroll->content->anchoredPosition();
    if (vertical()) p.y += delta;
    else p.x -= delta;
    scroll->content->setAnchoredPosition(p);
    clock.frames(1);
  }

  // Every cell that lies wholly on view has an active item filled for its entry, and every
  // active item shows the entry of the cell it stands in.
  void expectConsistent(const std::string& where) {
    const float c = float(grid->cell_y);
    std::set<int> shown;
    for (engine::GameObject* item : grid->mChild) {
      if (!item->activeSelf()) continue;
      const int atCell = grid->getRealIndex({item->localPosition().x, item->localPosition().y});
      ASSERT_TRUE(filled.count(item)) << where;
      EXPECT_EQ(filled[item], atCell) << where;
      EXPECT_GE(atCell, 0) << where;
      EXPECT_LT(atCell, grid->dataNum()) << where;
      shown.insert(atCell);
    }
    // The view in content units along the axis (growing down the list).
    const engine::Vec2 p = scroll->content->anchoredPosition();
    const float viewLen = vertical() ? viewRect->size().y : viewRect->size().x;
    const float nearEdge = vertical() ? p.y : -p.x;
    const int n = std::max(1, grid->ConstraintCount);
    const int firstLine = int(std::ceil(nearEdge / c - 1e-3f));
    const int lastLine = int(std::floor((nearEdge + viewLen) / c + 1e-3f)) - 1;
    for (int line = std::max(0, firstLine); line <= lastLine; ++line)
      for (int place = 0; place < n; ++place) {
        const int entry = line * n + place;
        if (entry >= grid->dataNum()) continue;
        EXPECT_TRUE(shown.count(entry)) << where << ": entry " << entry << " on view has no item";
      }
  }
};

TEST(GridAndLoop, TenThousandEntriesStayRightScrollingBothWaysJumpingAndResizing) {
  for (ArrangeType arrange : {ArrangeType::Horizontal, ArrangeType::Vertical}) {
    // 18 items: 6 lines of 3 cover a 400-unit view (4 lines) with a line to spare each side.
    GridFixture fx(18, 3, arrange, arrange == ArrangeType::Horizontal ? 300 : 400,
                   arrange == ArrangeType::Horizontal ? 400 : 300);
    fx.grid->dataNum(10000);
    fx.grid->RePosition();
    fx.expectConsistent("laid out");
    const std::string name = arrange == ArrangeType::Horizontal ? "rows " : "columns ";
    // Steps of every size below a cell, a cell, and beyond, down and back up.
    const float steps[] = {7, 33, 50, 99, 100, 101, 170, 240};
    for (int round = 0; round < 40; ++round) {
      fx.scrollBy(steps[round % 8]);
      fx.expectConsistent(name + "down " + std::to_string(round));
    }
    for (int round = 0; round < 30; ++round) {
      fx.scrollBy(-steps[(round * 3) % 8]);
      fx.expectConsistent(name + "up " + std::to_string(round));
    }
    // A jump far beyond the item block places every item afresh.
    fx.scrollBy(150000);
    fx.expectConsistent(name + "jump down");
    fx.scrollBy(-90000);
    fx.expectConsistent(name + "jump up");
    // The view shrinks and grows (within what the items cover), then scrolls on.
    fx.viewRect->sizeDelta = arrange == ArrangeType::Horizontal ? engine::Vec2{300, 250} : engine::Vec2{250, 300};
    fx.clock.frames(1);
    fx.expectConsistent(name + "smaller view");
    fx.viewRect->sizeDelta = arrange == ArrangeType::Horizontal ? engine::Vec2{300, 380} : engine::Vec2{380, 300};
    fx.clock.frames(1);
    fx.expectConsistent(name + "larger view");
    for (int round = 0; round < 10; ++round) {
      fx.scrollBy(round % 2 ? -130 : 210);
      fx.expectConsistent(name + "after resize " + std::to_string(round));
    }
    // The end of the list and the start.
    fx.grid->SetScrollRectPos(1);
    fx.clock.frames(1);
    fx.expectConsistent(name + "end");
    fx.grid->ResetPosition();
    fx.clock.frames(1);
    fx.expectConsistent(name + "start");
  }
}

TEST(GridAndLoop, AtTheEndOfTwentyFiveEntriesTheLastRowsShowFifteenToTwentyFour) {
  GridFixture fx(12, 3, ArrangeType::Horizontal, 300, 300);
  fx.grid->dataNum(25);
  fx.grid->RePosition();
  EXPECT_EQ(fx.grid->datarows, 9);
  EXPECT_EQ(fx.scroll->content->size().y, 900);
  fx.grid->SetScrollRectPos(1);
  fx.clock.frames(1);
  std::set<int> entries;
  int hidden = 0;
  for (engine::GameObject* item : fx.grid->mChild) {
    const int at = fx.grid->getRealIndex({item->localPosition().x, item->localPosition().y});
    if (item->activeSelf()) entries.insert(at);
    else {
      ++hidden;
      EXPECT_GE(at, 25);  // the cells past the last entry
    }
  }
  EXPECT_EQ(entries, (std::set<int>{15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
  EXPECT_EQ(hidden, 2);
}

TEST(GridAndLoop, NoEntriesHideEveryItemAndAConstraintBelowOneCountsAsOne) {
  GridFixture empty(6, 3, ArrangeType::Horizontal);
  empty.grid->dataNum(0);
  empty.grid->RePosition();
  for (engine::GameObject* item : empty.grid->mChild) EXPECT_FALSE(item->activeSelf());
  EXPECT_EQ(empty.scroll->content->size().y, 0);
  EXPECT_EQ(empty.fills, 0);

  GridFixture single(6, 0, ArrangeType::Horizontal);
  single.grid->dataNum(20);
  single.grid->RePosition();
  EXPECT_EQ(single.grid->ConstraintCount, 1);
  EXPECT_EQ(single.grid->datarows, 20);
  EXPECT_EQ(single.grid->Index2RealIndex(3), 3);
  EXPECT_EQ(single.scroll->content->size().x, 100);
}

TEST(GridAndLoop, SelectingAnEntryScrollsItOnView) {
  GridFixture fx(18, 3, ArrangeType::Horizontal);
  fx.grid->dataNum(3000);
  fx.grid->RePosition();
  fx.grid->SetSelectIndex(1500);  // row 500 of 1000
  fx.clock.frames(1);
  fx.expectConsistent("selected");
  bool found = false;
  for (engine::GameObject* item : fx.grid->mChild)
    if (item->activeSelf() && fx.filled[item] == 1500) found = true;
  EXPECT_TRUE(found);
  EXPECT_NEAR(fx.grid->easeValue(), 500.0f * 100 / (1000 * 100 - 400), 1e-4);

  // With the approach, the view moves over frames and arrives within the last step.
  fx.grid->EasyAnimation = true;
  fx.grid->EasySpeed = 2;
  fx.grid->SetSelectIndex(300);
  EXPECT_TRUE(fx.grid->canEase);
  EXPECT_TRUE(fx.clock.advanceUntil([&] { return !fx.grid->canEase; }, 10));
  fx.expectConsistent("approached");
  EXPECT_NEAR(1 - fx.scroll->verticalNormalizedPosition(), fx.grid->easeValue(), 0.005f);
}

TEST(GridLayoutGroupSupport, CellsFollowTheReferenceRectangleWhileTheWindowChanges) {
  engine::Scene scene;
  engine::testing::VirtualClock clock(scene);
  auto& root = scene.createObject("Canvas");
  auto& canvas = root.addComponent<engine::Canvas>();
  canvas.setScreenSize(1080, 1920);
  canvas.matchWidthOrHeight = 1;
  auto& watcher = root.addComponent<WindowSizeWatcher>();
  watcher.durationUpdate = 0.5f;
  auto& page = root.addChild("Page");
  page.addComponent<engine::RectTransform>().stretch();
  auto& grid = page.addComponent<engine::GridLayoutGroup>();
  grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 3;
  auto& ref = page.addChild("Reference");
  auto& rt = ref.addComponent<engine::RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1.0f / 3, 1.0f / 3};
  rt.sizeDelta = {0, 0};
  ref.setActive(false);
  auto& fit = page.addComponent<GridLayoutGroupSupport>();
  fit.rectDefault = &rt;
  clock.frames(2);  // fitted at the end of its first frame
  EXPECT_EQ(grid.cellSize, (engine::Vec2{360, 640}));

  // A wider window (the canvas keeps its height): the cells widen during the update period.
  canvas.setScreenSize(1440, 1920);
  clock.frames(1);
  EXPECT_EQ(grid.cellSize, (engine::Vec2{480, 640}));
  canvas.setScreenSize(1200, 1920);  // still changing within the period
  clock.frames(1);
  EXPECT_EQ(grid.cellSize, (engine::Vec2{400, 640}));
  // After the period the watcher stops updating: a grid changed by hand stays as it is.
  clock.advance(0.6);
  grid.cellSize = {1, 1};
  clock.frames(2);
  EXPECT_EQ(grid.cellSize, (engine::Vec2{1, 1}));
}

}  // namespace
}  // namespace klotski
