#pragma once
// Artwork of the leaderboard panels, drawn from primitives in the wooden style of the panels:
// the medals of ranks 1 to 3 (gold, silver, bronze discs on ribbons), a board row's plate, the
// glow around the player's own row, the pull arrow of the loading row and the foot row's plate.
#include "engine/render/color.hpp"
#include "engine/render/picture.hpp"

namespace klotski {

// The board list's ground (an opaque colour: rows and ground are copied, not blended, so a
// scrolling list draws cheaply).
inline constexpr engine::Color kBoardListGround = engine::Color::rgb(0x56341a);

// rank: 1, 2 or 3. The disc in the middle of the box, its ribbon above it.
engine::PicturePtr medalPicture(int rank);
// Opaque, its corners in the list's ground colour.
engine::PicturePtr boardRowPicture();
engine::PicturePtr ownRowHighlightPicture();
engine::PicturePtr pullArrowPicture();
engine::PicturePtr ownRankPlatePicture();

}  // namespace klotski
