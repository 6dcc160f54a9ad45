#pragma once
// A vertical scroll list for any number of rows in which only the rows on view exist as objects:
// rows come from named templates, are filled by a row provider when they come into view and go
// back to their template's pool when they leave it.
//
//   auto& list = view.addComponent<engine::RecyclingList>();   // next to its ScrollRect (with content)
//   list.AddTemplate("row", rowTemplate);
//   list.Initialize(10000, [&](engine::RecyclingList& l, int i) -> engine::RecyclingListRow* {
//     engine::RecyclingListRow* row = l.CreateRow("row");
//     row->gameObject().find("Label")->getComponent<engine::UiText>()->text = std::to_string(i);
//     return row;                                                // nullptr: no row for i
//   });
//   list.SetCount(n, false);   list.RefreshVisibleRows();   list.ResetView();
//
// Rows are stacked from the top; a row's extent is its height plus its spacing below. Extents of
// rows never shown are taken as the first measured row's. Positions are kept in a Fenwick tree,
// so finding the rows on view costs O(log n) per row and scrolling allocates nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_event.hpp"
#include "engine/widgets/ui_pointer_handler.hpp"

namespace engine {

class ScrollRect;

class RecyclingListRow : public Component {
 public:
  int index = -1;           // the list index shown; -1 while pooled
  std::string templateName;
  float paddingBelow = 0;   // spacing below the row; the template's default unless changed
  float height() const;
};

class RecyclingList : public Component {
 public:
  using RowProvider = std::function<RecyclingListRow*(RecyclingList& list, int index)>;
  enum class Corner { TopLeft, BottomLeft, TopRight, BottomRight };

  void AddTemplate(std::string name, Template rowTemplate, float paddingBelow = 0);

  void Initialize(int count, RowProvider provider);
  void SetCount(int count, bool resetPosition);
  int Count() const { return count_; }
  // Asks the provider again for every row on view.
  void RefreshVisibleRows();
  // Stops the motion, measures the rows on view again and lays them out.
  void ResetView();
  // A row of the template, from its pool or new (for the provider). nullptr: no such template.
  RecyclingListRow* CreateRow(std::string_view templateName);
  // The row object on view for the index (nullptr: not on view).
  RecyclingListRow* VisibleRow(int index) const;
  // A corner of the row relative to the viewport's top-left corner, y up (rows on view have y ≤ 0).
  Vec2 RowCornerInViewport(const RecyclingListRow& row, Corner corner = Corner::BottomLeft) const;
  // The viewport's height.
  float ViewportSize() const;
  int VisibleCount() const { return int(shown_.size()); }
  // Measures the row again (its height or spacing changed) and moves the rows after it.
  void RowSizeChanged(int index);
  // Scrolls so the row's top is at the viewport's top.
  void ScrollToRow(int index);

  UiEvent<const UiPointerEvent&> onBeginDrag;
  UiEvent<const UiPointerEvent&> onDragging;
  UiEvent<const UiPointerEvent&> onEndDrag;

  ScrollRect* scrollRect() const { return scroll_; }
  // Row objects made so far, pooled or on view.
  std::size_t createdRows() const { return created_; }
  float ContentHeight() const;
  float TopOfRow(int index) const { return float(prefix(index)); }

  void awake() override;
  void lateUpdate(float) override { Layout(); }
  // Places the rows for the current scroll position (late update does this every frame).
  void Layout();

 private:
  struct Pool {
    std::string name;
    Template rowTemplate;
    float paddingBelow = 0;
    std::vector<RecyclingListRow*> free;
  };
  Pool* pool(std::string_view name);
  void release(RecyclingListRow* row);
  void releaseAll();
  void forgetEmptyRows();
  float measure(const RecyclingListRow& row) const;
  void setExtent(int index, float extent);
  double prefix(int index) const;  // sum of the extents before index
  int indexAt(double offset) const;
  void rebuildTree();
  void sizeContent();

  ScrollRect* scroll_ = nullptr;
  RowProvider provider_;
  std::vector<Pool> pools_;
  std::vector<RecyclingListRow*> shown_;  // in index order
  std::vector<RecyclingListRow*> next_;   // scratch for Layout
  std::vector<float> extents_;
  std::vector<double> tree_;
  float defaultExtent_ = 0;
  int count_ = 0;
  std::size_t created_ = 0;
  bool initialized_ = false;
};

}  // namespace engine
