/*
 * Draws the settings panel's switches and the share picture's QR codes. The music and effects
 * switches are layered from the helpers below: the badge first, then the symbol, then for the off
 * state the slash over both. Each switch function keeps its two states in a static array, made on
 * the first call and indexed off = 0, on = 1. The QR code is encoded when asked for and made anew
 * on each call, since its text varies.
 */
#include "game/scene/settings_art.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.hpp"
#include "game/scene/block_art.hpp"
#include "game/ui/qr_code.hpp"

namespace klotski {

using engine::Color;
using engine::RectF;

namespace {

constexpr Color kBadge = Color::rgb(0x9c5b2a);
constexpr Color kOffGrey = Color::rgb(0x6e6259);
constexpr Color kSlash = Color::rgb(0xd23c2c);

// A round wooden badge with a gilt rim; off: greyed, with a red slash across.
void badge(engine::Painter& p, float W, float H, bool on) {
  const float r = std::min(W, H) * 0.48f;
  // The darker disc shows as a rim round the face, which covers 92 % of its radius.
  p.circle(W / 2, H / 2, r, (on ? kBadge : kOffGrey).scaled(0.55f));
  p.circle(W / 2, H / 2, r * 0.92f, on ? kBadge : kOffGrey);
  p.ring(W / 2, H / 2, r * 0.8f, std::max(1.5f, r * 0.05f), on ? palette::kGold : palette::kPaper.scaled(0.7f));
}

void slash(engine::Painter& p, float W, float H) {
  // The ends lie 0.34 of the shorter side from the centre along both axes, about 0.48 on the
  // diagonal, so the slash reaches just to the rim of the badge.
  const float r = std::min(W, H) * 0.34f;
  p.line(W / 2 - r, H / 2 - r, W / 2 + r, H / 2 + r, std::max(3.0f, r * 0.22f), kSlash);
}

// Measures are in tenths of the shorter side, from the centre. Each stem stands 0.95 u right of
// its head's centre, just inside the head's radius of 1.05 u, so they join. The right head, stem
// and beam end all sit 0.5 u higher than the left ones, which keeps both stems 4.1 u long.
void note(engine::Painter& p, float W, float H, Color c) {
  // Two quavers joined by a beam.
  const float u = std::min(W, H) / 10;
  p.circle(W / 2 - 1.6f * u, H / 2 + 1.7f * u, 1.05f * u, c);
  p.circle(W / 2 + 1.9f * u, H / 2 + 1.2f * u, 1.05f * u, c);
  p.line(W / 2 - 0.65f * u, H / 2 + 1.7f * u, W / 2 - 0.65f * u, H / 2 - 2.4f * u, 0.45f * u, c);
  p.line(W / 2 + 2.85f * u, H / 2 + 1.2f * u, W / 2 + 2.85f * u, H / 2 - 2.9f * u, 0.45f * u, c);
  // The beam's ends match the stems' outer edges: -0.65 - 0.225 is about -0.87 and 2.85 + 0.225
  // about 3.07. Moving a stem or changing its width means moving these points too.
  p.polygon({{W / 2 - 0.87f * u, H / 2 - 2.4f * u}, {W / 2 + 3.07f * u, H / 2 - 2.9f * u},
             {W / 2 + 3.07f * u, H / 2 - 1.9f * u}, {W / 2 - 0.87f * u, H / 2 - 1.4f * u}},
            c);
}

void speaker(engine::Painter& p, float W, float H, Color c, bool waves) {
  const float u = std::min(W, H) / 10;
  // The speaker stands left of the centre to leave room for the waves, and keeps that place
  // without them, so it does not jump when the switch is flipped.
  const float x = W / 2 - 1.2f * u, y = H / 2;
  // The box ends at x - 0.6 u while the cone starts at x - 0.7 u; the overlap avoids a seam
  // between them.
  p.fillRect(RectF{x - 2.0f * u, y - 1.0f * u, 1.4f * u, 2.0f * u}, c);
  p.polygon({{x - 0.7f * u, y - 1.0f * u}, {x + 1.0f * u, y - 2.6f * u}, {x + 1.0f * u, y + 2.6f * u},
             {x - 0.7f * u, y + 1.0f * u}},
            c);
  if (!waves) return;
  p.ring(x + 1.2f * u, y, 1.6f * u, 0.4f * u, c);
  p.ring(x + 1.2f * u, y, 2.9f * u, 0.4f * u, c);
  // The rings' left halves lie behind the speaker: cover them with its shape again.
  p.polygon({{x - 0.7f * u, y - 1.0f * u}, {x + 1.0f * u, y - 2.6f * u}, {x + 1.0f * u, y + 2.6f * u},
             {x - 0.7f * u, y + 1.0f * u}},
            c);
}

}  // namespace

engine::PicturePtr musicSwitchPicture(bool on) {
  static const engine::PicturePtr pictures[2] = {
      engine::Picture::make(
          [](engine::Painter& p, int w, int h) {
            badge(p, float(w), float(h), false);
            note(p, float(w), float(h), palette::kPaper.scaled(0.75f));
            slash(p, float(w), float(h));
          },
          false, "music off"),
      engine::Picture::make(
          [](engine::Painter& p, int w, int h) {
            badge(p, float(w), float(h), true);
            note(p, float(w), float(h), palette::kGold);
          },
          false, "music on")};
  // The off picture must stay first in the array for this index to hold.
  return pictures[on ? 1 : 0];
}

engine::PicturePtr soundSwitchPicture(bool on) {
  static const engine::PicturePtr pictures[2] = {
      engine::Picture::make(
          [](engine::Painter& p, int w, int h) {
            badge(p, float(w), float(h), false);
            speaker(p, float(w), float(h), palette::kPaper.scaled(0.75f), false);
            slash(p, float(w), float(h));
          },
          false, "sound off"),
      engine::Picture::make(
          [](engine::Painter& p, int w, int h) {
            badge(p, float(w), float(h), true);
            speaker(p, float(w), float(h), palette::kGold, true);
          },
          false, "sound on")};
  return pictures[on ? 1 : 0];
}

engine::PicturePtr plainSwitchPicture(bool on) {
  static const engine::PicturePtr pictures[2] = {
      engine::Picture::make(
          [](engine::Painter& p, int w, int h) {
            // The radius is half the track's height of 0.9 H, which makes the ends full half
            // circles. At 200 × 100 it is 45, and the knob of radius 36 sits at x = 50 when off
            // and x = 150 when on.
            const float W = float(w), H = float(h), r = H * 0.45f;
            p.roundedRect(RectF{0, H * 0.05f, W, H * 0.9f}, r, kOffGrey.scaled(0.6f));
            p.roundedRect(RectF{3, H * 0.05f + 3, W - 6, H * 0.9f - 6}, r - 3, kOffGrey);
            p.circle(H * 0.5f, H * 0.5f, r * 0.8f, palette::kPaper);
          },
          false, "switch off"),
      engine::Picture::make(
          [](engine::Painter& p, int w, int h) {
            const float W = float(w), H = float(h), r = H * 0.45f;
            p.roundedRect(RectF{0, H * 0.05f, W, H * 0.9f}, r, Color::rgb(0x2e7d4f).scaled(0.6f));
            // The inner shape is inset by 3 pixels and its radius shrinks by the same 3, so the
            // dark rim keeps an even width round the curves.
            p.roundedRect(RectF{3, H * 0.05f + 3, W - 6, H * 0.9f - 6}, r - 3, Color::rgb(0x2e7d4f));
            p.circle(W - H * 0.5f, H * 0.5f, r * 0.8f, palette::kGold);
          },
          false, "switch on")};
  return pictures[on ? 1 : 0];
}

engine::PicturePtr qrCodePicture(const std::string& text) {
  std::optional<QrCode> code = QrCode::encode(text);
  // The caller has to check for nullptr; buildCapture then leaves that code off the strip.
  if (!code) return nullptr;
  // The encoded modules are copied into the routine, so the picture owns what it paints.
  return engine::Picture::make(
      [code = *code](engine::Painter& p, int w, int h) {
        const int modules = code.size + 2 * QrCode::kQuietZone;
        // Whole pixels a module, so every module is as sharp as a reader needs; centred.
        const int cell = std::max(1, std::min(w, h) / modules);
        // Pixels left over by the whole-number division are split between the sides. With 37
        // modules in all, a 196-pixel picture gets 5 pixels a module, 185 in use, and an offset of
        // 5.
        const float x0 = float((w - cell * modules) / 2), y0 = float((h - cell * modules) / 2);
        p.fillRect(RectF{0, 0, float(w), float(h)}, Color{255, 255, 255, 255});
        // Only the dark modules are painted; the light ones and the quiet zone are the white
        // already laid down, so the fill must come first.
        for (int y = 0; y < code.size; ++y)
          for (int x = 0; x < code.size; ++x)
            if (code.dark(x, y))
              p.fillRect(RectF{x0 + float((x + QrCode::kQuietZone) * cell), y0 + float((y + QrCode::kQuietZone) * cell),
                               float(cell), float(cell)},
                         Color{0, 0, 0, 255});
      },
      true, "qr code");
}

}  // namespace klotski
