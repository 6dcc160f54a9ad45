#pragma once
// Marks an interface object whose scale is animated (a popup growing in): `scale` is the local
// scale it settles at. While its local scale differs, its canvas draws the pictures and texts
// under it as they look at the settled scale, stretched to the animated one
// (Renderer::drawPictureScaled and drawTextScaled), so the frames of the animation paint no
// picture and set no text anew; Canvas::prepare also lays it out at that scale. Once the scale is
// back at `scale`, they are drawn exactly as without the mark. Only the component's enabled flag
// counts, so the mark holds on a closed (inactive) object too.
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

class SettledScale : public Component {
 public:
  Vec3 scale{1, 1, 1};
};

}  // namespace engine
