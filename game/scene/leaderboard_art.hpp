#pragma once
// Artwork of the leaderboard panels, drawn from primitives in the wooden style of the panels:
// the medals of ranks 1 to 3 (gold, silver, bronze discs on ribbons), a board row's plate, the
// glow around the player's own row, the pull arrow of the loading row and the foot row's plate.
#include "engine/render/picture.hpp"

namespace klotski {

// rank: 1, 2 or 3.
engine::PicturePtr medalPicture(int rank);
engine::PicturePtr boardRowPicture();
engine::PicturePtr ownRowHighlightPicture();
engine::PicturePtr pullArrowPicture();
engine::PicturePtr ownRankPlatePicture();

}  // namespace klotski
