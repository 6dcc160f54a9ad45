#pragma once
// Procedural drawing on the renderer's current target (SDL2_gfx underneath). Pictures use it to
// paint themselves; coordinates are pixels of the target being painted, x right, y down.
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/color.hpp"
#include "engine/render/text_style.hpp"

namespace engine {

class SdlRenderer;

class Painter {
 public:
  Painter(SdlRenderer& renderer, int width, int height) : renderer_(renderer), width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }

  void fillRect(const RectF& rect, Color color);
  void roundedRect(const RectF& rect, float radius, Color color);
  void roundedRectOutline(const RectF& rect, float radius, float thickness, Color color);
  // Vertical gradient from top to bottom inside a rounded rectangle (radius 0: square corners).
  void gradientRect(const RectF& rect, float radius, Color top, Color bottom);
  // A raised panel: a light rim top-left, a dark rim bottom-right, the face inside.
  void bevelRect(const RectF& rect, float radius, float bevel, Color face, Color light, Color shadow);
  void circle(float cx, float cy, float radius, Color color);
  void ring(float cx, float cy, float radius, float thickness, Color color);
  // A star with the given number of points, the first pointing up.
  void star(float cx, float cy, float outerRadius, float innerRadius, Color color, int points = 5);
  void polygon(const std::vector<std::pair<float, float>>& points, Color color);
  void line(float x1, float y1, float x2, float y2, float thickness, Color color);
  void text(const TextStyle& style, std::string_view text, const RectF& box, Color color,
            Color outlineColor = {0, 0, 0, 255});

 private:
  SdlRenderer& renderer_;
  int width_;
  int height_;
};

}  // namespace engine
