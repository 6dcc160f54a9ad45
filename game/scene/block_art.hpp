#pragma once
// The play field's artwork, drawn at run time: lacquered wooden blocks with the generals' names
// in Kai script, the board, the exit marker, stars, panels and buttons; and the 12 block
// templates of the play field.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/scene.hpp"
#include "engine/render/color.hpp"
#include "engine/render/picture.hpp"

namespace engine {
class Drawable;
}

namespace klotski {

// The colours of the play screen's art.
namespace palette {
inline constexpr engine::Color kBackground = engine::Color::rgb(0x1c2b2d);  // round the board
inline constexpr engine::Color kGold = engine::Color::rgb(0xf2c94c);        // names, titles, gilt lines
inline constexpr engine::Color kInk = engine::Color::rgb(0x3b2410);         // the soldiers' names
inline constexpr engine::Color kPaper = engine::Color::rgb(0xe8dcc0);       // captions and counters
inline constexpr engine::Color kExitRed = engine::Color::rgb(0xd23c2c);     // the exit's marks
}  // namespace palette

// Values of the block templates.
struct BlockTemplateValues {
  // A held block's top speed in cells a second while it covers the finger's movement: 75 is 1.5
  // cells a physics step, so even a flick across the board is covered within a few steps.
  static constexpr float kMoveSpeed = 75.0f;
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

// "张飞" → "张\n飞": a name read downwards, one character a line (a standing block's name).
std::string stackedName(std::string_view name);

// Looks of the template indexes 0..11 (single, five 2 × 1 generals, four 1 × 2, main, 1 × 2 HERO_1).
const BlockLook& blockLookOf(int templateIndex);

struct BlockShape {
  int width, height;  // in cells
};
BlockShape blockShapeOf(int templateIndex);

// What a block of a template shows and how it collides, without its play-field behaviour: the main
// block's tag, a kinematic body, the collider of its shape and the drawable with its lacquered
// picture (one per template, shared) and its name in Kai script, read downwards on a 1 × 2 block.
engine::Drawable& addBlockBodyAndArt(engine::GameObject& root, int templateIndex);

// A text over the field without a picture: a transparent w × h drawable centred on the object.
engine::Drawable& addFieldText(engine::GameObject& object, float w, float h, const std::string& text, float textHeight,
                               engine::Color color);

// The walls round the 4 × 5 cells of a block container (one unit per cell, origin lower left):
// left, right, top, the two bottom walls beside the opening and, under the middle two columns, the
// exit body (tagged) the main block touches on reaching its goal.
void addBoardWalls(engine::GameObject& field);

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
