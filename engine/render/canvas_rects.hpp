#pragma once
// Rectangle arithmetic on whole pixels, and where the renderer sets a text, shared by the
// renderer's drawing and its frame records.
#include <algorithm>
#include <cmath>

#include "engine/render/color.hpp"
#include "engine/render/text_style.hpp"

namespace engine::canvas_rects {

inline bool empty(const RectI& r) { return r.w <= 0 || r.h <= 0; }
inline long long area(const RectI& r) { return empty(r) ? 0 : (long long)r.w * r.h; }

inline RectI intersect(const RectI& a, const RectI& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return x1 > x0 && y1 > y0 ? RectI{x0, y0, x1 - x0, y1 - y0} : RectI{};
}

inline RectI unite(const RectI& a, const RectI& b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return RectI{x0, y0, x1 - x0, y1 - y0};
}

inline RectI moved(const RectI& r, int dx, int dy) { return RectI{r.x + dx, r.y + dy, r.w, r.h}; }

// Up to four rectangles that together are a without b.
template <typename Out>
void subtract(const RectI& a, const RectI& b, Out out) {
  const RectI c = intersect(a, b);
  if (empty(a)) return;
  if (empty(c)) {
    out(a);
    return;
  }
  if (c.y > a.y) out(RectI{a.x, a.y, a.w, c.y - a.y});
  if (c.y + c.h < a.y + a.h) out(RectI{a.x, c.y + c.h, a.w, a.y + a.h - c.y - c.h});
  if (c.x > a.x) out(RectI{a.x, c.y, c.x - a.x, c.h});
  if (c.x + c.w < a.x + a.w) out(RectI{c.x + c.w, c.y, a.x + a.w - c.x - c.w, c.h});
}

// The smallest whole-pixel rectangle round the corners, grown by margin.
inline RectI outward(float x0, float y0, float x1, float y1, int margin) {
  int ix = int(std::floor(x0)) - margin, iy = int(std::floor(y0)) - margin;
  return RectI{ix, iy, int(std::ceil(x1)) + margin - ix, int(std::ceil(y1)) + margin - iy};
}

// Where a text of this size sits in its box, in whole pixels (which keep glyph edges sharp).
inline void textOrigin(const TextStyle& style, const RectF& box, int w, int h, float& x, float& y) {
  x = box.x;
  y = box.y;
  if (style.align == TextAlign::Center) x = box.x + (box.w - float(w)) * 0.5f;
  if (style.align == TextAlign::Right) x = box.x + box.w - float(w);
  if (style.vAlign == TextVAlign::Middle) y = box.y + (box.h - float(h)) * 0.5f;
  if (style.vAlign == TextVAlign::Bottom) y = box.y + box.h - float(h);
  x = std::round(x);
  y = std::round(y);
}

}  // namespace engine::canvas_rects
