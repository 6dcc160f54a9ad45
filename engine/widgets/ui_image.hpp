#pragma once
// An interface picture: a procedural picture stretched over the rectangle, or the plain colour.
#include "engine/render/picture.hpp"
#include "engine/widgets/graphic.hpp"

namespace engine {

class UiImage : public Graphic {
 public:
  UiImage() = default;
  explicit UiImage(Color c, PicturePtr pic = nullptr) : picture(std::move(pic)) { color = c; }

  PicturePtr picture;  // none: the rectangle is filled with the colour
  void drawGraphic(const GraphicDraw& d) override;
};

}  // namespace engine
