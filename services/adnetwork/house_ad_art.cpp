/*
 * Each function returns a picture whose callback is given a pixel size and derives insets, radii
 * and line widths from it, so one picture serves different screen sizes. Line widths have a floor
 * so that they stay visible when drawn small. The callbacks hold only values they have captured by
 * copy, so they can run after the function has returned. The flag after the callback is true for
 * the two pictures that fill their whole rectangle.
 */
#include "services/adnetwork/house_ad_art.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/painter.hpp"

namespace klotski::house_ad {
namespace {

using engine::Color;
using engine::Painter;
using engine::RectF;

// Sizes under 8 are raised to 8: a block 20 pixels wide would ask for int(20 * 0.34f) = 6 and gets
// 8.
engine::TextStyle kai(int size) {
  engine::TextStyle s;
  s.face = engine::FontFace::Kai;
  s.size = std::max(8, size);
  return s;
}

}  // namespace

engine::PicturePtr videoBackdrop() {
  return engine::Picture::make(
      [](Painter& p, int w, int h) {
        const float fw = float(w), fh = float(h);
        p.gradientRect({0, 0, fw, fh}, 0, Color::rgb(0x101a33), Color::rgb(0x0f4a4a));
        // A faint window lattice, as on old wooden screens.
        const float step = std::max(8.0f, fw / 9.0f);
        const Color line = Color{255, 255, 255, 14};
        // At a width of 1080 the step is 120, so lines fall at 60, 180 and on to 1020: nine, with
        // half a step left at each side. The floor of 8 pixels keeps the step above zero, without
        // which these loops might not end.
        for (float x = step * 0.5f; x < fw; x += step) p.line(x, 0, x, fh, std::max(1.0f, fw / 540), line);
        for (float y = step * 0.5f; y < fh; y += step) p.line(0, y, fw, y, std::max(1.0f, fw / 540), line);
        // A warm light behind the title.
        for (int i = 6; i > 0; --i) {
          // Radii shrink from 0.54 of the width to 0.09. The discs are nearly transparent and
          // overlap, so the centre gets six layers and the outermost ring one, which gives a soft
          // falloff.
          float r = fw * 0.09f * float(i);
          p.circle(fw * 0.5f, fh * 0.2f, r, Color{242, 201, 76, uint8_t(5)});
        }
      },
      true, "houseAd.backdrop");
}

engine::PicturePtr boardFrame() {
  return engine::Picture::make(
      [](Painter& p, int w, int h) {
        const float fw = float(w), fh = float(h);
        const float rim = fw * 0.055f;
        p.bevelRect({0, 0, fw, fh}, rim * 0.8f, std::max(2.0f, rim * 0.25f), Color::rgb(0x7a4a22),
                    Color::rgb(0xa86a34), Color::rgb(0x4a2a12));
        p.fillRect({rim, rim, fw - 2 * rim, fh - 2 * rim}, Color::rgb(0x2e2118));
        // The exit in the middle of the bottom edge.
        const float cell = (fw - 2 * rim) / 4;
        // Floor colour painted over the rim makes the frame look cut open. At a width of 400 the
        // rim is 22 and a cell 89, so the gap starts at x = 111 and is 178 wide, the two middle
        // columns of four.
        p.fillRect({rim + cell, fh - rim, cell * 2, rim}, Color::rgb(0x2e2118));
        // Has to come after the floor-coloured fill, which would otherwise cover it.
        p.fillRect({rim + cell, fh - rim * 0.35f, cell * 2, rim * 0.35f}, Color::rgb(0xd23c2c));
      },
      false, "houseAd.board");
}

// The name must not be null, since a string is built from it here and again for the picture's
// name.
engine::PicturePtr block(Color face, const char* name, bool vertical) {
  std::string text = name;
  // A Chinese character of this kind takes three bytes in UTF-8, so cutting after byte 3 puts the
  // first character on its own line. A name of one character (three bytes) is left whole.
  if (vertical && text.size() >= 6) text = text.substr(0, 3) + "\n" + text.substr(3);
  // The sum runs from 0 to 765. kLacquer gives 179 + 38 + 30 = 247, which is dark and gets gold
  // text; kPaper gives 688 and gets ink.
  const bool dark = int(face.r) + face.g + face.b < 420;
  return engine::Picture::make(
      [face, text, dark](Painter& p, int w, int h) {
        const float fw = float(w), fh = float(h);
        // Border and bevel follow the shorter side, so a block two cells long has the same edge
        // width as a single cell.
        const float m = std::min(fw, fh);
        const float inset = m * 0.04f;
        RectF body{inset, inset, fw - 2 * inset, fh - 2 * inset};
        p.bevelRect(body, m * 0.12f, std::max(2.0f, m * 0.05f), face, face.scaled(1.35f), face.scaled(0.55f));
        p.roundedRectOutline({body.x + m * 0.1f, body.y + m * 0.1f, body.w - m * 0.2f, body.h - m * 0.2f}, m * 0.08f,
                             std::max(1.0f, m * 0.015f), Color{242, 201, 76, 160});
        const Color ink = dark ? kGold : kInk;
        p.text(kai(int(m * (text.find('\n') != std::string::npos ? 0.34f : 0.4f))), text, body, ink,
               face.scaled(0.4f));
      },
      false, std::string("houseAd.block.") + name);
}

engine::PicturePtr button(Color face) {
  return engine::Picture::make(
      [face](Painter& p, int w, int h) {
        const float fw = float(w), fh = float(h);
        p.bevelRect({0, 0, fw, fh}, fh * 0.45f, std::max(2.0f, fh * 0.06f), face, face.scaled(1.3f),
                    face.scaled(0.55f));
      },
      false, "houseAd.button");
}

engine::PicturePtr pill() {
  return engine::Picture::make(
      [](Painter& p, int w, int h) { p.roundedRect({0, 0, float(w), float(h)}, float(h) * 0.5f, Color{0, 0, 0, 140}); },
      false, "houseAd.pill");
}

engine::PicturePtr closeMark() {
  return engine::Picture::make(
      [](Painter& p, int w, int h) {
        const float r = std::min(float(w), float(h)) * 0.5f;
        const float cx = float(w) * 0.5f, cy = float(h) * 0.5f;
        p.circle(cx, cy, r - 1, Color{0, 0, 0, 150});
        p.ring(cx, cy, r - 1, std::max(2.0f, r * 0.08f), Color{255, 255, 255, 200});
        // For a 100-pixel control r is 50 and a is 19, so the arms end about 27 pixels from the
        // centre, well inside the ring at 49.
        const float a = r * 0.38f, t = std::max(2.0f, r * 0.13f);
        p.line(cx - a, cy - a, cx + a, cy + a, t, Color{255, 255, 255, 235});
        p.line(cx - a, cy + a, cx + a, cy - a, t, Color{255, 255, 255, 235});
      },
      false, "houseAd.close");
}

engine::PicturePtr roundControl() {
  return engine::Picture::make(
      [](Painter& p, int w, int h) {
        const float r = std::min(float(w), float(h)) * 0.5f;
        p.circle(float(w) * 0.5f, float(h) * 0.5f, r - 1, Color{0, 0, 0, 150});
        p.ring(float(w) * 0.5f, float(h) * 0.5f, r - 1, std::max(2.0f, r * 0.08f), Color{255, 255, 255, 200});
      },
      false, "houseAd.round");
}

engine::PicturePtr glow() {
  return engine::Picture::make(
      [](Painter& p, int w, int h) {
        const float r = std::min(float(w), float(h)) * 0.5f;
        // Same stacking as the backdrop's light: ten discs overlap at the centre and one reaches
        // the edge. With ordinary alpha blending the middle ends up about half opaque.
        for (int i = 10; i > 0; --i) p.circle(float(w) * 0.5f, float(h) * 0.5f, r * float(i) / 10, Color{255, 214, 102, 18});
      },
      false, "houseAd.glow");
}

engine::PicturePtr panel() {
  return engine::Picture::make(
      [](Painter& p, int w, int h) {
        const float fw = float(w), fh = float(h);
        p.bevelRect({0, 0, fw, fh}, fh * 0.08f, std::max(2.0f, fh * 0.015f), Color::rgb(0x6b3f1d),
                    Color::rgb(0x9c5b2a), Color::rgb(0x3d2210));
        // The gap is taken from the height on both axes, so the gold line keeps the same distance
        // from all four edges however wide the panel is.
        p.roundedRectOutline({fh * 0.04f, fh * 0.04f, fw - fh * 0.08f, fh - fh * 0.08f}, fh * 0.06f,
                             std::max(1.0f, fh * 0.008f), Color{242, 201, 76, 150});
      },
      false, "houseAd.panel");
}

engine::PicturePtr bannerStrip() {
  return engine::Picture::make(
      [](Painter& p, int w, int h) {
        const float fw = float(w), fh = float(h);
        p.gradientRect({0, 0, fw, fh}, 0, Color::rgb(0x7d1a14), Color::rgb(0x4a0f0b));
        p.fillRect({0, 0, fw, std::max(2.0f, fh * 0.03f)}, kGold);
        // A row of small cloud scrolls along the lower edge.
        const float r = fh * 0.1f;
        // At a height of 150 the radius is 15 and the centres lie 9 pixels above the lower edge,
        // so the edge cuts each ring and leaves an arch. Centres are 48 apart, which leaves 18
        // between rings.
        for (float x = r; x < fw; x += r * 3.2f) p.ring(x, fh - r * 0.6f, r, std::max(1.0f, r * 0.18f), Color{242, 201, 76, 60});
      },
      true, "houseAd.bannerStrip");
}

engine::PicturePtr bannerIcon() {
  return engine::Picture::make(
      [](Painter& p, int w, int h) {
        const float m = std::min(float(w), float(h));
        p.bevelRect({0, 0, m, m}, m * 0.16f, std::max(2.0f, m * 0.05f), kLacquer, kLacquer.scaled(1.35f),
                    kLacquer.scaled(0.5f));
        p.text(kai(int(m * 0.62f)), "曹", {0, 0, m, m}, kGold, kLacquer.scaled(0.4f));
      },
      false, "houseAd.bannerIcon");
}

}  // namespace klotski::house_ad
