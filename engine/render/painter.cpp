/*
 * Draws shapes, gradients and text for pictures by turning float coordinates into SDL and SDL2_gfx
 * calls on the renderer's SDL handle. Most shapes are rounded to whole pixels through one helper,
 * while gradient rows keep their float positions. Compound shapes build on simpler ones: a bevel
 * stacks two rounded rectangles and a gradient, and a star becomes a polygon. Plain rectangles and
 * text go back to the renderer itself.
 */
#include "engine/render/painter.hpp"

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/sdl_renderer.hpp"

namespace engine {
namespace {

// SDL2_gfx takes 16-bit coordinates, so the value is limited before the cast: 40000 becomes 32000
// instead of wrapping to a negative position.
Sint16 px(float v) { return Sint16(std::clamp(std::lround(v), -32000L, 32000L)); }

}  // namespace

void Painter::fillRect(const RectF& rect, Color color) { renderer_.fillRect(rect, color); }

void Painter::roundedRect(const RectF& rect, float radius, Color color) {
  if (rect.w <= 0 || rect.h <= 0) return;
  // A corner can take at most half the shorter side: a 100 by 40 rectangle asked for radius 30
  // gets 20.
  radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) * 0.5f);
  if (radius < 1) {
    fillRect(rect, color);
    return;
  }
  // The far corner is inclusive, hence the - 1: x = 10 with w = 5 covers pixels 10 to 14.
  roundedBoxRGBA(renderer_.sdl(), px(rect.x), px(rect.y), px(rect.x + rect.w - 1), px(rect.y + rect.h - 1),
                 px(radius), color.r, color.g, color.b, color.a);
}

void Painter::roundedRectOutline(const RectF& rect, float radius, float thickness, Color color) {
  int n = std::max(1, int(std::lround(thickness)));
  // Each pass draws a one-pixel outline one pixel further in, with the radius reduced to match, so
  // the band grows inward from rect.
  for (int i = 0; i < n; ++i) {
    float f = float(i);
    float rad = std::max(0.0f, radius - f);
    roundedRectangleRGBA(renderer_.sdl(), px(rect.x + f), px(rect.y + f), px(rect.x + rect.w - 1 - f),
                         px(rect.y + rect.h - 1 - f), px(rad), color.r, color.g, color.b, color.a);
  }
}

void Painter::gradientRect(const RectF& rect, float radius, Color top, Color bottom) {
  int rows = int(std::lround(rect.h));
  if (rows <= 0 || rect.w <= 0) return;
  radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) * 0.5f);
  SDL_Renderer* r = renderer_.sdl();
  for (int i = 0; i < rows; ++i) {
    // Five rows give t = 0, 0.25, 0.5, 0.75 and 1; a single row takes the top colour and avoids
    // dividing by zero.
    float t = rows > 1 ? float(i) / float(rows - 1) : 0.0f;
    Color c = top.lerp(bottom, t);
    // Horizontal inset of this row inside the rounded corners.
    float yc = float(i) + 0.5f;
    float inset = 0;
    // d is how far the row's centre lies inside a corner band, and the circle equation turns it
    // into an inset. With radius 10, row 0 has d = 9.5 and is inset by about 6.9 pixels on each
    // side.
    float d = yc < radius ? radius - yc : (yc > rect.h - radius ? yc - (rect.h - radius) : 0.0f);
    if (d > 0) inset = radius - std::sqrt(std::max(0.0f, radius * radius - d * d));
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_FRect row{rect.x + inset, rect.y + float(i), rect.w - 2 * inset, 1.0f};
    if (row.w > 0) SDL_RenderFillRectF(r, &row);
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

void Painter::bevelRect(const RectF& rect, float radius, float bevel, Color face, Color light, Color shadow) {
  // The order matters, as each layer covers part of the one before: the light layer stops bevel
  // pixels short at the right and bottom, leaving the shadow visible there.
  roundedRect(rect, radius, shadow);
  roundedRect(RectF{rect.x, rect.y, rect.w - bevel, rect.h - bevel}, radius, light);
  RectF inner{rect.x + bevel, rect.y + bevel, rect.w - 2 * bevel, rect.h - 2 * bevel};
  gradientRect(inner, std::max(0.0f, radius - bevel), face.scaled(1.08f), face.scaled(0.92f));
}

void Painter::circle(float cx, float cy, float radius, Color color) {
  if (radius <= 0) return;
  filledCircleRGBA(renderer_.sdl(), px(cx), px(cy), px(radius), color.r, color.g, color.b, color.a);
}

void Painter::ring(float cx, float cy, float radius, float thickness, Color color) {
  int n = std::max(1, int(std::lround(thickness)));
  for (int i = 0; i < n; ++i) {
    circleRGBA(renderer_.sdl(), px(cx), px(cy), px(radius - float(i)), color.r, color.g, color.b, color.a);
  }
}

void Painter::star(float cx, float cy, float outerRadius, float innerRadius, Color color, int points) {
  points = std::clamp(points, 3, 32);
  std::vector<std::pair<float, float>> v;
  v.reserve(size_t(points) * 2);
  for (int i = 0; i < points * 2; ++i) {
    // Vertices alternate between the two radii, starting straight up since y grows downward. Five
    // points make ten vertices, 36 degrees apart.
    float a = -std::numbers::pi_v<float> / 2 + float(i) * std::numbers::pi_v<float> / float(points);
    float rad = i % 2 == 0 ? outerRadius : innerRadius;
    v.emplace_back(cx + rad * std::cos(a), cy + rad * std::sin(a));
  }
  polygon(v, color);
}

void Painter::polygon(const std::vector<std::pair<float, float>>& points, Color color) {
  if (points.size() < 3) return;
  std::vector<Sint16> xs, ys;
  xs.reserve(points.size());
  ys.reserve(points.size());
  for (auto [x, y] : points) {
    xs.push_back(px(x));
    ys.push_back(px(y));
  }
  int n = int(points.size());
  // The fill comes first, then an antialiased outline in the same colour smooths its edges.
  filledPolygonRGBA(renderer_.sdl(), xs.data(), ys.data(), n, color.r, color.g, color.b, color.a);
  aapolygonRGBA(renderer_.sdl(), xs.data(), ys.data(), n, color.r, color.g, color.b, color.a);
}

void Painter::line(float x1, float y1, float x2, float y2, float thickness, Color color) {
  Uint8 w = Uint8(std::clamp(std::lround(thickness), 1L, 255L));
  thickLineRGBA(renderer_.sdl(), px(x1), px(y1), px(x2), px(y2), w, color.r, color.g, color.b, color.a);
}

void Painter::text(const TextStyle& style, std::string_view text, const RectF& box, Color color, Color outlineColor) {
  renderer_.drawText(style, text, box, color, outlineColor);
}

}  // namespace engine
