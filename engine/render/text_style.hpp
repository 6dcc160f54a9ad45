#pragma once
// How a text is set: the face, the pixel size and where it sits in its box.
#include <cstdint>

namespace engine {

enum class FontFace : uint8_t {
  Interface,  // Zen Hei: every interface text
  Kai,        // Kai script: the generals' names on the blocks
};

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
  FontFace face = FontFace::Interface;
  int size = 48;  // font size in logical pixels
  TextAlign align = TextAlign::Center;
  TextVAlign vAlign = TextVAlign::Middle;
  bool wrap = false;  // break lines at the box width
  int outline = 0;    // outline width in pixels, drawn in the outline colour under the text
  friend constexpr bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextSize {
  int width = 0;
  int height = 0;
};

}  // namespace engine
