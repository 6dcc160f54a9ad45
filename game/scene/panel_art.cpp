/*
 * Draws small decorations for panels as code rather than image files. Each function keeps one
 * picture in a static local: the first call makes it and later calls hand out the same one, so its
 * users share it. The painting lambda receives a width and height and derives its shapes from
 * them, layering from back to front, so the order of the draw calls decides what stays visible.
 */
#include "game/scene/panel_art.hpp"

#include <algorithm>

#include "engine/render/painter.hpp"
#include "game/scene/block_art.hpp"

namespace klotski {

using engine::Color;
using engine::RectF;

engine::PicturePtr gemPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float W = float(w), H = float(h);
        // A cut gem seen from the side: a crown over a pointed pavilion, lit from the top left.
        const Color dark = Color::rgb(0x1d6fa3), mid = Color::rgb(0x3fa9e0), light = Color::rgb(0x9fe3ff);
        // The whole silhouette goes down first in the dark shade; the facets above it stop short
        // of its edges, and the gap between 0.38 and 0.42 of the height stays dark as the line
        // between crown and pavilion.
        p.polygon({{W * 0.22f, H * 0.12f}, {W * 0.78f, H * 0.12f}, {W * 0.98f, H * 0.38f}, {W * 0.5f, H * 0.96f},
                   {W * 0.02f, H * 0.38f}},
                  dark);
        p.polygon({{W * 0.26f, H * 0.17f}, {W * 0.74f, H * 0.17f}, {W * 0.9f, H * 0.38f}, {W * 0.1f, H * 0.38f}}, light);
        p.polygon({{W * 0.1f, H * 0.42f}, {W * 0.9f, H * 0.42f}, {W * 0.5f, H * 0.9f}}, mid);
        // Covers the left part of the facet just painted, so it must come after it.
        p.polygon({{W * 0.1f, H * 0.42f}, {W * 0.42f, H * 0.42f}, {W * 0.5f, H * 0.9f}}, light.lerp(mid, 0.5f));
      },
      false, "gem");
  return picture;
}

engine::PicturePtr spinnerDotPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        // The shorter side sets the radius, so the dot stays round and inside a picture that is
        // not square.
        float r = float(std::min(w, h)) * 0.5f;
        p.circle(float(w) / 2, float(h) / 2, r, palette::kGold.scaled(0.6f));
        p.circle(float(w) / 2, float(h) / 2, r * 0.78f, palette::kGold);
      },
      false, "spinner dot");
  return picture;
}

engine::PicturePtr balloonPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        float s = float(std::min(w, h));
        // Corners grow with the shorter side up to a limit: 60 gives 18, while anything from about
        // 94 up gives 28.
        float r = std::min(s * 0.3f, 28.0f);
        // The shadow is as large as the body but 4 lower, so both fit the height and only a strip
        // shows below.
        p.roundedRect(RectF{0, 4, float(w), float(h) - 4}, r, Color{0, 0, 0, 90});
        p.roundedRect(RectF{0, 0, float(w), float(h) - 4}, r, Color::rgb(0x7a4a22));
        // Inset by 4 on each side of the body, with the radius cut by 4 to keep the rim even round
        // the corners. The max stops a tiny balloon from getting a negative radius: a shorter side
        // of 10 gives 3 - 4, taken as 0.
        p.gradientRect(RectF{4, 4, float(w) - 8, float(h) - 12}, std::max(0.0f, r - 4), Color::rgb(0xf6ecd4),
                       palette::kPaper);
      },
      false, "tip balloon");
  return picture;
}

engine::PicturePtr platePicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        float r = float(h) * 0.5f;
        p.roundedRect(RectF{0, 0, float(w), float(h)}, r, Color::rgb(0xb07a10));
        // Taking 3 off the radius matches the inset: it is still half of the inner height, so the
        // ends stay fully round.
        p.gradientRect(RectF{3, 3, float(w) - 6, float(h) - 6}, r - 3, Color::rgb(0xfbe7a8), palette::kGold);
      },
      false, "floating tip plate");
  return picture;
}

engine::PicturePtr marqueeStripPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        p.fillRect(RectF{0, 0, float(w), float(h)}, Color::rgb(0x3b2410).withOpacity(0.85f));
        p.line(0, 1, float(w), 1, 2, palette::kGold.withOpacity(0.8f));
        p.line(0, float(h) - 2, float(w), float(h) - 2, 2, palette::kGold.withOpacity(0.8f));
      },
      false, "marquee strip");
  return picture;
}

engine::PicturePtr closeCrossPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        float s = float(std::min(w, h));
        float cx = float(w) / 2, cy = float(h) / 2;
        p.circle(cx, cy, s * 0.48f, Color::rgb(0x3b2410));
        p.circle(cx, cy, s * 0.42f, Color::rgb(0x9c5b2a));
        // The stroke never gets thinner than 3, which holds up to a size of about 33; the arms
        // reach about 0.24 of the size from the centre, well inside the 0.42 disc.
        float a = s * 0.17f, t = std::max(3.0f, s * 0.09f);
        p.line(cx - a, cy - a, cx + a, cy + a, t, palette::kPaper);
        p.line(cx - a, cy + a, cx + a, cy - a, t, palette::kPaper);
      },
      false, "close cross");
  return picture;
}

engine::PicturePtr videoMarkPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        float W = float(w), H = float(h);
        p.roundedRect(RectF{0, H * 0.12f, W, H * 0.76f}, H * 0.16f, palette::kPaper);
        // The corners average about 0.49 of the width, so the triangle looks centred although its
        // box sits right of the middle.
        p.polygon({{W * 0.38f, H * 0.3f}, {W * 0.38f, H * 0.7f}, {W * 0.7f, H * 0.5f}}, Color::rgb(0x2e7d4f));
      },
      false, "video mark");
  return picture;
}

}  // namespace klotski
