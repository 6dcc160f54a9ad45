#pragma once
// Colours and rectangles of the drawing layer. Screen rectangles are in logical pixels,
// x to the right and y downwards, as the renderer's canvas (1080 × 1920 portrait) has them.
#include <algorithm>
#include <cstdint>

namespace engine {

struct Color {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;

  static constexpr Color rgb(uint32_t hex, uint8_t alpha = 255) {
    return Color{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), alpha};
  }
  // The same colour with its alpha multiplied by opacity (0..1).
  constexpr Color withOpacity(float opacity) const {
    float o = std::clamp(opacity, 0.0f, 1.0f);
    return Color{r, g, b, uint8_t(float(a) * o + 0.5f)};
  }
  // Linear blend towards other by t (0..1), alpha included.
  constexpr Color lerp(Color other, float t) const {
    auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(float(x) + (float(y) - float(x)) * t + 0.5f); };
    return Color{mix(r, other.r), mix(g, other.g), mix(b, other.b), mix(a, other.a)};
  }
  // Each channel scaled by f (a lighter or darker shade), alpha kept.
  constexpr Color scaled(float f) const {
    auto s = [f](uint8_t x) { return uint8_t(std::clamp(float(x) * f, 0.0f, 255.0f)); };
    return Color{s(r), s(g), s(b), a};
  }
  friend constexpr bool operator==(Color, Color) = default;
};

struct RectF {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  constexpr bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  constexpr float centerX() const { return x + w * 0.5f; }
  constexpr float centerY() const { return y + h * 0.5f; }
  friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

struct RectI {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend constexpr bool operator==(const RectI&, const RectI&) = default;
};

}  // namespace engine
