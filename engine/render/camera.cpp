/*
 * Converts between screen pixels and world units around the camera's position, and picks the
 * scene's main camera.
 */
#include "engine/render/camera.hpp"

#include <functional>

#include "engine/core/scene.hpp"

namespace engine {

void Camera::setScreenSize(int width, int height) {
  if (width > 0 && height > 0) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
}

// Measures from the screen's centre and flips y. With size 5 on a screen 1920 pixels high, a unit
// is 192 pixels, so sy = 768 lies (960 - 768) / 192 = 1 unit above the camera.
Vec3 Camera::screenToWorld(float sx, float sy) const {
  Vec3 c = gameObject().worldPosition();
  float unitsPerPixel = 1.0f / pixelsPerUnit();
  return Vec3{c.x + (sx - float(screenWidth()) * 0.5f) * unitsPerPixel,
              c.y + (float(screenHeight()) * 0.5f - sy) * unitsPerPixel, 0};
}

void Camera::worldToScreen(const Vec3& world, float& sx, float& sy) const {
  Vec3 c = gameObject().worldPosition();
  float ppu = pixelsPerUnit();
  sx = float(screenWidth()) * 0.5f + (world.x - c.x) * ppu;
  sy = float(screenHeight()) * 0.5f - (world.y - c.y) * ppu;
}

Camera* Camera::main(Scene& scene) {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    // An inactive or destroyed object hides its whole subtree, and a tagged find ends the search.
    if (tagged || !o.activeInHierarchy() || o.destroyed()) return;
    if (Camera* c = o.getComponent<Camera>(); c && c->isActiveAndEnabled()) {
      if (o.tag() == "MainCamera") tagged = c;
      if (!first) first = c;
    }
    for (const auto& ch : o.children()) walk(*ch);
  };
  for (size_t i = 0; i < scene.rootCount(); ++i) walk(scene.rootObject(i));
  return tagged ? tagged : first;
}

}  // namespace engine
