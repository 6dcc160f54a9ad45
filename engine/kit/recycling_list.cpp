/*
 * Maps the scroll offset to row indexes through running sums of row extents, and moves row objects
 * between the view and the pools to match. extents_ holds one size per index, -1 meaning not
 * measured and counted as defaultExtent_; tree_ holds their sums, so the two must change together,
 * through setExtent or a rebuildTree. Layout does the placing: it releases rows out of range, asks
 * the provider for missing ones, measures and positions them. The public operations change the
 * count, the sizes or the offset and then run Layout, which does nothing before Initialize or
 * without scroll content.
 */
#include "engine/kit/recycling_list.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/widgets/scroll_rect.hpp"

namespace engine {

namespace {
// A bad provider (one that hands out no sizes) must not make a frame walk every row.
constexpr std::size_t kMaxRowsOnView = 512;
}  // namespace

float RecyclingListRow::height() const {
  const RectTransform* rt = gameObject().getComponent<RectTransform>();
  return rt ? rt->sizeDelta.y : 0;
}

void RecyclingList::awake() {
  scroll_ = gameObject().getComponent<ScrollRect>();
  if (!scroll_) scroll_ = &gameObject().addComponent<ScrollRect>();
  scroll_->vertical = true;
  scroll_->horizontal = false;
  scroll_->onBeginDrag.add([this](const UiPointerEvent& e) { onBeginDrag.invoke(e); });
  scroll_->onDrag.add([this](const UiPointerEvent& e) { onDragging.invoke(e); });
  scroll_->onEndDrag.add([this](const UiPointerEvent& e) { onEndDrag.invoke(e); });
  scroll_->onValueChanged.add([this](Vec2) { Layout(); });
}

// A known name replaces the template in place; rows already in its pool stay there and are handed
// out before the new template is instantiated.
void RecyclingList::AddTemplate(std::string name, Template rowTemplate, float paddingBelow) {
  if (Pool* p = pool(name)) {
    p->rowTemplate = std::move(rowTemplate);
    p->paddingBelow = paddingBelow;
    return;
  }
  pools_.push_back(Pool{std::move(name), std::move(rowTemplate), paddingBelow, {}});
}

RecyclingList::Pool* RecyclingList::pool(std::string_view name) {
  for (auto& p : pools_)
    if (p.name == name) return &p;
  return nullptr;
}

// A row leaves here with index -1, whether pooled (release reset it) or new; Layout relies on that
// to tell it from a row still on view. Pooled rows keep their old contents, so the provider has to
// fill them again.
RecyclingListRow* RecyclingList::CreateRow(std::string_view templateName) {
  Pool* p = pool(templateName);
  if (!p || !scroll_ || !scroll_->content) {
    log::error("recycling list: no row template '" + std::string(templateName) + "'");
    return nullptr;
  }
  while (!p->free.empty()) {
    RecyclingListRow* row = p->free.back();
    p->free.pop_back();
    if (row->gameObject().destroyed()) continue;
    row->paddingBelow = p->paddingBelow;
    row->gameObject().setActive(true);
    return row;
  }
  GameObject& o = scene().instantiate(p->rowTemplate, &scroll_->content->gameObject());
  RecyclingListRow* row = o.getComponent<RecyclingListRow>();
  if (!row) row = &o.addComponent<RecyclingListRow>();
  if (!o.getComponent<RectTransform>()) o.addComponent<RectTransform>();
  row->templateName = p->name;
  row->paddingBelow = p->paddingBelow;
  ++created_;
  return row;
}

void RecyclingList::release(RecyclingListRow* row) {
  if (!row) return;
  // Reset even for a destroyed object, which is then not pooled. A row whose templateName matches
  // no pool is only deactivated.
  row->index = -1;
  if (row->gameObject().destroyed()) return;
  row->gameObject().setActive(false);
  if (Pool* p = pool(row->templateName)) p->free.push_back(row);
}

void RecyclingList::releaseAll() {
  for (RecyclingListRow* row : shown_) release(row);
  shown_.clear();
}

// The floor at 0 keeps the sums from ever decreasing with the index, which indexAt needs, and
// keeps a size from looking like the -1 mark. Height 10 with padding -30 gives 0.
float RecyclingList::measure(const RecyclingListRow& row) const { return std::max(0.0f, row.height() + row.paddingBelow); }

void RecyclingList::rebuildTree() {
  const int n = count_;
  tree_.assign(std::size_t(n) + 1, 0.0);
  for (int i = 0; i < n; ++i) {
    const float e = extents_[std::size_t(i)];
    tree_[std::size_t(i) + 1] += e < 0 ? defaultExtent_ : e;
    // Each finished node is added to its parent once, so the build is linear. Four rows of 100
    // give nodes 1 to 4 the values 100, 200, 100, 400.
    const int j = (i + 1) + ((i + 1) & -(i + 1));
    if (j <= n) tree_[std::size_t(j)] += tree_[std::size_t(i) + 1];
  }
}

void RecyclingList::setExtent(int index, float extent) {
  if (index < 0 || index >= count_) return;
  if (defaultExtent_ <= 0 && extent > 0) {
    // The first measured row sizes every row not yet seen.
    defaultExtent_ = extent;
    extents_[std::size_t(index)] = extent;
    rebuildTree();
    return;
  }
  // The slot is written even when the delta is 0: a row that measures exactly defaultExtent_ must
  // still lose its -1 mark. Otherwise the sums already counted the old value, so just the
  // difference goes up the tree.
  float& slot = extents_[std::size_t(index)];
  const float old = slot < 0 ? defaultExtent_ : slot;
  slot = extent;
  const double delta = double(extent) - double(old);
  if (delta == 0) return;
  for (int j = index + 1; j <= count_; j += j & -j) tree_[std::size_t(j)] += delta;
}

// Adds the nodes that cover the first index rows: prefix(3) is node 3 plus node 2. An index of 0
// or less gives 0, one past the end gives the total.
double RecyclingList::prefix(int index) const {
  double s = 0;
  for (int j = std::min(index, count_); j > 0; j -= j & -j) s += tree_[std::size_t(j)];
  return s;
}

// Descends the tree from the largest power of two within count_, skipping each block that ends at
// or before the offset. With three rows of 100 and offset 150, block 2 (200) is too long, block 1
// (100) is skipped, and the answer is row 1. Offset 100 also gives row 1, and an offset past the
// end gives the last row.
int RecyclingList::indexAt(double offset) const {
  // The first row whose extent reaches past the offset.
  if (defaultExtent_ <= 0) return 0;
  int pos = 0;
  int step = 1;
  while (step * 2 <= count_) step *= 2;
  double rest = offset;
  for (; step > 0; step /= 2) {
    if (pos + step <= count_ && tree_[std::size_t(pos + step)] <= rest) {
      pos += step;
      rest -= tree_[std::size_t(pos)];
    }
  }
  return std::min(pos, std::max(0, count_ - 1));
}

float RecyclingList::ContentHeight() const { return float(prefix(count_)); }

void RecyclingList::sizeContent() {
  RectTransform& c = *scroll_->content;
  c.anchorMin = {0, 1};
  c.anchorMax = {1, 1};
  c.pivot = {0.5f, 1};
  c.sizeDelta = {0, ContentHeight()};
}

void RecyclingList::Initialize(int count, RowProvider provider) {
  provider_ = std::move(provider);
  initialized_ = true;
  releaseAll();
  SetCount(count, true);
}

void RecyclingList::forgetEmptyRows() {
  // Indexes that had no row may have one now: they are asked again when they come into view.
  for (float& e : extents_)
    if (e == 0) e = -1;
}

// Sizes measured for indexes that remain are kept, and new indexes start at -1. Rows on view past
// the new end are released while the rest close up in index order, the order Layout's single pass
// over shown_ needs.
void RecyclingList::SetCount(int count, bool resetPosition) {
  count_ = std::max(0, count);
  extents_.resize(std::size_t(count_), -1.0f);
  forgetEmptyRows();
  rebuildTree();
  std::size_t keep = 0;
  for (RecyclingListRow* row : shown_) {
    if (row->index < count_) shown_[keep++] = row;
    else release(row);
  }
  shown_.resize(keep);
  if (scroll_ && scroll_->content) {
    if (resetPosition) {
      scroll_->stopMovement();
      scroll_->content->setAnchoredPosition({scroll_->content->anchoredPosition().x, 0});
    }
    sizeContent();
  }
  Layout();
}

void RecyclingList::RefreshVisibleRows() {
  releaseAll();
  forgetEmptyRows();
  rebuildTree();
  Layout();
}

void RecyclingList::ResetView() {
  if (!scroll_ || !scroll_->content) return;
  scroll_->stopMovement();
  for (RecyclingListRow* row : shown_) setExtent(row->index, measure(*row));
  // Clamping brings other rows into view whose sizes may move the end again; a few rounds settle.
  for (int round = 0; round < 4; ++round) {
    Layout();
    const float maxOffset = std::max(0.0f, ContentHeight() - ViewportSize());
    Vec2 p = scroll_->content->anchoredPosition();
    const float y = std::clamp(p.y, 0.0f, maxOffset);
    if (y == p.y) break;
    p.y = y;
    scroll_->content->setAnchoredPosition(p);
  }
}

RecyclingListRow* RecyclingList::VisibleRow(int index) const {
  for (RecyclingListRow* row : shown_)
    if (row->index == index) return row;
  return nullptr;
}

float RecyclingList::ViewportSize() const { return scroll_ ? scroll_->viewBounds().h : 0; }

// Canvas rectangles have y up, so the top edge is y + h. Dividing by the viewport's scale gives
// its own units: viewport top 1000, row bottom 700 and scale 2 give y = -150.
Vec2 RecyclingList::RowCornerInViewport(const RecyclingListRow& row, Corner corner) const {
  const RectTransform* v = scroll_ ? scroll_->viewRect() : nullptr;
  const RectTransform* rt = row.gameObject().getComponent<RectTransform>();
  if (!v || !rt) return {};
  const LayoutFrame vf = v->frame();
  const RectF vr = vf.canvasRect();
  const RectF rr = rt->canvasRect();
  const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
  const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
  const float x = left ? rr.x : rr.x + rr.w;
  const float y = top ? rr.y + rr.h : rr.y;
  const float sx = std::fabs(vf.sx) > 0 ? std::fabs(vf.sx) : 1, sy = std::fabs(vf.sy) > 0 ? std::fabs(vf.sy) : 1;
  return Vec2{(x - vr.x) / sx, (y - (vr.y + vr.h)) / sy};
}

// A row not on view has nothing to measure; its new size is picked up when Layout next shows it.
void RecyclingList::RowSizeChanged(int index) {
  if (RecyclingListRow* row = VisibleRow(index)) setExtent(index, measure(*row));
  if (scroll_ && scroll_->content) sizeContent();
  Layout();
}

void RecyclingList::ScrollToRow(int index) {
  if (!scroll_ || !scroll_->content) return;
  scroll_->stopMovement();
  const float maxOffset = std::max(0.0f, ContentHeight() - ViewportSize());
  Vec2 p = scroll_->content->anchoredPosition();
  // Clamped so the list never scrolls past its end: with ten rows of 100 and a viewport of 400,
  // row 8 starts at 800 but the offset stops at 600. Rows not measured yet count with the default
  // size.
  p.y = std::clamp(float(prefix(std::clamp(index, 0, count_))), 0.0f, maxOffset);
  scroll_->content->setAnchoredPosition(p);
  Layout();
}

void RecyclingList::Layout() {
  if (!initialized_ || !scroll_ || !scroll_->content) return;
  const double viewH = ViewportSize();
  const double offset = scroll_->content->anchoredPosition().y;
  next_.clear();
  int i = count_ > 0 ? indexAt(std::max(0.0, offset)) : 0;
  // Rows that have left the view go back first, so a jump reuses them for the rows now on view.
  const int last = count_ > 0 ? indexAt(std::max(0.0, offset + viewH)) : -1;
  for (RecyclingListRow*& row : shown_)
    if (row && (row->index < i || row->index > last)) {
      release(row);
      row = nullptr;
    }
  std::size_t s = 0;
  // prefix(i) is read anew in each step because measuring a row can change the sums, above all the
  // first measured row, which sizes all the others. s moves through shown_ alongside i, so each
  // row still on view is found without a search.
  for (; i < count_ && prefix(i) <= offset + viewH && next_.size() < kMaxRowsOnView; ++i) {
    while (s < shown_.size() && (!shown_[s] || shown_[s]->index < i)) ++s;
    RecyclingListRow* row = nullptr;
    if (s < shown_.size() && shown_[s]->index == i) {
      row = shown_[s];
      // Taken entries become null so that the final sweep releases just the rows not reused.
      shown_[s++] = nullptr;
    } else if (provider_) {
      try {
        row = provider_(*this, i);
      } catch (const std::exception& e) {
        log::error(std::string("recycling list row provider failed: ") + e.what());
        row = nullptr;
      }
      if (row && row->index >= 0) row = nullptr;  // a row on view handed out again
      if (row) row->index = i;
    }
    if (!row) {
      // An index without a row takes no space, and the next one moves up into its place.
      setExtent(i, 0);
      continue;
    }
    const float e = measure(*row);
    const float known = extents_[std::size_t(i)];
    // Has to come before the next prefix call, so that the rows below are placed by this row's
    // real size.
    if (known != e) setExtent(i, e);
    RectTransform* rt = row->gameObject().getComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta.x = 0;
    rt->setAnchoredPosition({0, -float(prefix(i))});
    next_.push_back(row);
  }
  // What is left was in the estimated range but not reached, for example because rows above it
  // measured taller than assumed.
  for (RecyclingListRow* row : shown_)
    if (row) release(row);
  shown_.swap(next_);
  next_.clear();
  if (std::fabs(scroll_->content->sizeDelta.y - ContentHeight()) > 0.01f) sizeContent();
}

}  // namespace engine
