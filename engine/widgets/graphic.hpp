#pragma once
// Something an interface object shows: the base of pictures and texts. One per object.
// The colour's alpha times the object's opacity down the hierarchy (canvas groups included) is
// how opaque it is drawn; `tint` is the state colour a button or toggle lays over it.
#include "engine/core/component.hpp"
#include "engine/render/color.hpp"

namespace engine {

class Renderer;

struct GraphicDraw {
  Renderer& renderer;
  RectF screenRect;   // pixels, y down
  float opacity = 1;  // of the object, down the hierarchy
  float pixelScale = 1;  // screen pixels per local unit (vertical)
  // Under a scale animation (a panel popping in): the rectangle and scale the object has once it
  // settles; the graphic is drawn as it looks there, stretched onto screenRect.
  bool stretched = false;
  RectF settledRect{};
  float settledPixelScale = 1;
};

class Graphic : public Component {
 public:
  Color color{255, 255, 255, 255};
  Color tint{255, 255, 255, 255};
  bool raycastTarget = true;

  // The colour drawn: color × tint, alpha times opacity.
  Color drawColor(float opacity) const;
  virtual void drawGraphic(const GraphicDraw& d) = 0;
};

// Clips its object's children (and its own graphic) to its rectangle, for drawing and pointer.
class RectMask : public Component {};

// Opacity, interactability and raycast blocking for a whole subtree. The alpha is the object's
// own opacity, so fades of the object fade the group.
class CanvasGroup : public Component {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;
  float alpha() const;
  void setAlpha(float alpha);

  // False when a group on the object or above it is not interactable.
  static bool allowsInteraction(const GameObject& object);
  // False when a group on the object or above it does not block raycasts.
  static bool allowsRaycasts(const GameObject& object);
};

}  // namespace engine
