/*
 * Works out where interface objects lie by composing frames from the canvas down. layoutFrameOf
 * climbs to a Canvas or to the topmost object, and on the way back each level derives its frame
 * from its parent's. RectTransform stores only layout values, so each size or rectangle query
 * repeats that walk and follows the current parents. Values stay in canvas units with y up until
 * screenRect has the canvas convert them.
 */
#include "engine/widgets/rect_transform.hpp"

#include <algorithm>

#include "engine/widgets/canvas.hpp"

namespace engine {

RectF LayoutFrame::canvasRect() const {
  float x0 = ox + sx * rx, x1 = ox + sx * (rx + rw);
  float y0 = oy + sy * ry, y1 = oy + sy * (ry + rh);
  // A negative scale swaps the corners: origin 10, scale -1 and a local span of 0 to 20 give 10
  // and -10, returned as x -10, width 20.
  return RectF{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

Vec2 LayoutFrame::toLocal(float cx, float cy) const {
  // An axis scaled to 0 has no inverse, so it yields 0 instead of dividing by zero.
  return Vec2{sx != 0 ? (cx - ox) / sx : 0, sy != 0 ? (cy - oy) / sy : 0};
}

LayoutFrame LayoutFrame::child(const Vec2& aMin, const Vec2& aMax, const Vec2& pivot, const Vec2& sizeDelta,
                               const Vec3& lp, const Vec3& ls) const {
  // In a parent 400 wide, anchors 0 and 1 with a sizeDelta of -20 give 380.
  const float w = (aMax.x - aMin.x) * rw + sizeDelta.x;
  const float h = (aMax.y - aMin.y) * rh + sizeDelta.y;
  const float px = rx + rw * (aMin.x + (aMax.x - aMin.x) * pivot.x) + lp.x;
  const float py = ry + rh * (aMin.y + (aMax.y - aMin.y) * pivot.y) + lp.y;
  LayoutFrame f;
  f.ox = ox + sx * px;
  f.oy = oy + sy * py;
  // The child's own scale acts about its pivot, which was placed above with the parent's scale
  // alone.
  f.sx = sx * ls.x;
  f.sy = sy * ls.y;
  f.rx = -pivot.x * w;
  f.ry = -pivot.y * h;
  f.rw = w;
  f.rh = h;
  return f;
}

LayoutFrame LayoutFrame::plainChild(const Vec3& lp, const Vec3& ls) const {
  LayoutFrame f = *this;
  f.ox = ox + sx * lp.x;
  f.oy = oy + sy * lp.y;
  f.sx = sx * ls.x;
  f.sy = sy * ls.y;
  return f;
}

LayoutFrame layoutFrameOf(const GameObject& o) {
  // A canvas ends the climb, even if the object also has a RectTransform.
  if (const Canvas* c = o.getComponent<Canvas>()) return c->rootFrame();
  const GameObject* p = o.parent();
  LayoutFrame pf = p ? layoutFrameOf(*p) : LayoutFrame{};
  if (const RectTransform* rt = o.getComponent<RectTransform>())
    return pf.child(rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta, o.localPosition(), o.localScale());
  return pf.plainChild(o.localPosition(), o.localScale());
}

Vec2 RectTransform::anchoredPosition() const {
  const Vec3& p = gameObject().localPosition();
  return Vec2{p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  gameObject().setLocalPosition(p.x, p.y, gameObject().localPosition().z);
}

void RectTransform::setFixed(Vec2 anchor, Vec2 pivotPoint, Vec2 size, Vec2 position) {
  anchorMin = anchorMax = anchor;
  pivot = pivotPoint;
  sizeDelta = size;
  setAnchoredPosition(position);
}

void RectTransform::stretch(float left, float right, float top, float bottom) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {-(left + right), -(top + bottom)};
  // Unequal margins shift the centre: left 30 and right 10 move it 10 to the right. With y up, the
  // vertical term is bottom minus top.
  setAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

RectF RectTransform::rect() const {
  LayoutFrame f = frame();
  return RectF{f.rx, f.ry, f.rw, f.rh};
}

void RectTransform::setSize(Vec2 s) {
  const GameObject* p = gameObject().parent();
  LayoutFrame pf = p ? layoutFrameOf(*p) : LayoutFrame{};
  sizeDelta = {s.x - (anchorMax.x - anchorMin.x) * pf.rw, s.y - (anchorMax.y - anchorMin.y) * pf.rh};
}

LayoutFrame RectTransform::frame() const { return layoutFrameOf(gameObject()); }

RectF RectTransform::screenRect() const {
  RectF r = canvasRect();
  if (const Canvas* c = Canvas::of(gameObject())) return c->canvasToScreen(r);
  return r;
}

}  // namespace engine
