/*
 * Tests a world point against the rectangle that an object's world position and scale give its
 * drawable.
 */
#include "engine/render/drawable.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"

namespace engine {

bool Drawable::containsWorldPoint(float x, float y) const {
  Vec3 p = gameObject().worldPosition();
  Vec3 s = gameObject().worldScale();
  float w = width * s.x, h = height * s.y;
  float left = p.x - pivotX * w, bottom = p.y - pivotY * h;
  // A negative scale makes w or h negative, so the edges are sorted before the comparison.
  float x0 = std::min(left, left + w), x1 = std::max(left, left + w);
  float y0 = std::min(bottom, bottom + h), y1 = std::max(bottom, bottom + h);
  return x >= x0 && x < x1 && y >= y0 && y < y1;
}

}  // namespace engine
