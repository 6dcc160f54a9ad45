/*
 * Makes the sliding-block field's objects and pictures: the block templates, the walls round the 4
 * × 5 field, centred field text, and painted looks for blocks, board, panels, buttons, stars, the
 * exit arrow and the hint mark. A template index from 0 to 11 ties it together: it selects the
 * shape and the look, and blockTemplates offers one template per index that runs buildBlock on a
 * new root. The index is used on the arrays unchecked, so callers must stay in that range. Each
 * picture function returns a painting callback that derives its geometry from the pixel size it is
 * handed, with y growing downward, whereas the field's own y grows upward.
 */
#include "game/scene/block_art.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/drawable.hpp"
#include "engine/core/utf8.hpp"
#include "engine/render/painter.hpp"
#include "game/gameplay/block_obj.hpp"

namespace klotski {
namespace {

using engine::Color;
using engine::RectF;

constexpr Color kGold = palette::kGold;
constexpr Color kInk = palette::kInk;
constexpr Color kFrame = Color::rgb(0x7a4a22);
constexpr Color kFloor = Color::rgb(0x2e2118);

// Template index → shape and look. Index 0 single, 1..5 the 2 × 1 generals HERO_1..5, 6..9 the
// 1 × 2 generals HERO_2..5, 10 the main block, 11 the 1 × 2 HERO_1.
constexpr BlockShape kShapes[12] = {{1, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1},
                                    {1, 2}, {1, 2}, {1, 2}, {1, 2}, {2, 2}, {1, 2}};

// Indexed by heroOfTemplate, not by template index, so a general keeps the same name and colours
// lying or standing: templates 2 and 6 both use entry 1.
const BlockLook kHeroLooks[5] = {
    {"关羽", Color::rgb(0x2e6b4f), kGold},  // HERO_1
    {"张飞", Color::rgb(0x3d3f45), kGold},  // HERO_2
    {"赵云", Color::rgb(0x5f7d95), kGold},  // HERO_3
    {"马超", Color::rgb(0x6a4c93), kGold},  // HERO_4
    {"黄忠", Color::rgb(0xa8742a), kGold},  // HERO_5
};
const BlockLook kSingleLook{"兵", Color::rgb(0xd2b079), kInk};
const BlockLook kMainLook{"曹操", Color::rgb(0xb3261e), kGold};

// Maps a general's template index to its entry in kHeroLooks: 5 gives 4, 6 gives 1, 9 gives 4.
// Indices 0 and 10 would also fall through to 0, which is why blockLookOf handles them before
// calling this.
int heroOfTemplate(int index) {
  if (index >= 1 && index <= 5) return index - 1;
  if (index >= 6 && index <= 9) return index - 5;
  return 0;  // 11: HERO_1
}

// Here x and y are the lower-left corner in field cells; the collider's centre is therefore
// shifted by half its size.
void wall(engine::GameObject& field, const char* name, float x, float y, float w, float h) {
  auto& o = field.addChild(name);
  o.setLocalPosition(x, y);
  o.addComponent<engine::BoxCollider>(
      engine::BoxCollider::Def{.width = w, .height = h, .centerX = w / 2, .centerY = h / 2});
}

// Body and art come first because BlockObj keeps pointers to the drawable and to the two overlay
// children. Both overlays have the block's full size, a draw order of 1 and start inactive.
void buildBlock(engine::GameObject& root, int index) {
  const BlockShape shape = kShapes[index];
  const float w = float(shape.width), h = float(shape.height);
  engine::Drawable& art = addBlockBodyAndArt(root, index);

  auto& fade = root.addChild("Fade");
  auto& fadeArt = fade.addComponent<engine::Drawable>(w, h);
  fadeArt.color = Color{0, 0, 0, 140};
  fadeArt.drawOrder = 1;
  fade.setActive(false);

  auto& hint = root.addChild("HintMark");
  auto& hintArt = hint.addComponent<engine::Drawable>(w, h);
  // One hint picture serves the blocks of every shape, since its callback works from the size it
  // is given.
  static const engine::PicturePtr hintMark = hintMarkPicture();
  hintArt.picture = hintMark;
  hintArt.drawOrder = 1;
  hint.setActive(false);

  auto& block = root.addComponent<BlockObj>();
  block.image = &art;
  block.fadeObj = &fade;
  block.hintObj = &hint;
  block.moveSpeed = BlockTemplateValues::kMoveSpeed;
}

}  // namespace

// Puts a line break between characters, cutting at UTF-8 boundaries so that no multi-byte
// character is split. A name of two three-byte characters is cut at bytes 3 and 6 and gets one
// break; an empty name stays empty, and there is no trailing break.
std::string stackedName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t next = engine::utf8::nextBoundary(name, i);
    if (!out.empty()) out += '\n';
    out.append(name.substr(i, next - i));
    i = next;
  }
  return out;
}

const BlockLook& blockLookOf(int index) {
  if (index == 0) return kSingleLook;
  if (index == 10) return kMainLook;
  return kHeroLooks[heroOfTemplate(index)];
}

BlockShape blockShapeOf(int index) { return kShapes[index]; }

// Gives the root its physics body, collider and drawable, and returns the drawable so that
// buildBlock can hand it to BlockObj. Only the main block gets a tag here.
engine::Drawable& addBlockBodyAndArt(engine::GameObject& root, int index) {
  const BlockShape shape = kShapes[index];
  const BlockLook& look = blockLookOf(index);
  const float w = float(shape.width), h = float(shape.height);
  if (index == 10) root.setTag(BlockObj::kMainBlockTag);
  root.addComponent<engine::RigidBody>(engine::BodyKind::Kinematic);
  root.addComponent<engine::BoxCollider>(engine::BoxCollider::Def{.width = w,
                                                                  .height = h,
                                                                  .centerX = w / 2,
                                                                  .centerY = h / 2,
                                                                  .inset = BlockTemplateValues::kColliderInset,
                                                                  .bevel = BlockTemplateValues::kColliderBevel});
  auto& art = root.addComponent<engine::Drawable>(w, h);
  // One picture per template, so the renderer paints each look once.
  static std::array<engine::PicturePtr, 12> pictures;
  // Filled on first use and kept by template index rather than by look: templates 1 and 11 share
  // their colours but have separate entries. The face colour is fixed per index, so a cached entry
  // never goes stale.
  if (!pictures[index]) pictures[index] = lacqueredBlockPicture(look.face);
  art.picture = pictures[index];
  // Only the standing 1 × 2 blocks get their characters stacked; the others keep the name on one
  // line.
  art.text = shape.width == 1 && shape.height == 2 ? stackedName(look.name) : look.name;
  art.textStyle.face = engine::FontFace::Kai;
  art.textStyle.wrap = true;
  art.textStyle.outline = 2;
  art.textHeight = index == 10 ? 0.62f : (index == 0 ? 0.46f : 0.42f);
  art.textColor = look.ink;
  art.outlineColor = look.face.scaled(0.45f);
  return art;
}

// The pivot in the middle makes the object's position the centre of the text. The drawable's own
// colour is made transparent while the text keeps the colour passed in.
engine::Drawable& addFieldText(engine::GameObject& object, float w, float h, const std::string& text, float textHeight,
                               Color color) {
  auto& d = object.addComponent<engine::Drawable>(w, h);
  d.pivotX = d.pivotY = 0.5f;
  d.color.a = 0;
  d.text = text;
  d.textHeight = textHeight;
  d.textColor = color;
  return d;
}

// The walls are one cell thick and lie outside the field, whose cells span x 0..4 and y 0..5. The
// bottom pieces cover x -1..1 and 3..5, leaving x 1..3 for the exit.
void addBoardWalls(engine::GameObject& field) {
  wall(field, "WallLeft", -1, 0, 1, 5);
  wall(field, "WallRight", 4, 0, 1, 5);
  wall(field, "WallTop", -1, 5, 6, 1);
  wall(field, "WallBottomLeft", -1, -1, 2, 1);
  wall(field, "WallBottomRight", 3, -1, 2, 1);
  // The exit is a box collider built just like the walls; its tag is what tells it apart from
  // them.
  wall(field, "Exit", 1, -1, 2, 1);
  field.findChild("Exit")->setTag(BlockObj::kExitTag);
}

engine::PicturePtr lacqueredBlockPicture(Color face) {
  return engine::Picture::make(
      [face](engine::Painter& p, int w, int h) {
        // Sizes follow the shorter side, so a single and a 2 × 2 block keep the same proportions.
        // For 200 × 100 pixels s is 100, which gives a gap of 2.5, a corner radius of 12 and a
        // bevel of 6; the gap never falls below 2 pixels.
        float s = float(std::min(w, h));
        float m = std::max(2.0f, s * 0.025f);  // the gap between neighbours
        float r = s * 0.12f;
        float b = s * 0.06f;
        RectF rect{m, m, float(w) - 2 * m, float(h) - 2 * m};
        p.bevelRect(rect, r, b, face, face.scaled(1.5f), face.scaled(0.45f));
        // Wood grain under the lacquer: faint waving lines along the block's long side.
        bool along = w >= h;
        // Seven bands give six lines, at 1/7 to 6/7 of the way across the face.
        int lines = 7;
        for (int i = 1; i < lines; ++i) {
          float t = float(i) / float(lines);
          Color grain = face.scaled(0.78f).withOpacity(0.55f);
          if (along) {
            float y = rect.y + b + (rect.h - 2 * b) * t;
            // The factor runs 0, 1, -1, 0, 1, -1 for i from 1 to 6, so neighbouring lines bend
            // differently. Each line is two segments meeting at the shifted midpoint, about 1.2
            // pixels off when s is 100.
            float wave = s * 0.012f * float((i % 3) - 1);
            p.line(rect.x + b * 1.5f, y, rect.x + rect.w * 0.5f, y + wave, 1.5f, grain);
            p.line(rect.x + rect.w * 0.5f, y + wave, rect.x + rect.w - b * 1.5f, y, 1.5f, grain);
          } else {
            float x = rect.x + b + (rect.w - 2 * b) * t;
            float wave = s * 0.012f * float((i % 3) - 1);
            p.line(x, rect.y + b * 1.5f, x + wave, rect.y + rect.h * 0.5f, 1.5f, grain);
            p.line(x + wave, rect.y + rect.h * 0.5f, x, rect.y + rect.h - b * 1.5f, 1.5f, grain);
          }
        }
        // The lacquer's gloss on the upper half and a thin gilt line inside the rim.
        RectF gloss{rect.x + b, rect.y + b, rect.w - 2 * b, (rect.h - 2 * b) * 0.45f};
        p.gradientRect(gloss, std::max(0.0f, r - b), Color{255, 255, 255, 70}, Color{255, 255, 255, 0});
        RectF line{rect.x + b * 1.6f, rect.y + b * 1.6f, rect.w - b * 3.2f, rect.h - b * 3.2f};
        p.roundedRectOutline(line, std::max(0.0f, r - b), 2, kGold.withOpacity(0.55f));
      },
      false, "lacquered block");
}

engine::PicturePtr boardPicture() {
  return engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        // 4.5 × 5.5 units: a 0.25 frame round the 4 × 5 floor, open at the exit (x 1..3 at the bottom).
        float u = float(w) / 4.5f;
        // Painting order matters: the frame fills the whole picture, the floor covers its middle,
        // and the exit is then cut through the frame's lower edge. At 450 pixels wide u is 100, so
        // the floor starts at 25, 25 and measures 400 × 500.
        p.bevelRect(RectF{0, 0, float(w), float(h)}, u * 0.2f, u * 0.08f, kFrame, kFrame.scaled(1.4f),
                    kFrame.scaled(0.55f));
        p.gradientRect(RectF{u * 0.25f, u * 0.25f, u * 4, u * 5}, u * 0.05f, kFloor.scaled(1.2f), kFloor);
        // Faint cell lines on the floor.
        for (int i = 1; i < 4; ++i)
          p.line(u * (0.25f + float(i)), u * 0.25f, u * (0.25f + float(i)), u * 5.25f, 1, Color{255, 255, 255, 18});
        for (int j = 1; j < 5; ++j)
          p.line(u * 0.25f, u * (0.25f + float(j)), u * 4.25f, u * (0.25f + float(j)), 1, Color{255, 255, 255, 18});
        // Field x 1..3 becomes 1.25..3.25 here because of the frame's width. The unit comes from
        // the width alone, so the gap reaches the lower edge only when the picture keeps its 4.5
        // to 5.5 ratio.
        p.fillRect(RectF{u * 1.25f, u * 5.25f, u * 2, u * 0.25f}, kFloor);
        p.fillRect(RectF{u * 1.25f, float(h) - u * 0.06f, u * 2, u * 0.06f}, palette::kExitRed);
      },
      false, "board");
}

engine::PicturePtr panelPicture(Color face) {
  return engine::Picture::make(
      [face](engine::Painter& p, int w, int h) {
        float s = float(std::min(w, h));
        p.bevelRect(RectF{0, 0, float(w), float(h)}, s * 0.08f, s * 0.025f, face, face.scaled(1.35f), face.scaled(0.5f));
        p.roundedRectOutline(RectF{s * 0.04f, s * 0.04f, float(w) - s * 0.08f, float(h) - s * 0.08f}, s * 0.06f, 3,
                             kGold.withOpacity(0.8f));
      },
      false, "panel");
}

engine::PicturePtr buttonPicture(Color face) {
  return engine::Picture::make(
      [face](engine::Painter& p, int w, int h) {
        float s = float(std::min(w, h));
        p.bevelRect(RectF{2, 2, float(w) - 4, float(h) - 4}, s * 0.25f, s * 0.08f, face, face.scaled(1.4f),
                    face.scaled(0.5f));
      },
      false, "button");
}

engine::PicturePtr starPicture(bool filled) {
  return engine::Picture::make(
      [filled](engine::Painter& p, int w, int h) {
        float r = float(std::min(w, h)) * 0.48f;
        if (filled) {
          // The smaller gold star goes on top of the darker one, which stays visible as a rim; the
          // empty slot below is layered the same way.
          p.star(float(w) / 2, float(h) / 2, r, r * 0.45f, Color::rgb(0xb07a10));
          p.star(float(w) / 2, float(h) / 2, r * 0.86f, r * 0.39f, kGold);
        } else {
          p.star(float(w) / 2, float(h) / 2, r, r * 0.45f, Color{0, 0, 0, 110});
          p.star(float(w) / 2, float(h) / 2, r * 0.8f, r * 0.36f, Color::rgb(0x5a4330));
        }
      },
      false, filled ? "star" : "star slot");
}

engine::PicturePtr exitArrowPicture() {
  return engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        float fw = float(w), fh = float(h);
        // With y growing downward, the corner at 0.9 of the height is the tip, so the arrow points
        // down towards the exit.
        p.polygon({{fw * 0.2f, fh * 0.1f}, {fw * 0.8f, fh * 0.1f}, {fw * 0.5f, fh * 0.9f}}, palette::kExitRed);
      },
      false, "exit arrow");
}

engine::PicturePtr hintMarkPicture() {
  return engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        // A glowing outline of the block's shape: soft gold halos round a bright line, over a
        // faint wash of the cells the block is to reach.
        const float s = float(std::min(w, h));
        const float W = float(w), H = float(h);
        auto inset = [&](float d) { return RectF{d, d, W - 2 * d, H - 2 * d}; };
        const float line = s * 0.085f;
        p.roundedRect(inset(line), s * 0.1f, kGold.withOpacity(0.16f));
        // The halos step inward while their opacity rises, so the glow strengthens towards the
        // bright line. With s at 100 they are inset by 2, 4.5 and 6.5 pixels and the line by 8.5;
        // the line is painted last to stay on top.
        const float halo[] = {0.02f, 0.045f, 0.065f};
        const float alpha[] = {0.18f, 0.32f, 0.5f};
        for (int i = 0; i < 3; ++i)
          p.roundedRectOutline(inset(s * halo[i]), s * 0.14f, std::max(2.0f, s * 0.05f), kGold.withOpacity(alpha[i]));
        p.roundedRectOutline(inset(line), s * 0.1f, std::max(2.0f, s * 0.03f), Color::rgb(0xfff2b0));
      },
      false, "hint mark");
}

// The array is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::array<engine::Template, 12>& blockTemplates() {
  static const std::array<engine::Template, 12> templates = [] {
    std::array<engine::Template, 12> t;
    // The index is captured by value because the callback outlives the loop; a reference to i
    // would dangle by the time a block is built.
    for (int i = 0; i < 12; ++i) t[i] = engine::Template{"BlockTemplate_" + std::to_string(i), [i](engine::GameObject& root) {
                                                          buildBlock(root, i);
                                                        }};
    return t;
  }();
  return templates;
}

}  // namespace klotski
