#pragma once
// The house ads' pictures, drawn from primitives at any size: the video's backdrop, a small
// klotski board with lacquered blocks, the call-to-action button, the close and countdown
// controls, and the banner's strip and icon. Each is made once and cached by the renderer per
// size, so drawing them costs a texture copy per frame.
#include "engine/render/color.hpp"
#include "engine/render/picture.hpp"

namespace klotski::house_ad {

inline constexpr engine::Color kGold = engine::Color::rgb(0xf2c94c);
inline constexpr engine::Color kPaper = engine::Color::rgb(0xf4ead2);
inline constexpr engine::Color kInk = engine::Color::rgb(0x2b1a10);
inline constexpr engine::Color kLacquer = engine::Color::rgb(0xb3261e);

engine::PicturePtr videoBackdrop();              // night-blue to teal, with faint lattice lines (opaque)
engine::PicturePtr boardFrame();                 // the wooden frame and floor of a 4 × 5 board
// A lacquered block with its name in Kai script; vertical names read downwards.
engine::PicturePtr block(engine::Color face, const char* name, bool vertical);
engine::PicturePtr button(engine::Color face);   // a raised rounded button
engine::PicturePtr pill();                       // a dark translucent rounded label
engine::PicturePtr closeMark();                  // a round close control with a cross
engine::PicturePtr roundControl();               // the same circle without the cross
engine::PicturePtr glow();                       // a soft round glow (the exit's light)
engine::PicturePtr panel();                      // a dialog panel over the video
engine::PicturePtr bannerStrip();                // the banner's lacquer strip (opaque)
engine::PicturePtr bannerIcon();                 // the banner's small main-block icon

}  // namespace klotski::house_ad
