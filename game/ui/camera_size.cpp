/*
 * Fits an orthographic camera and a canvas to the screen. CameraSize raises its object once in
 * awake() and then recomputes the size at each update; CameraScaler remembers the last screen size
 * and writes to the canvas only when it differs.
 */
#include "game/ui/camera_size.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"

namespace klotski {

float CameraSize::roundedAspect(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);  // ties to even
  // nearbyint follows the current rounding mode, hence the switch above and the restore below. A
  // 1080 by 1920 screen gives 177.78, then 178, then 1.78.
  const double r = std::nearbyint(double(height) / double(width) * 100.0) / 100.0;
  std::fesetround(mode);
  return float(r);
}

float CameraSize::sizeFor(float a, float sizeCamera, float extra) {
  float s = sizeCamera;
  // In this range the product below is 6 whatever the ratio; under kSquareRatio it is 6 + 1.1a, so
  // 7.1 for a square screen. At 1.78 with sizeCamera 2.5714 it is about 4.58.
  if (a > kSquareRatio && a <= kTallRatio) s = 6.0f / a;
  else if (a < kSquareRatio) s = 6.0f / a + 1.1f;
  return s * a + extra;
}

void CameraSize::awake() {
  engine::Camera* cam = cameraObj ? cameraObj : engine::Camera::main(scene());
  if (!cam) return;
  const int w = cam->screenWidth(), h = cam->screenHeight();
  // Longer side over shorter, so orientation does not matter here, unlike in aspect. A 4:3 screen
  // gives 1.333 and a raise of about 0.4.
  const float ratio = float(std::max(w, h)) / float(std::max(1, std::min(w, h)));
  if (ratio <= kTallRatio) {
    engine::Vec3 p = gameObject().localPosition();
    gameObject().setLocalPosition(p.x, p.y + ratio * kRaise, p.z);
  }
}

void CameraSize::update(float) {
  engine::Camera* cam = cameraObj ? cameraObj : engine::Camera::main(scene());
  if (!cam) return;
  aspect = roundedAspect(cam->screenWidth(), cam->screenHeight());
  if (aspect <= 0) return;
  cam->setOrthographicSize(sizeFor(aspect, sizeCamera, sizeCameraInBoard10x12));
}

float CameraScaler::matchFor(float devWidth, float devHeight, int width, int height) {
  if (height <= 0) return 1;
  // With the default 1080 by 1920, a 1080 by 2400 screen gives 864, below 1080, so the width
  // decides; a 1080 by 1920 screen gives exactly 1080, so the height does.
  return devHeight * float(width) / float(height) < devWidth ? 0.0f : 1.0f;
}

engine::RectF CameraScaler::getMainRect() const {
  const engine::Canvas* c = getComponent<engine::Canvas>();
  return c ? engine::RectF{0, 0, float(c->screenWidth()), float(c->screenHeight())} : engine::RectF{};
}

void CameraScaler::awake() {
  if (!Instance) Instance = this;
  apply();
}

void CameraScaler::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void CameraScaler::update(float) { apply(); }

void CameraScaler::apply() {
  engine::Canvas* c = getComponent<engine::Canvas>();
  // The remembered size starts at -1, so the first call with a canvas gets through.
  if (!c || (c->screenWidth() == width_ && c->screenHeight() == height_)) return;
  width_ = c->screenWidth();
  height_ = c->screenHeight();
  c->matchWidthOrHeight = matchFor(devWidth, devHeight, width_, height_);
  c->referenceWidth = devWidth;
  c->referenceHeight = devHeight;
}

}  // namespace klotski
