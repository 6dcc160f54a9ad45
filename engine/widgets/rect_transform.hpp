#pragma once
// Rectangle layout of interface objects, in canvas units with y up.
//
//   auto& rt = obj.addComponent<engine::RectTransform>();
//   rt.anchorMin = {0, 1}; rt.anchorMax = {1, 1};   // stretch along the parent's top edge
//   rt.pivot = {0.5f, 1};  rt.sizeDelta = {0, 120};  // full width, 120 high
//   rt.setAnchoredPosition({0, -40});                // 40 below the top
//
// The anchored position is the object's local position (x, y): the pivot's offset from the anchor
// reference point (the point between the anchors that the pivot weights). Keeping it there lets
// the engine's move tweens slide interface objects, and the scale and opacity tweens work on them
// as on any object. An object under a canvas without a RectTransform takes its parent's rectangle
// and is moved by its local position only.
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/color.hpp"

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

// Where an object's local space lies on its canvas: the canvas point of its pivot, its scale, and
// its rectangle relative to the pivot (in local units).
struct LayoutFrame {
  float ox = 0, oy = 0;  // pivot in canvas units
  float sx = 1, sy = 1;  // local unit → canvas units
  float rx = 0, ry = 0, rw = 0, rh = 0;  // local rectangle (left, bottom, width, height)

  // The rectangle in canvas units (y up), corners sorted.
  RectF canvasRect() const;
  // A canvas point in this frame's local space.
  Vec2 toLocal(float cx, float cy) const;
  // The frame of a child laid out by the given layout values (see RectTransform).
  LayoutFrame child(const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot, const Vec2& sizeDelta,
                    const Vec3& localPosition, const Vec3& localScale) const;
  // The frame of a child without a RectTransform.
  LayoutFrame plainChild(const Vec3& localPosition, const Vec3& localScale) const;
};

class RectTransform : public Component {
 public:
  RectTransform() = default;
  RectTransform(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta)
      : anchorMin(anchorMin), anchorMax(anchorMax), pivot(pivot), sizeDelta(sizeDelta) {}

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};  // the size beyond what the anchors span

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);

  // Anchors at one point with this size (the common case of a fixed-size element).
  void setFixed(Vec2 anchor, Vec2 pivotPoint, Vec2 size, Vec2 position = {});
  // Fills the parent, inset by the given margins.
  void stretch(float left = 0, float right = 0, float top = 0, float bottom = 0);

  // The rectangle relative to the pivot in local units; needs the parent's size.
  RectF rect() const;
  Vec2 size() const { RectF r = rect(); return {r.w, r.h}; }
  // Sets sizeDelta so the rectangle has this size with the current anchors.
  void setSize(Vec2 size);
  void setWidth(float w) { setSize({w, size().y}); }
  void setHeight(float h) { setSize({size().x, h}); }

  // Where it lies on its canvas (walks up to the canvas; identity frame without one).
  LayoutFrame frame() const;
  RectF canvasRect() const { return frame().canvasRect(); }
  // The rectangle in screen pixels (y down), as drawing and pointer tests use it.
  RectF screenRect() const;
};

// The layout frame of any object under a canvas (with or without a RectTransform).
LayoutFrame layoutFrameOf(const GameObject& object);

}  // namespace engine
