/*
 * Scrolls a content rectangle under a view by rewriting the content's anchored position. Limits
 * are worked out in the view's local space: contentBounds measures the content there, and
 * calculateOffset gives the shift that brings it back over the view. While a pointer drags, uiDrag
 * places the content and step only gathers velocity_ from its movement; after the release, step
 * moves it by inertia or springs it back. Step also compares position and bounds with the last
 * reported ones, so drags, springs, setters and resizes reach onValueChanged through one place.
 */
#include "engine/widgets/scroll_rect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/smooth_damp.hpp"

namespace engine {

namespace {
float& at(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float at(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  return viewport ? viewport : gameObject().getComponent<RectTransform>();
}

RectF ScrollRect::viewBounds() const {
  const RectTransform* v = viewRect();
  if (!v) return {};
  return v->rect();
}

// Two opposite corners are enough; min and fabs restore their order if the conversion to the
// view's space flips an axis.
RectF ScrollRect::contentBounds() const {
  const RectTransform* v = viewRect();
  if (!content || !v) return {};
  const LayoutFrame vf = v->frame();
  const RectF cr = content->frame().canvasRect();
  const Vec2 a = vf.toLocal(cr.x, cr.y), b = vf.toLocal(cr.x + cr.w, cr.y + cr.h);
  RectF r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  const RectF vb{vf.rx, vf.ry, vf.rw, vf.rh};
  // Content smaller than the view behaves as if it filled the view, grown around its pivot.
  if (r.w < vb.w) {
    // View 400 wide, content 300, pivot 0.5: the left edge moves out by 50 and the width becomes
    // 400.
    r.x -= (vb.w - r.w) * content->pivot.x;
    r.w = vb.w;
  }
  if (r.h < vb.h) {
    r.y -= (vb.h - r.h) * content->pivot.y;
    r.h = vb.h;
  }
  return r;
}

// Gives the correction needed if the content were moved by delta, without moving it. With a view
// from 0 to 400 and content from 0 to 1000, a delta of +30 leaves a gap on the left and returns
// -30. contentBounds is at least as large as the view, so two opposite edges cannot both show a
// gap.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
  Vec2 offset{};
  if (movementType == MovementType::Unrestricted || !content) return offset;
  const RectF cb = contentBounds(), vb = viewBounds();
  const float minX = cb.x + delta.x, maxX = cb.x + cb.w + delta.x;
  const float minY = cb.y + delta.y, maxY = cb.y + cb.h + delta.y;
  if (horizontal) {
    const float minOffset = vb.x - minX, maxOffset = vb.x + vb.w - maxX;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    const float maxOffset = vb.y + vb.h - maxY, minOffset = vb.y - minY;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

// Maps the overshoot to a distance that grows ever more slowly and stays below viewSize: 100 over
// in a view of 400 gives about 48. The sign of over is kept.
float ScrollRect::rubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

float ScrollRect::horizontalNormalizedPosition() const {
  const RectF cb = contentBounds(), vb = viewBounds();
  // Content that fits has no hidden part to divide by, so the answer is just one end or the other.
  if (cb.w <= vb.w + 0.001f) return vb.x > cb.x ? 1.0f : 0.0f;
  return (vb.x - cb.x) / (cb.w - vb.w);
}

float ScrollRect::verticalNormalizedPosition() const {
  const RectF cb = contentBounds(), vb = viewBounds();
  if (cb.h <= vb.h + 0.001f) return vb.y > cb.y ? 1.0f : 0.0f;
  return (vb.y - cb.y) / (cb.h - vb.h);
}

void ScrollRect::setNormalized(int axis, float value) {
  if (!content) return;
  const RectF cb = contentBounds(), vb = viewBounds();
  const float hidden = axis == 0 ? cb.w - vb.w : cb.h - vb.h;
  if (hidden <= 0) return;
  const float curMin = axis == 0 ? cb.x : cb.y;
  // View at 0, 400 wide, content 1000 wide: 600 is hidden, so value 0.5 wants the content's left
  // edge at -300.
  const float wantMin = (axis == 0 ? vb.x : vb.y) - value * hidden;
  Vec2 p = content->anchoredPosition();
  at(p, axis) += wantMin - curMin;
  content->setAnchoredPosition(p);
}

// Callers must have checked content. An axis that is switched off keeps its present position.
void ScrollRect::setContentPosition(Vec2 p) {
  Vec2 cur = content->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) content->setAnchoredPosition(p);
}

Vec2 ScrollRect::localPointer(const UiPointerEvent& e) const {
  const RectTransform* v = viewRect();
  return v ? v->frame().toLocal(e.x, e.y) : Vec2{e.x, e.y};
}

void ScrollRect::uiBeginDrag(const UiPointerEvent& e) {
  if (!content) return;
  dragging_ = true;
  pointerStart_ = localPointer(e);
  contentStart_ = content->anchoredPosition();
  onBeginDrag.invoke(e);
}

void ScrollRect::uiDrag(const UiPointerEvent& e) {
  if (!dragging_ || !content) return;
  const Vec2 lp = localPointer(e);
  // Measured from the start of the drag, not from the last event, so the rubber band's shortening
  // does not add up from event to event.
  Vec2 position{contentStart_.x + lp.x - pointerStart_.x, contentStart_.y + lp.y - pointerStart_.y};
  const Vec2 cur = content->anchoredPosition();
  const Vec2 offset = calculateOffset({position.x - cur.x, position.y - cur.y});
  position.x += offset.x;
  position.y += offset.y;
  if (movementType == MovementType::Elastic) {
    const RectF vb = viewBounds();
    // The offset has already put position on the edge; this lets it back out by the damped part of
    // the overshoot.
    if (offset.x != 0) position.x -= rubberDelta(offset.x, vb.w);
    if (offset.y != 0) position.y -= rubberDelta(offset.y, vb.h);
  }
  setContentPosition(position);
  onDrag.invoke(e);
}

void ScrollRect::uiEndDrag(const UiPointerEvent& e) {
  if (!dragging_) return;
  dragging_ = false;
  onEndDrag.invoke(e);
}

void ScrollRect::awake() {
  if (content) prevPosition_ = content->anchoredPosition();
}

void ScrollRect::onDisable() {
  // With dragging_ cleared, a later uiDrag or uiEndDrag returns early and calls no listeners.
  dragging_ = false;
  velocity_ = {};
  if (Canvas* c = Canvas::of(gameObject())) c->releaseHandler(this);
}

void ScrollRect::lateUpdate(float) { step(float(scene().clock().unscaledDeltaTime)); }

void ScrollRect::step(float dt) {
  if (!content || dt <= 0) return;
  const Vec2 before = content->anchoredPosition();
  // Without this the first velocity sample could measure a jump from an outdated position.
  if (!havePrev_) {
    prevPosition_ = before;
    havePrev_ = true;
  }
  const Vec2 offset = calculateOffset({});
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vec2 position = before;
    for (int axis = 0; axis < 2; ++axis) {
      const bool enabledAxis = axis == 0 ? horizontal : vertical;
      if (!enabledAxis) {
        at(velocity_, axis) = 0;
        continue;
      }
      if (movementType == MovementType::Elastic && at(offset, axis) != 0) {
        float speed = at(velocity_, axis);
        at(position, axis) = smoothDamp(at(position, axis), at(position, axis) + at(offset, axis), speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        at(velocity_, axis) = speed;
      } else if (inertia) {
        // The power makes the decay independent of the frame rate: at 0.135 and 1/60 s, a velocity
        // of 1000 drops to about 967.
        at(velocity_, axis) *= std::pow(decelerationRate, dt);
        if (std::fabs(at(velocity_, axis)) < 1) at(velocity_, axis) = 0;
        at(position, axis) += at(velocity_, axis) * dt;
      } else {
        at(velocity_, axis) = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The content has not moved yet, so the planned move is passed as the delta.
      const Vec2 o = calculateOffset({position.x - before.x, position.y - before.y});
      position.x += o.x;
      position.y += o.y;
    }
    setContentPosition(position);
  }
  const Vec2 now = content->anchoredPosition();
  if (dragging_ && inertia) {
    // Blending evens out jerky pointer samples; at 1/60 s each step takes about a sixth of the new
    // speed. This must run before prevPosition_ is updated below.
    const float k = std::min(1.0f, dt * 10);
    velocity_.x += ((now.x - prevPosition_.x) / dt - velocity_.x) * k;
    velocity_.y += ((now.y - prevPosition_.y) / dt - velocity_.y) * k;
  }
  const RectF cb = contentBounds(), vb = viewBounds();
  if (now != prevPosition_ || !(cb == prevContentBounds_) || !(vb == prevViewBounds_)) {
    // Stored before the call, so a listener that moves the content causes another report on the
    // next step.
    prevPosition_ = now;
    prevContentBounds_ = cb;
    prevViewBounds_ = vb;
    onValueChanged.invoke(normalizedPosition());
  }
}

}  // namespace engine
