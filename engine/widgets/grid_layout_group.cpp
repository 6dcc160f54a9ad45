/*
 * Places an object's active children in equal cells, numbering them in order and turning each
 * number into a column and row. Counting and placing skip the same children, which keeps the
 * numbers within the counted grid; a change to one filter belongs in the other. Sizes are taken
 * afresh on every layout, so added or hidden children move the rest.
 */
#include "engine/widgets/grid_layout_group.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"

namespace engine {

int GridLayoutGroup::activeChildren() const {
  int n = 0;
  for (const auto& ch : gameObject().children())
    if (ch->activeSelf() && !ch->destroyed() && ch->getComponent<RectTransform>()) ++n;
  return n;
}

int GridLayoutGroup::columns() const {
  const int n = std::max(1, activeChildren());
  const int k = std::max(1, constraintCount);
  switch (constraint) {
    case Constraint::FixedColumnCount: return k;
    // Rounds up: 7 children in 3 rows take (7 + 2) / 3 = 3 columns.
    case Constraint::FixedRowCount: return (n + k - 1) / k;
    case Constraint::Flexible: {
      const RectTransform* rt = gameObject().getComponent<RectTransform>();
      const float w = rt ? rt->rect().w - paddingLeft - paddingRight : cellSize.x;
      // The last column has no gap after it, so one spacing is added: width 320, cells of 100 and
      // spacing 10 give 330 / 110 = 3. The 0.001 keeps an exact fit from losing a column to
      // rounding.
      return std::max(1, int(std::floor((w + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    }
  }
  return 1;
}

int GridLayoutGroup::rows() const {
  const int n = std::max(1, activeChildren());
  if (constraint == Constraint::FixedRowCount) return std::max(1, constraintCount);
  const int c = columns();
  return (n + c - 1) / c;
}

void GridLayoutGroup::layout() {
  const int cols = columns(), rowCount = rows();
  int i = 0;
  for (const auto& ch : gameObject().children()) {
    if (!ch->activeSelf() || ch->destroyed()) continue;
    RectTransform* rt = ch->getComponent<RectTransform>();
    if (!rt) continue;
    const int col = startAxis == Axis::Horizontal ? i % cols : i / rowCount;
    const int row = startAxis == Axis::Horizontal ? i / cols : i % rowCount;
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->sizeDelta = cellSize;
    // Moves from the cell's corner to the child's pivot; y is up, so lower rows are more negative.
    rt->setAnchoredPosition({paddingLeft + float(col) * (cellSize.x + spacing.x) + rt->pivot.x * cellSize.x,
                             -(paddingTop + float(row) * (cellSize.y + spacing.y)) - (1 - rt->pivot.y) * cellSize.y});
    ++i;
  }
}

}  // namespace engine
