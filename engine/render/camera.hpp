#pragma once
// An orthographic camera: it looks at its object's world position and sees orthographicSize world
// units above and below that point; the width follows the screen's aspect. Screen coordinates are
// canvas pixels, origin top left, y down; world y points up.
//
//   auto& cam = scene.createObject("Main Camera").addComponent<engine::Camera>(5.0f);
//   engine::Vec3 w = cam.screenToWorld(540, 960);    // the camera's position
#include <cstdint>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/color.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class Camera : public Component {
 public:
  explicit Camera(float orthographicSize = 5.0f) : orthographicSize_(orthographicSize) {}

  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float size) { orthographicSize_ = size > 0 ? size : orthographicSize_; }

  // Cameras draw in order of depth (lower first); a later one draws over an earlier one.
  int depth = 0;
  // Layers (bit i for layer i) of the drawables this camera draws.
  uint32_t cullingMask = 0xffffffffu;
  // Clears its view first with this colour (none: draws over what is there).
  std::optional<Color> clearColor;
  // Draws into this target instead of the canvas (the target's size is then the screen).
  RenderTargetPtr target;

  // The screen the camera maps onto, in pixels (the canvas, or the target when it has one).
  void setScreenSize(int width, int height);
  int screenWidth() const { return target ? target->width() : screenWidth_; }
  int screenHeight() const { return target ? target->height() : screenHeight_; }
  float aspect() const { return float(screenWidth()) / float(screenHeight()); }
  // Screen pixels per world unit.
  float pixelsPerUnit() const { return float(screenHeight()) / (2.0f * orthographicSize_); }

  Vec3 screenToWorld(float sx, float sy) const;  // z = 0
  void worldToScreen(const Vec3& world, float& sx, float& sy) const;

  // The camera that draws the field: the enabled one tagged "MainCamera", else the first enabled
  // one found depth first; nullptr when none.
  static Camera* main(Scene& scene);

 private:
  float orthographicSize_;
  int screenWidth_ = Renderer::kCanvasWidth;
  int screenHeight_ = Renderer::kCanvasHeight;
};

}  // namespace engine
