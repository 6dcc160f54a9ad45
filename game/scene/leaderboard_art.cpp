/*
 * Draws the leaderboard's medals, row plates, own-row glow and pull arrow as pictures whose shapes
 * are worked out from the size they are painted at. Each public function makes its pictures on the
 * first call and returns the same shared ones afterwards, so the many rows of a list need no
 * copies of their own.
 */
#include "game/scene/leaderboard_art.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "engine/render/painter.hpp"
#include "game/scene/block_art.hpp"

namespace klotski {

using engine::Color;
using engine::RectF;

namespace {

// The four colours that tell one medal from another; the shapes are the same for all.
struct Metal {
  Color rim, face, shine, ribbon;
};

// index counts from 0 and only forms the picture's name. The colours are captured by value,
// because the painting function outlives this call.
engine::PicturePtr makeMedal(int index, Metal m) {
  return engine::Picture::make(
      [m](engine::Painter& p, int w, int h) {
        const float W = float(w), H = float(h);
        // The smaller limit wins, so the disc fits narrow and flat boxes. In a 100 × 124 box the
        // radius is 37.2 and the centre lies at 66.5, a little low to leave room for the ribbon;
        // the ribbon's top would be at -11.7 and is held at 0.
        const float r = std::min(W * 0.43f, H * 0.3f);
        const float cx = W * 0.5f, cy = H * 0.5f + r * 0.12f;
        const float top = std::max(0.0f, cy - r * 2.1f);
        // Two ribbon tails behind the disc, meeting above it.
        p.polygon({{cx - r * 0.62f, top}, {cx - r * 0.1f, top}, {cx, cy - r * 0.3f}, {cx - r * 0.45f, cy - r * 0.5f}},
                  m.ribbon);
        p.polygon({{cx + r * 0.1f, top}, {cx + r * 0.62f, top}, {cx + r * 0.45f, cy - r * 0.5f}, {cx, cy - r * 0.3f}},
                  m.ribbon.scaled(0.78f));
        // The shadow goes over the ribbons and under the disc. The ribbons' lower ends lie inside
        // the disc's radius, so the rim and face painted next hide them.
        p.circle(cx, cy + r * 0.07f, r, Color{0, 0, 0, 80});
        p.circle(cx, cy, r, m.rim);
        p.circle(cx, cy, r * 0.87f, m.face);
        // The engraved ring keeps a width of 1.5 when the radius is under 30.
        p.ring(cx, cy, r * 0.72f, std::max(1.5f, r * 0.05f), m.rim.lerp(m.face, 0.45f));
        p.circle(cx - r * 0.36f, cy - r * 0.38f, r * 0.15f, m.shine);
      },
      false, "medal " + std::to_string(index + 1));
}

}  // namespace

engine::PicturePtr medalPicture(int rank) {
  static const std::array<engine::PicturePtr, 3> medals = {
      makeMedal(0, {Color::rgb(0x94650a), Color::rgb(0xf2c94c), Color::rgb(0xfff4c2), Color::rgb(0xc0392b)}),
      makeMedal(1, {Color::rgb(0x66707a), Color::rgb(0xc8d0d8), Color::rgb(0xf6f8fa), Color::rgb(0x2c6fb0)}),
      makeMedal(2, {Color::rgb(0x713a12), Color::rgb(0xcd8549), Color::rgb(0xf3c89c), Color::rgb(0x2e7d4f)}),
  };
  // Ranks outside 1 to 3 are held to the nearest medal: 0 gives the first, 7 the third.
  return medals[std::size_t(std::clamp(rank, 1, 3) - 1)];
}

engine::PicturePtr boardRowPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float r = float(h) * 0.16f;
        // Fills the whole box first, so the corners outside the rounded plate are painted too and
        // the picture can be declared opaque.
        p.fillRect(RectF{0, 0, float(w), float(h)}, kBoardListGround);
        p.roundedRect(RectF{0, 0, float(w), float(h)}, r, Color::rgb(0x4a2a12));
        // Leaves a rim of 3 at the top and sides and 4 at the bottom. The inner radius shrinks by
        // the same 3, and max keeps it from going negative on very low rows.
        p.gradientRect(RectF{3, 3, float(w) - 6, float(h) - 7}, std::max(0.0f, r - 3), Color::rgb(0x8a5428),
                       Color::rgb(0x7a4820));
      },
      true, "board row");
  return picture;
}

engine::PicturePtr ownRowHighlightPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float r = float(h) * 0.16f;
        const float t = std::max(3.0f, float(h) * 0.05f);
        // Mostly see-through, so the row's plate shows beneath the tint; only the outline is
        // solid.
        p.roundedRect(RectF{0, 0, float(w), float(h)}, r, Color{242, 201, 76, 70});
        p.roundedRectOutline(RectF{0, 0, float(w), float(h)}, r, t, palette::kGold);
      },
      false, "own row");
  return picture;
}

engine::PicturePtr pullArrowPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float W = float(w), H = float(h);
        // An arrow pointing up: pull the list further up.
        p.polygon({{W * 0.5f, H * 0.08f}, {W * 0.92f, H * 0.52f}, {W * 0.64f, H * 0.52f}, {W * 0.64f, H * 0.92f},
                   {W * 0.36f, H * 0.92f}, {W * 0.36f, H * 0.52f}, {W * 0.08f, H * 0.52f}},
                  palette::kPaper);
      },
      false, "pull arrow");
  return picture;
}

engine::PicturePtr ownRankPlatePicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float r = float(h) * 0.18f;
        p.roundedRect(RectF{0, 0, float(w), float(h)}, r, Color::rgb(0x3a200c));
        // Unlike a board row, this plate leaves its corners unpainted and is not declared opaque,
        // so the panel behind shows there.
        p.gradientRect(RectF{4, 4, float(w) - 8, float(h) - 8}, std::max(0.0f, r - 4), Color::rgb(0x2e5a3c),
                       Color::rgb(0x22452d));
      },
      false, "own rank plate");
  return picture;
}

}  // namespace klotski
