#pragma once
// An interface text: UTF-8 (Chinese included), set in its rectangle by the alignment, optionally
// wrapped at the rectangle's width. Texts take no raycasts unless asked.
#include <string>

#include "engine/render/text_style.hpp"
#include "engine/widgets/graphic.hpp"

namespace engine {

class UiText : public Graphic {
 public:
  UiText() { raycastTarget = false; }
  explicit UiText(std::string t, float size = 48, Color c = {255, 255, 255, 255}) : UiText() {
    text = std::move(t);
    fontSize = size;
    color = c;
  }

  std::string text;
  float fontSize = 48;  // canvas units
  FontFace face = FontFace::Interface;
  TextAlign align = TextAlign::Center;
  TextVAlign vAlign = TextVAlign::Middle;
  bool wrap = false;
  // A single line wider than its rectangle is set smaller until it fits (button labels, whose
  // length changes with the language); a wrapped text, until its lines fit the rectangle's
  // height (a long name on two lines). Never below half the font size.
  bool shrinkToFit = false;
  int outline = 0;
  Color outlineColor{0, 0, 0, 255};

  // A caret drawn after this many bytes of the text (-1: none); set by text fields.
  int caretIndex = -1;
  Color caretColor{40, 40, 40, 255};
  // Bytes [underlineStart, underlineEnd) of one line underlined in the caret colour (-1: none): an
  // input method's composition, set by text fields.
  int underlineStart = -1;
  int underlineEnd = -1;

  TextStyle style(float pixelScale) const;
  void drawGraphic(const GraphicDraw& d) override;
};

}  // namespace engine
