/*
 * Paints the menu screens' artwork from shapes, gradients and text. Each picture function hands a
 * paint routine to engine::Picture::make; the routine receives a width and height in pixels and
 * derives nearly all its measures from them, so one drawing serves many sizes. Pictures without a
 * parameter sit in a function-local static made on the first call, while the others are kept in a
 * static map or array under what tells them apart. Inside a routine later shapes cover earlier
 * ones, so the order of the calls is part of the drawing.
 */
#include "game/scene/screens_art.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "engine/render/painter.hpp"
#include "game/scene/block_art.hpp"

namespace klotski::screens_art {

namespace {

using engine::Color;
using engine::RectF;

constexpr Color kGold = palette::kGold;

}  // namespace

engine::PicturePtr backdropPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float W = float(w), H = float(h);
        p.gradientRect(RectF{0, 0, W, H}, 0, kBackdropTop, kBackdropBottom);
        // A thin gilt frame a little inside the edge, with corner knots.
        const float m = W * 0.025f;
        // Both margins come from the width, so the frame lies equally far from all four sides. On
        // a 1080-pixel width m is 27 and the inner line lies at 1.6 m = 43.2, which is 4 %;
        // kFrameInset in screens_build.hpp counts on that, so a wider frame needs a larger inset
        // there.
        const Color line = kGold.withOpacity(0.22f);
        p.roundedRectOutline(RectF{m, m, W - 2 * m, H - 2 * m}, m * 0.6f, 2, line);
        p.roundedRectOutline(RectF{m * 1.6f, m * 1.6f, W - 3.2f * m, H - 3.2f * m}, m * 0.4f, 1, line);
        // The knots are centred at 1.3 m, midway between the two lines, and reach from 0.95 m to
        // 1.65 m, just enough to touch both.
        for (float cx : {m * 1.3f, W - m * 1.3f})
          for (float cy : {m * 1.3f, H - m * 1.3f}) p.circle(cx, cy, m * 0.35f, line);
      },
      true, "backdrop");
  return picture;
}

engine::PicturePtr cardPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        // Corners and bevel scale with the shorter side, so a wide card and a tall one get the
        // same rounding.
        const float s = float(std::min(w, h));
        p.bevelRect(RectF{2, 2, float(w) - 4, float(h) - 4}, s * 0.07f, s * 0.025f, kWood, kWood.scaled(1.35f),
                    kWood.scaled(0.5f));
        p.roundedRectOutline(RectF{s * 0.04f, s * 0.04f, float(w) - s * 0.08f, float(h) - s * 0.08f}, s * 0.05f, 2,
                             kGold.withOpacity(0.6f));
      },
      false, "level card");
  return picture;
}

engine::PicturePtr cardShadePicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float s = float(std::min(w, h));
        // The same 2-pixel inset and 0.07 corner radius as the bevelled panel of cardPicture;
        // change them together, or the shade will spill over the card's corners or leave a bright
        // edge.
        p.roundedRect(RectF{2, 2, float(w) - 4, float(h) - 4}, s * 0.07f, Color{0, 0, 0, 150});
      },
      false, "card shade");
  return picture;
}

engine::PicturePtr highlightPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float s = float(std::min(w, h));
        // Four outlines 3 pixels wide, each 3 pixels further in, so they join into one band. Their
        // opacities run 1, 0.78, 0.56 and 0.34, which makes the glow fade inwards.
        for (int i = 0; i < 4; ++i) {
          const float inset = float(i) * 3;
          p.roundedRectOutline(RectF{inset, inset, float(w) - 2 * inset, float(h) - 2 * inset}, s * 0.08f, 3,
                               kGold.withOpacity(1.0f - 0.22f * float(i)));
        }
      },
      false, "current level glow");
  return picture;
}

engine::PicturePtr padlockPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float W = float(w), H = float(h);
        const Color metal = Color::rgb(0xd9b45a), dark = Color::rgb(0x6e5218);
        // The shackle: a thick ring whose lower half the body hides.
        p.ring(W * 0.5f, H * 0.42f, W * 0.27f, W * 0.1f, dark);
        // The lighter ring goes over the slightly larger dark one, which stays visible as an edge.
        // Both are centred at 0.42 H, exactly where the body's top edge lies, so the body has to
        // be painted after them to hide their lower halves.
        p.ring(W * 0.5f, H * 0.42f, W * 0.25f, W * 0.06f, metal);
        p.bevelRect(RectF{W * 0.12f, H * 0.42f, W * 0.76f, H * 0.54f}, W * 0.08f, W * 0.04f, metal,
                    metal.scaled(1.25f), dark);
        p.circle(W * 0.5f, H * 0.63f, W * 0.07f, dark);
        // The slot starts at 0.65 H, inside the round hole centred at 0.63 H, so the two merge
        // into one keyhole.
        p.fillRect(RectF{W * 0.47f, H * 0.65f, W * 0.06f, H * 0.16f}, dark);
      },
      false, "padlock");
  return picture;
}

engine::PicturePtr sealPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        // The radius stops at 0.48 of the shorter side to leave a small margin. At 100 × 100
        // pixels r is 48, the ring's radius about 41 and the character 50 pixels high; the lower
        // limits on ring width and text size matter only for tiny seals.
        const float W = float(w), H = float(h), r = std::min(W, H) * 0.48f;
        p.circle(W / 2, H / 2, r, kSeal);
        p.ring(W / 2, H / 2, r * 0.86f, std::max(1.5f, r * 0.06f), Color::rgb(0xf6e7c8));
        engine::TextStyle style;
        style.face = engine::FontFace::Kai;
        style.size = std::max(8, int(r * 1.05f));
        p.text(style, "过", RectF{0, 0, W, H}, Color::rgb(0xf6e7c8));
      },
      false, "seal");
  return picture;
}

engine::PicturePtr platePicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float s = float(std::min(w, h));
        p.roundedRect(RectF{0, 0, float(w), float(h)}, s * 0.3f, Color{20, 12, 6, 170});
        p.roundedRectOutline(RectF{1, 1, float(w) - 2, float(h) - 2}, s * 0.3f, 2, kGold.withOpacity(0.55f));
      },
      false, "plate");
  return picture;
}

engine::PicturePtr bannerPicture(const PackBanner& banner) {
  static std::map<std::pair<std::uint32_t, std::uint32_t>, engine::PicturePtr> pictures;
  // A reference into the map: a new pair of colours gets an empty slot, which is filled below, and
  // a known pair returns at once. Two packs with equal colours therefore share one picture.
  engine::PicturePtr& slot = pictures[{banner.colorTop, banner.colorBottom}];
  if (slot) return slot;
  const Color top = Color::rgb(banner.colorTop), bottom = Color::rgb(banner.colorBottom);
  // The colours are captured by value, so the picture does not depend on the caller's banner after
  // this call.
  slot = engine::Picture::make(
      [top, bottom](engine::Painter& p, int w, int h) {
        const float W = float(w), H = float(h), s = std::min(W, H);
        const Color frame = Color::rgb(0x7a4a22);
        p.bevelRect(RectF{0, 0, W, H}, s * 0.14f, s * 0.04f, frame, frame.scaled(1.4f), frame.scaled(0.55f));
        const float m = s * 0.07f;
        p.gradientRect(RectF{m, m, W - 2 * m, H - 2 * m}, s * 0.1f, top, bottom);
        // A wave of faint lines across the face and the gilt rim.
        for (int i = 1; i < 5; ++i) {
          // The lines divide the face into five equal bands. The term (i % 3) - 1 gives 0, 1, -1,
          // 0 for i = 1 to 4, so the outer two are level, the second drops slightly to the right
          // and the third rises.
          const float y = m + (H - 2 * m) * float(i) / 5.0f;
          p.line(m * 2, y, W - m * 2, y + s * 0.02f * float((i % 3) - 1), 1.5f, Color{255, 255, 255, 28});
        }
        p.roundedRectOutline(RectF{m * 1.5f, m * 1.5f, W - 3 * m, H - 3 * m}, s * 0.08f, 2, kGold.withOpacity(0.7f));
      },
      false, "pack banner");
  return slot;
}

engine::PicturePtr thumbnailBlockPicture(int templateIndex) {
  static std::array<engine::PicturePtr, 12> pictures;
  // An index outside 0..11 takes the nearest valid template, which also keeps the array access in
  // range.
  const int index = std::clamp(templateIndex, 0, 11);
  if (pictures[std::size_t(index)]) return pictures[std::size_t(index)];
  const BlockLook& look = blockLookOf(index);
  const BlockShape shape = blockShapeOf(index);
  const engine::PicturePtr face = lacqueredBlockPicture(look.face);
  // Only a block one cell wide and two high takes the stacked form of its name.
  const bool standing = shape.width == 1 && shape.height == 2;
  const std::string name = standing ? stackedName(look.name) : look.name;
  // The name's height per cell, as on the play field.
  const float perCell = index == 10 ? 0.62f : (index == 0 ? 0.46f : 0.42f);
  const Color ink = look.ink, outline = look.face.scaled(0.45f);
  // The routine holds the shared face picture and copies of the name, colours and shape, so it
  // needs nothing from this call when it paints.
  pictures[std::size_t(index)] = engine::Picture::make(
      [face, name, perCell, ink, outline, shape](engine::Painter& p, int w, int h) {
        face->paint(p, w, h);
        // The size of one cell in this picture, from the tighter of the two directions. With
        // perCell 0.42 a 1 × 2 block at 60 × 120 has a cell of 60, a text size of 25 and an
        // outline; at 30 × 60 the size is 12 and the outline is dropped, as it is for cells under
        // 40 pixels.
        const float cell = std::min(float(w) / float(shape.width), float(h) / float(shape.height));
        engine::TextStyle style;
        style.face = engine::FontFace::Kai;
        style.size = std::max(6, int(cell * perCell));
        style.wrap = true;
        style.outline = cell >= 40 ? 1 : 0;
        p.text(style, name, RectF{0, 0, float(w), float(h)}, ink, outline);
      },
      false, "thumbnail block");
  return pictures[std::size_t(index)];
}

engine::PicturePtr roundButtonPicture(Color face) {
  static std::map<std::uint32_t, engine::PicturePtr> pictures;
  // Packs the face's channels as 0xRRGGBB, so kWoodButton is stored under 0x9c5b2a.
  const std::uint32_t key = (std::uint32_t(face.r) << 16) | (std::uint32_t(face.g) << 8) | face.b;
  engine::PicturePtr& slot = pictures[key];
  if (slot) return slot;
  slot = engine::Picture::make(
      [face](engine::Painter& p, int w, int h) {
        const float r = float(std::min(w, h)) * 0.48f, cx = float(w) / 2, cy = float(h) / 2;
        // The dark disc is a little larger than the face and sits 0.06 r lower, so its rim runs
        // from nothing at the top to 0.12 r at the bottom and the control looks raised.
        p.circle(cx, cy + r * 0.06f, r, face.scaled(0.45f));
        p.circle(cx, cy, r * 0.94f, face);
        p.ring(cx, cy, r * 0.8f, 2, kGold.withOpacity(0.6f));
      },
      false, "round control");
  return slot;
}

engine::PicturePtr backArrowPicture() {
  static const engine::PicturePtr picture = engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float W = float(w), H = float(h);
        p.polygon({{W * 0.18f, H * 0.5f}, {W * 0.62f, H * 0.16f}, {W * 0.62f, H * 0.84f}}, kGold);
      },
      false, "back arrow");
  return picture;
}

}  // namespace klotski::screens_art
