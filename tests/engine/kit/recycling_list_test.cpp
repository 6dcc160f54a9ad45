#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/kit/recycling_list.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/ui_text.hpp"
#include "tests/engine/widgets/widget_fixture.hpp"

namespace engine {
namespace {

using testing::WidgetScene;

// A list view 1000 high (canvas y 460..1460) with rows of 100 and a spacing of 10.
class RecyclingListTest : public ::testing::Test {
 protected:
  WidgetScene ui;
  GameObject& view = ui.box(ui.root(), "List", {0.5f, 0.5f}, {800, 1000});
  RecyclingList& list = [this]() -> RecyclingList& {
    view.addComponent<RectMask>();
    GameObject& content = view.addChild("Content");
    content.addComponent<RectTransform>();
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.content = content.getComponent<RectTransform>();
    auto& l = view.addComponent<RecyclingList>();
    l.AddTemplate("row", Template{"Row", [](GameObject& root) {
                                    root.addComponent<RectTransform>().sizeDelta = {0, 100};
                                    root.addComponent<UiImage>(Color{90, 90, 90, 255});
                                    GameObject& label = root.addChild("Label");
                                    label.addComponent<RectTransform>().stretch();
                                    label.addComponent<UiText>("", 40);
                                  }},
                  10);
    l.AddTemplate("loading", Template{"Loading", [](GameObject& root) {
                                        root.addComponent<RectTransform>().sizeDelta = {0, 100};
                                      }});
    return l;
  }();
  std::vector<int> provided;
  int dataRows = 10000;

  void init(int count) {
    list.Initialize(count, [this](RecyclingList& l, int i) -> RecyclingListRow* {
      if (i < 0) return nullptr;
      provided.push_back(i);
      RecyclingListRow* row = l.CreateRow(i < dataRows ? "row" : "loading");
      if (GameObject* label = row->gameObject().find("Label")) label->getComponent<UiText>()->text = std::to_string(i);
      if (i == dataRows - 1) row->paddingBelow = 0;  // the last data row has no spacing below
      return row;
    });
  }
  std::set<int> onView() const {
    std::set<int> s;
    for (int i = 0; i < list.Count(); ++i)
      if (RecyclingListRow* r = list.VisibleRow(i)) s.insert(r->index);
    return s;
  }
  float offset() const { return list.scrollRect()->content->anchoredPosition().y; }
  void scrollTo(float y) {
    RectTransform& c = *list.scrollRect()->content;
    c.setAnchoredPosition({0, y});
    ui.clock.frames(1);
  }
};

TEST_F(RecyclingListTest, MakesOnlyTheRowsOnViewAndReusesThemWhileScrollingTenThousand) {
  init(10000);
  ui.clock.frames(1);
  // 1000 high, rows of 110: rows 0..9 reach into the view.
  EXPECT_EQ(list.VisibleCount(), 10);
  EXPECT_EQ(onView(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_NEAR(list.ContentHeight(), 10000 * 110, 0.5f);  // the last row's size is not known yet
  const std::size_t made = list.createdRows();
  EXPECT_LE(made, 11u);
  // Scroll through the whole list in steps of 37 (rows come and go at both ends).
  std::size_t most = 0;
  for (float y = 0; y <= list.ContentHeight() - 1000; y += 37 * 31) {
    scrollTo(y);
    most = std::max(most, std::size_t(list.VisibleCount()));
    const int first = int(y / 110);
    ASSERT_NE(list.VisibleRow(first), nullptr) << y;
    EXPECT_EQ(list.VisibleRow(first)->gameObject().find("Label")->getComponent<UiText>()->text, std::to_string(first));
    EXPECT_NEAR(list.VisibleRow(first)->gameObject().localPosition().y, -110.0f * float(first), 0.5f);
  }
  scrollTo(list.ContentHeight() - 1000);
  EXPECT_NE(list.VisibleRow(9999), nullptr);
  EXPECT_NEAR(list.ContentHeight(), 10000 * 110 - 10, 0.5f);  // it has no spacing below
  EXPECT_EQ(list.VisibleRow(0), nullptr);
  EXPECT_LE(most, 11u);
  EXPECT_LE(list.createdRows(), 12u);  // a row or two more than fit, never one per index
  // Rows left the view are inactive in the pool.
  std::size_t inactive = 0;
  for (const auto& ch : list.scrollRect()->content->gameObject().children()) inactive += !ch->activeSelf();
  EXPECT_EQ(inactive, list.createdRows() - std::size_t(list.VisibleCount()));
}

TEST_F(RecyclingListTest, ADragScrollsTheListAndRaisesTheDragNotifications) {
  init(100);
  std::vector<std::string> heard;
  list.onBeginDrag.add([&](const UiPointerEvent&) { heard.push_back("begin"); });
  list.onDragging.add([&](const UiPointerEvent&) {
    if (heard.empty() || heard.back() != "drag") heard.push_back("drag");
  });
  list.onEndDrag.add([&](const UiPointerEvent&) { heard.push_back("end"); });
  ui.clock.frames(1);
  ui.drag({540, 700}, {540, 1300}, 12, false);
  ui.clock.frames(60);
  ui.up(540, 1300);
  ui.clock.frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"begin", "drag", "end"}));
  EXPECT_NEAR(offset(), 550, 1);
  EXPECT_EQ(onView().count(5), 1u);  // row 5 is at 550..650
  EXPECT_EQ(onView().count(4), 0u);
}

TEST_F(RecyclingListTest, CountRefreshResetCornersAndSizeChanges) {
  dataRows = 3;
  init(dataRows + 1);  // three rows and the loading row
  ui.clock.frames(1);
  EXPECT_EQ(list.VisibleCount(), 4);
  EXPECT_EQ(list.VisibleRow(3)->templateName, "loading");
  EXPECT_EQ(list.ViewportSize(), 1000);
  // The last data row (no spacing below) ends at 2 × 110 + 100 = 320 below the top.
  RecyclingListRow* last = list.VisibleRow(2);
  Vec2 corner = list.RowCornerInViewport(*last, RecyclingList::Corner::BottomLeft);
  EXPECT_NEAR(corner.x, 0, 1e-3);
  EXPECT_NEAR(corner.y, -320, 1e-3);
  EXPECT_NEAR(list.RowCornerInViewport(*last, RecyclingList::Corner::TopRight).x, 800, 1e-3);
  EXPECT_NEAR(list.RowCornerInViewport(*last, RecyclingList::Corner::TopRight).y, -220, 1e-3);

  // A row that changes size moves the rows after it.
  RecyclingListRow* loading = list.VisibleRow(3);
  loading->gameObject().getComponent<RectTransform>()->sizeDelta.y = 0;
  list.RowSizeChanged(3);
  EXPECT_NEAR(list.ContentHeight(), 320, 0.01f);

  // More rows without a reset keep the position; refreshing asks the provider again.
  scrollTo(0);
  dataRows = 30;
  provided.clear();
  list.SetCount(dataRows + 1, false);
  list.RefreshVisibleRows();
  EXPECT_EQ(list.VisibleRow(3)->templateName, "row");  // the old loading row's index is data now
  EXPECT_EQ(std::set<int>(provided.begin(), provided.end()).count(3), 1u);
  scrollTo(1500);
  ui.clock.frames(1);
  list.SetCount(dataRows + 1, false);
  EXPECT_NEAR(offset(), 1500, 0.5f);
  list.SetCount(dataRows + 1, true);
  EXPECT_NEAR(offset(), 0, 0.01f);
  // Past the end and reset: back inside the content.
  scrollTo(5000);
  list.ResetView();
  EXPECT_NEAR(offset(), list.ContentHeight() - 1000, 0.5f);
  EXPECT_NE(list.VisibleRow(dataRows), nullptr);
  // A list emptied keeps no row on view.
  list.SetCount(0, true);
  ui.clock.frames(1);
  EXPECT_EQ(list.VisibleCount(), 0);
  EXPECT_EQ(list.ContentHeight(), 0);
}

TEST_F(RecyclingListTest, IndexesWithoutARowTakeNoSpace) {
  list.Initialize(10, [](RecyclingList& l, int i) -> RecyclingListRow* { return i % 2 ? nullptr : l.CreateRow("row"); });
  ui.clock.frames(1);
  EXPECT_EQ(list.VisibleRow(1), nullptr);
  ASSERT_NE(list.VisibleRow(2), nullptr);
  EXPECT_NEAR(list.VisibleRow(2)->gameObject().localPosition().y, -110, 0.5f);
  EXPECT_EQ(list.VisibleCount(), 5);
}

}  // namespace
}  // namespace engine
