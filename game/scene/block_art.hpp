#pragma once
// The play field's artwork, drawn at run time: lacquered wooden blocks with the generals' names
// in Kai script, the board, the exit marker, stars, panels and buttons; and the 12 block
// templates of the play field.
#include <array>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/render/color.hpp"
#include "engine/render/picture.hpp"

namespace klotski {

// Values of the block templates.
struct BlockTemplateValues {
  // A held block's velocity is moveSpeed × the finger's movement since the previous drag event;
  // the input delivers one drag a frame (60 a second), so 60 moves the block with the finger.
  static constexpr float kMoveSpeed = 60.0f;
  // Shapes sit a little inside their cells (a pressed block rests just off its neighbour, and the
  // snap on release takes that up) and have bevelled corners, so a slow drag past a corner slides
  // instead of catching.
  static constexpr float kColliderInset = 0.02f;
  static constexpr float kColliderBevel = 0.08f;
};

struct BlockLook {
  const char* name;  // the general's name, 曹操 or 兵
  engine::Color face;
  engine::Color ink;
};

// Looks of the template indexes 0..11 (single, five 2 × 1 generals, four 1 × 2, main, 1 × 2 HERO_1).
const BlockLook& blockLookOf(int templateIndex);

engine::PicturePtr lacqueredBlockPicture(engine::Color face);
engine::PicturePtr boardPicture();
engine::PicturePtr panelPicture(engine::Color face);
engine::PicturePtr buttonPicture(engine::Color face);
engine::PicturePtr starPicture(bool filled);
engine::PicturePtr exitArrowPicture();
engine::PicturePtr hintMarkPicture();

// The 12 block templates, by index.
const std::array<engine::Template, 12>& blockTemplates();

}  // namespace klotski
