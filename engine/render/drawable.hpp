#pragma once
// What a scene object shows: a rectangle of its size, filled with a picture (or a plain colour),
// and a text on it. The object's position is the rectangle's pivot point; sizes are in the
// object's local units (so they follow its scale); the colour multiplies the picture and its
// alpha, times the object's opacity down the hierarchy, is how opaque it is drawn.
// Higher draw order draws later (on top); equal orders draw in hierarchy order.
#include <string>

#include "engine/core/component.hpp"
#include "engine/render/color.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/text_style.hpp"

namespace engine {

class Drawable : public Component {
 public:
  Drawable() = default;
  Drawable(float width, float height) : width(width), height(height) {}

  float width = 1;
  float height = 1;
  float pivotX = 0;  // 0: the position is the left edge, 0.5: the centre, 1: the right edge
  float pivotY = 0;  // 0: the bottom edge
  int drawOrder = 0;
  int layer = 0;     // 0..31, matched against a camera's culling mask

  PicturePtr picture;  // none: the rectangle is filled with color (when its alpha > 0)
  Color color{255, 255, 255, 255};

  std::string text;
  TextStyle textStyle;
  float textHeight = 0.4f;  // the font size in local units
  Color textColor{255, 255, 255, 255};
  Color outlineColor{0, 0, 0, 255};

  // Does the world point fall inside the rectangle? (for pointer tests and tools)
  bool containsWorldPoint(float x, float y) const;
};

}  // namespace engine
