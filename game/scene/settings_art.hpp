#pragma once
// Artwork of the settings panel and the share picture: the music and effects switches (a round
// wooden badge with a note or a speaker; off: greyed and struck through), the plain on/off
// switch, and a QR code.
#include <string>

#include "engine/render/picture.hpp"

namespace klotski {

engine::PicturePtr musicSwitchPicture(bool on);
engine::PicturePtr soundSwitchPicture(bool on);
engine::PicturePtr plainSwitchPicture(bool on);
// The text's QR code with its quiet zone on white, each module a whole number of pixels (nullptr
// when the text cannot be encoded).
engine::PicturePtr qrCodePicture(const std::string& text);

}  // namespace klotski
