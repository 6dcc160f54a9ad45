#pragma once
// Artwork of the overlay panels, in the wooden style of the play screen (whose panel and button
// pictures, in block_art.hpp, the panels use too): a gem, the loading spinner's dot, the tip
// balloon, the floating tip's plate, the marquee strip, the close cross and the video mark.
#include "engine/render/color.hpp"
#include "engine/render/picture.hpp"

namespace klotski {

engine::PicturePtr gemPicture();
engine::PicturePtr spinnerDotPicture();
engine::PicturePtr balloonPicture();
engine::PicturePtr platePicture();
engine::PicturePtr marqueeStripPicture();
engine::PicturePtr closeCrossPicture();
engine::PicturePtr videoMarkPicture();

}  // namespace klotski
