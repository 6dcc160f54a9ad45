#pragma once
// A recycling grid: a fixed set of item objects inside a scroll view's content stands in for any
// number of data entries. As the view scrolls, items that leave one edge jump to the other and
// are filled again, through a callback, for the entry they now stand for.
//
//   auto& grid = content.addComponent<klotski::GridAndLoop>();   // content of a ScrollRect; its
//   grid.cell_x = 300;  grid.cell_y = 120;  grid.ConstraintCount = 3;   // children are the items
//   grid.onInitializeItem = [&](engine::GameObject& item, int itemIndex, int dataIndex) { ... };
//   grid.dataNum(10000);
//   grid.RePosition();                   // lays the items out for the scroll position
//   grid.SetSelectIndex(420);            // scrolls so entry 420 is on view
//
// Geometry, in the content's units with its pivot at its top-left corner (y up, so rows go down):
// entry i of a Horizontal grid (rows of ConstraintCount columns, scrolling vertically) lies in row
// i / n and column i % n; of a Vertical grid (columns of n rows, scrolling horizontally) in column
// i / n and row i % n. A cell's centre is (cell_x·column + cell_x/2, −(cell_y·row + cell_y/2)).
// Items are placed by their centres (anchored at the content's top-left corner).
//
// Scroll positions (easeValue) run from 0 at the start of the list to 1 at its end. The grid does
// not own the items or the scroll view; both must outlive it or go with it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {
class ScrollRect;
}

namespace klotski {

enum class ArrangeType { Horizontal = 0, Vertical = 1 };

class GridAndLoop : public engine::Component {
 public:
  // Values set in the scene.
  bool ScrollToCenterOnSelected = false;
  bool EasyAnimation = false;
  float EasySpeed = 0.05f;
  int cell_x = 100;
  int cell_y = 100;
  int minIndex = 0;
  ArrangeType arrangeType = ArrangeType::Horizontal;
  int ConstraintCount = 1;  // values below 1 count as 1
  // Fills an item for a data entry: (item object, item index, data index).
  std::function<void(engine::GameObject&, int, int)> onInitializeItem;
  // The scroll view; none: the nearest one among the content's parents.
  engine::ScrollRect* scrollRect = nullptr;

  // Run-time values.
  bool canEase = false;
  std::vector<engine::GameObject*> mChild;  // the reusable items, in child order
  float extents = 0;                        // half the item block's length along the scroll axis
  engine::Vec2 SR_size{};                   // the view's size
  int selectIndex = -1;
  int datarows = 0;
  int datacols = 0;
  int reuse_item_count = 0;
  bool hasReposition = false;  // false: the layout is stale

  // The approach factor, shared by every grid.
  static inline float tempTime = 0;

  int dataNum() const { return dataNum_; }
  // Marks the layout stale.
  void dataNum(int count);
  engine::RectTransform* CurrentRTrans() const { return content_; }
  engine::ScrollRect* CurrentScrollRect() const { return scroll_; }
  float easeValue() const { return easeValue_; }
  void easeValue(float value) { easeValue_ = value; }

  void RePosition() { RePosition(true); }
  void RePosition(bool scrollToSelected);
  void ResetPosition() { SetScrollRectPos(0); }
  void SetScrollRectPos(float ease);
  void SetSelectIndex(int index) { SetSelectIndex(index, true, true); }
  void SetSelectIndex(int index, bool update, bool scrollToSelected);
  void AddItem(engine::GameObject& item, int imax);
  // The first item whose vertical band (centre ± cell_y/2) holds posY; none when no band does.
  engine::GameObject* getItemByPosY(float posY) const;
  // The data index of a position in the content.
  int getRealIndex(engine::Vec2 position) const;
  // The data index of item i's position (−1 for no such item).
  int Index2RealIndex(int itemIndex) const;
  void SetArrangeType(bool isVertical) { arrangeType = isVertical ? ArrangeType::Vertical : ArrangeType::Horizontal; }

  // Places the items for the current scroll position.
  void WarpContentByRange();
  // Wraps the items that left the view round to its other edge (runs on every scroll change).
  void WrapContent();

  void awake() override;
  void update(float dt) override;

 private:
  bool vertical() const { return arrangeType == ArrangeType::Horizontal; }  // scrolls vertically
  int columnsPerLine() const { return ConstraintCount < 1 ? 1 : ConstraintCount; }
  float cellAlong() const { return float(vertical() ? cell_y : cell_x); }
  int lines() const;      // data lines (at least 1)
  int itemLines() const;  // lines the items in use cover
  void setUp();
  // The view's near and far edges along the scroll axis, in content units (near < far; for a
  // vertical grid these are −y, so both grow down the list).
  void viewSpan(float& nearEdge, float& farEdge) const;
  engine::Vec2 cellCentre(int line, int place) const;
  int dataIndexOf(const engine::GameObject& item) const;
  float alongOf(const engine::GameObject& item) const;  // the item's centre along the axis, growing down the list
  void placeItem(engine::GameObject& item, int itemIndex, int line, int place, float nearEdge, float farEdge);
  void showIfOnView(engine::GameObject& item, int dataIndex, float nearEdge, float farEdge);
  void sizeContent();
  void UpdateSelect();
  void UpdateEase();
  float scrollPosition() const;
  void setScrollPosition(float value);

  int dataNum_ = 0;
  float easeValue_ = 0;
  bool setUp_ = false;
  bool firstLayout_ = true;
  engine::RectTransform* content_ = nullptr;
  engine::ScrollRect* scroll_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace klotski
