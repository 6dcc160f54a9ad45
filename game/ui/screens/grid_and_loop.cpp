/*
 * Shows dataNum_ entries in a scrolling grid with a limited pool of child objects that are reused
 * as the view moves. RePosition collects the children, sizes the content and fills the lines near
 * the view. From then on scroll events reach WrapContent, which carries items from one end of the
 * pool to the other, or has WarpContentByRange place them all again after a big jump. An item's
 * data index is not stored but worked out from its position, so an item must stay inside its cell.
 * easeValue_ is the scroll target shared by selection, SetScrollRectPos and the easing in update.
 */
#include "game/ui/screens/grid_and_loop.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/scroll_rect.hpp"

namespace klotski {

namespace {

// Division rounded up, so 7 entries in lines of 3 need 3 lines; a divisor of 0 or less gives 0.
int ceilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

void GridAndLoop::dataNum(int count) {
  dataNum_ = std::max(0, count);
  // Scroll events are ignored until the next RePosition, which SetSelectIndex and SetScrollRectPos
  // run themselves when they find this flag cleared.
  hasReposition = false;
}

// At least 1 even without data, which keeps the upper bound totalLines - 1 in WarpContentByRange
// from going below 0.
int GridAndLoop::lines() const { return std::max(1, ceilDiv(dataNum_, columnsPerLine())); }

int GridAndLoop::itemLines() const { return ceilDiv(reuse_item_count, columnsPerLine()); }

void GridAndLoop::awake() { setUp(); }

void GridAndLoop::setUp() {
  if (setUp_) return;
  content_ = gameObject().getComponent<engine::RectTransform>();
  if (!content_) content_ = &gameObject().addComponent<engine::RectTransform>();
  scroll_ = scrollRect;
  if (!scroll_ && gameObject().parent()) scroll_ = gameObject().parent()->getComponentInParent<engine::ScrollRect>();
  if (!scroll_) return;  // tried again at the next layout
  setUp_ = true;
  // The listener checks this weak reference first, so a scroll event that comes after alive_ has
  // gone does not touch the grid.
  std::weak_ptr<bool> alive = alive_;
  scroll_->onValueChanged.add([this, alive](engine::Vec2) {
    if (!alive.expired()) WrapContent();
  });
}

// Gives the view's two edges as distances from the content's start, measured along the scroll
// direction. Local y falls towards the bottom, so the vertical case negates it. Both are 0 when
// there is no view to measure.
void GridAndLoop::viewSpan(float& nearEdge, float& farEdge) const {
  nearEdge = farEdge = 0;
  if (!scroll_ || !content_) return;
  const engine::RectTransform* view = scroll_->viewRect();
  if (!view) return;
  const engine::RectF r = view->canvasRect();
  const engine::LayoutFrame cf = content_->frame();
  const engine::Vec2 a = cf.toLocal(r.x, r.y), b = cf.toLocal(r.x + r.w, r.y + r.h);
  if (vertical()) {
    nearEdge = -std::max(a.y, b.y);
    farEdge = -std::min(a.y, b.y);
  } else {
    nearEdge = std::min(a.x, b.x);
    farEdge = std::max(a.x, b.x);
  }
}

engine::Vec2 GridAndLoop::cellCentre(int line, int place) const {
  const int col = vertical() ? place : line;
  const int row = vertical() ? line : place;
  return {float(cell_x) * float(col) + float(cell_x) / 2, -(float(cell_y) * float(row) + float(cell_y) / 2)};
}

// The inverse of cellCentre: with 100 by 50 cells and 3 columns, (150, -125) gives column 1 and
// row 2, so index 1 + 3 * 2 = 7. The result is not checked against dataNum_; callers do that.
int GridAndLoop::getRealIndex(engine::Vec2 position) const {
  if (cell_x <= 0 || cell_y <= 0) return -1;
  const int cx = int(std::ceil(position.x / float(cell_x))) - 1;
  const int cy = int(std::ceil(-position.y / float(cell_y))) - 1;
  const int n = columnsPerLine();
  return vertical() ? cx + n * cy : cy + n * cx;
}

int GridAndLoop::Index2RealIndex(int itemIndex) const {
  if (itemIndex < 0 || itemIndex >= int(mChild.size())) return -1;
  return dataIndexOf(*mChild[std::size_t(itemIndex)]);
}

int GridAndLoop::dataIndexOf(const engine::GameObject& item) const {
  const engine::Vec3& p = item.localPosition();
  return getRealIndex({p.x, p.y});
}

float GridAndLoop::alongOf(const engine::GameObject& item) const {
  return vertical() ? -item.localPosition().y : item.localPosition().x;
}

// Compares y alone, so where several items share a line the first in pool order is returned.
// Hidden items count as well.
engine::GameObject* GridAndLoop::getItemByPosY(float posY) const {
  for (int i = 0; i < reuse_item_count && i < int(mChild.size()); ++i) {
    const float y = mChild[std::size_t(i)]->localPosition().y;
    if (posY >= y - float(cell_y) / 2 && posY <= y + float(cell_y) / 2) return mChild[std::size_t(i)];
  }
  return nullptr;
}

void GridAndLoop::showIfOnView(engine::GameObject& item, int dataIndex, float nearEdge, float farEdge) {
  const float c = cellAlong();
  const float along = alongOf(item);
  const bool inRange = dataIndex >= minIndex && dataIndex < dataNum_;
  // One cell of margin at each edge keeps an item active until its centre is more than a cell
  // outside the view.
  const bool onView = along >= nearEdge - c && along <= farEdge + c;
  item.setActive(inRange && onView);
}

void GridAndLoop::placeItem(engine::GameObject& item, int itemIndex, int line, int place, float nearEdge,
                            float farEdge) {
  const engine::Vec2 centre = cellCentre(line, place);
  item.setLocalPosition(centre.x, centre.y, item.localPosition().z);
  const int dataIndex = line * columnsPerLine() + place;
  if (dataIndex >= minIndex && dataIndex < dataNum_ && onInitializeItem) onInitializeItem(item, itemIndex, dataIndex);
  showIfOnView(item, dataIndex, nearEdge, farEdge);
}

void GridAndLoop::sizeContent() {
  const int n = columnsPerLine();
  if (vertical()) {
    datarows = ceilDiv(dataNum_, n);
    datacols = n;
  } else {
    datarows = n;
    datacols = ceilDiv(dataNum_, n);
  }
  if (!content_) return;
  content_->anchorMin = content_->anchorMax = {0, 1};
  content_->pivot = {0, 1};
  content_->sizeDelta = {float(cell_x) * float(datacols), float(cell_y) * float(datarows)};
  // Half the length the pool covers: 4 pooled lines of 100 give 200. WrapContent uses it as the
  // distance from the middle of the view at which an item changes ends.
  extents = cellAlong() * float(itemLines()) / 2;
}

void GridAndLoop::RePosition(bool scrollToSelected) {
  setUp();
  if (scroll_) {
    if (firstLayout_) {
      firstLayout_ = false;
      // The column count is fixed at the first layout, and children are gathered only then; later
      // ones have to come through AddItem.
      ConstraintCount = columnsPerLine();
      scroll_->horizontal = !vertical();
      scroll_->vertical = vertical();
      content_->anchorMin = content_->anchorMax = {0, 1};
      content_->pivot = {0, 1};
      mChild.clear();
      for (const auto& ch : gameObject().children())
        if (!ch->destroyed()) mChild.push_back(ch.get());
      const int n = columnsPerLine();
      for (std::size_t i = 0; i < mChild.size(); ++i) {
        if (auto* rt = mChild[i]->getComponent<engine::RectTransform>()) {
          rt->anchorMin = rt->anchorMax = {0, 1};
          rt->pivot = {0.5f, 0.5f};
        }
        const engine::Vec2 c = cellCentre(int(i) / n, int(i) % n);
        mChild[i]->setLocalPosition(c.x, c.y, mChild[i]->localPosition().z);
      }
    }
    if (const engine::RectTransform* view = scroll_->viewRect()) SR_size = view->size();
  }
  for (std::size_t i = 0; i < mChild.size(); ++i)
    if (int(i) >= dataNum_) mChild[i]->setActive(false);
  minIndex = std::min(minIndex, dataNum_);
  reuse_item_count = std::min(int(mChild.size()), dataNum_);
  // The order matters: UpdateSelect needs the row and column counts set here, and
  // WarpContentByRange must then read the view where the selection has scrolled it.
  sizeContent();
  if (scrollToSelected) UpdateSelect();
  WarpContentByRange();
  hasReposition = true;
}

void GridAndLoop::WarpContentByRange() {
  float nearEdge, farEdge;
  viewSpan(nearEdge, farEdge);
  const float c = cellAlong();
  const int totalLines = lines();
  // The first line whose cell reaches into the view widened by a cell at each edge.
  int first = c > 0 ? int(std::floor(nearEdge / c)) - 1 : 0;
  first = std::clamp(first, 0, totalLines - 1);
  first = std::clamp(first, 0, std::max(0, totalLines - itemLines()));
  const int n = columnsPerLine();
  for (int i = 0; i < int(mChild.size()); ++i) {
    engine::GameObject& item = *mChild[std::size_t(i)];
    if (i >= reuse_item_count) {
      item.setActive(false);
      continue;
    }
    placeItem(item, i, first + i / n, i % n, nearEdge, farEdge);
  }
}

void GridAndLoop::WrapContent() {
  if (!hasReposition || !scroll_) return;
  float nearEdge, farEdge;
  viewSpan(nearEdge, farEdge);
  // While easing runs, easeValue_ is its target and must not be overwritten; otherwise it follows
  // the scroll position.
  if (!canEase) easeValue_ = scrollPosition();
  const float mid = (nearEdge + farEdge) / 2;
  const float c = cellAlong();
  // The jump is the full pool length, so a moved item lands in a free cell at the same place in
  // its line. With extents 200 and the view's middle at 350, an item at 50 is 300 before it and
  // moves to 450.
  const float jump = 2 * extents;
  for (int i = 0; i < reuse_item_count && i < int(mChild.size()); ++i) {
    engine::GameObject& item = *mChild[std::size_t(i)];
    const float d = alongOf(item) - mid;
    int moved = 0;
    if (d < -extents) moved = 1;        // far before the view: round to after it
    else if (d > extents) moved = -1;   // far after the view: round to before it
    if (moved != 0) {
      engine::Vec3 p = item.localPosition();
      if (vertical()) p.y -= float(moved) * jump;
      else p.x += float(moved) * jump;
      item.setLocalPosition(p);
      const float along = alongOf(item);
      // Still wholly outside on the side it came from: the view jumped by more than the items
      // cover, so every item is placed afresh.
      if ((moved > 0 && along + c / 2 < nearEdge) || (moved < 0 && along - c / 2 > farEdge)) {
        WarpContentByRange();
        return;
      }
      const int dataIndex = dataIndexOf(item);
      if (dataIndex >= minIndex && dataIndex < dataNum_ && onInitializeItem) onInitializeItem(item, i, dataIndex);
    }
    showIfOnView(item, dataIndexOf(item), nearEdge, farEdge);
  }
}

// 0 is the start of the list in both directions; the vertical value is flipped because the scroll
// rect counts 1 as the top.
float GridAndLoop::scrollPosition() const {
  if (!scroll_) return 0;
  return vertical() ? 1 - scroll_->verticalNormalizedPosition() : scroll_->horizontalNormalizedPosition();
}

void GridAndLoop::setScrollPosition(float value) {
  if (!scroll_) return;
  if (std::fabs(scrollPosition() - value) <= 0.0001f) return;
  if (vertical()) scroll_->setVerticalNormalizedPosition(1 - value);
  else scroll_->setHorizontalNormalizedPosition(value);
}

void GridAndLoop::UpdateSelect() {
  if (selectIndex < 0 || dataNum_ <= 0) return;
  const engine::Vec2 view = scroll_ && scroll_->viewRect() ? scroll_->viewRect()->size() : SR_size;
  const float viewLen = vertical() ? view.y : view.x;
  const float c = cellAlong();
  float span = (vertical() ? float(datarows) : float(datacols)) * c - viewLen;
  // Content no longer than the view leaves nothing to scroll, so the view length stands in to keep
  // the divisor above 0.
  if (span <= 0) span = viewLen;
  const int line = vertical() ? selectIndex / std::max(1, datacols) : selectIndex / std::max(1, datarows);
  const float offset = float(line) * c;
  if (span > 0) easeValue_ = ScrollToCenterOnSelected ? (offset - (viewLen - c) / 2) / span : offset / span;
  UpdateEase();
}

// Without EasyAnimation the position is set at once; with it, only canEase is set and update does
// the moving.
void GridAndLoop::UpdateEase() {
  easeValue_ = std::clamp(easeValue_, 0.0f, 1.0f);
  if (!EasyAnimation) {
    canEase = false;
    setScrollPosition(easeValue_);
  } else {
    canEase = true;
  }
}

void GridAndLoop::SetScrollRectPos(float ease) {
  if (scroll_) scroll_->stopMovement();
  easeValue_ = ease;
  // Passing false keeps this layout from replacing the requested position with that of the
  // selected line.
  if (!hasReposition) RePosition(false);
  UpdateEase();
  WarpContentByRange();
}

void GridAndLoop::SetSelectIndex(int index, bool update, bool scrollToSelected) {
  selectIndex = index;
  if (!hasReposition) {
    // This lays out every item, so the update flag makes no difference here.
    RePosition(scrollToSelected);
    return;
  }
  if (scrollToSelected) UpdateSelect();
  if (update) WarpContentByRange();
}

void GridAndLoop::AddItem(engine::GameObject& item, int imax) {
  const int cap = std::min(imax, dataNum_);
  // A full pool refuses the item before it is reparented, so it stays where the caller had it.
  if (int(mChild.size()) >= cap) return;
  item.setParent(&gameObject());
  if (auto* rt = item.getComponent<engine::RectTransform>()) {
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0.5f, 0.5f};
  }
  if (firstLayout_) return;  // the first layout collects it with the other children
  mChild.push_back(&item);
  reuse_item_count = std::min(int(mChild.size()), dataNum_);
  sizeContent();
  WarpContentByRange();
}

// Each frame covers the share tempTime of the distance left, and that share grows by EasySpeed a
// second: from 0 towards 1 with tempTime 0.25, the next position is 0.25. Unscaled time keeps the
// easing independent of the time scale.
void GridAndLoop::update(float) {
  if (!canEase || !EasyAnimation) return;
  const float dt = float(scene().clock().unscaledDeltaTime);
  const float cur = scrollPosition();
  const float next = cur + (easeValue_ - cur) * std::clamp(tempTime, 0.0f, 1.0f);
  // The last stretch is snapped, since steps that are a share of the rest could otherwise keep
  // closing in without arriving.
  if (std::fabs(next - easeValue_) < 0.005f) {
    setScrollPosition(easeValue_);
    canEase = false;
    tempTime = 0;
    return;
  }
  setScrollPosition(next);
  tempTime += EasySpeed * dt;
  if (tempTime > 1) tempTime = 0;
}

}  // namespace klotski
