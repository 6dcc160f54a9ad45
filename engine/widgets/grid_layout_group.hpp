#pragma once
// Lays out the active children of its object in a grid of equal cells, row by row from the top
// left (or column by column), each child taking a cell's size. Runs in late update, before drawing.
//
//   auto& grid = page.addComponent<engine::GridLayoutGroup>();
//   grid.cellSize = {300, 380};  grid.spacing = {20, 20};
//   grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;  grid.constraintCount = 3;
#include "engine/core/component.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {

class GridLayoutGroup : public Component {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  enum class Axis { Horizontal, Vertical };  // which way consecutive children go

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;  // values below 1 count as 1

  // Columns and rows the current children take.
  int columns() const;
  int rows() const;
  // Places the children now.
  void layout();
  void lateUpdate(float) override { layout(); }

 private:
  int activeChildren() const;
};

}  // namespace engine
