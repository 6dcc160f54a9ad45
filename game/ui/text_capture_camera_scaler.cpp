#include "game/ui/text_capture_camera_scaler.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/localization.hpp"
#include "engine/render/render_system.hpp"

namespace klotski {

engine::RectI TextCaptureCameraScaler::captureRect(float devW, float devH, float capW, float capH, int width,
                                                   int height) {
  const float r = devW / devH, s = float(width) / float(std::max(1, height));
  float scale = 1, x = 0, y = 0;
  if (r < s) {
    scale = float(height) / devH;
    x = (float(width) - scale * devW) / 2;
  } else if (r > s) {
    scale = float(width) / devW;
    y = (float(height) - scale * devH) / 2;
  } else {
    // The same shape: the strip at the screen's scale from the corner (at the reference size
    // itself, the strip as it is).
    scale = float(height) / devH;
  }
  // Whole pixels of the screen.
  return engine::RectI{int(std::lround(x)), int(std::lround(y)), int(scale * capW), int(scale * capH)};
}

engine::Renderer* TextCaptureCameraScaler::renderer() const {
  engine::RenderSystem* rs = scene().system<engine::RenderSystem>();
  return rs ? &rs->renderer() : nullptr;
}

void TextCaptureCameraScaler::awake() {
  // The strip's texts follow a language switch; the picture kept of them then no longer holds.
  languageChanged_ = engine::Localization::of(scene()).onChanged([this] { forget(); });
  if (Instance) return;
  Instance = this;
  // Set up at once when the scene has filled it in already; otherwise at the first capture.
  if (captureCanvas) setUp();
}

void TextCaptureCameraScaler::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TextCaptureCameraScaler::setUp() {
  if (setUp_) return;
  setUp_ = true;
  engine::Renderer* r = renderer();
  const int width = r ? r->width() : engine::Renderer::kCanvasWidth;
  const int height = r ? r->height() : engine::Renderer::kCanvasHeight;
  const float ratio = float(width) / float(height);
  if (devWidth <= devHeight * ratio) {
    matchWidthOrHeight = 1;
    orthographicSize = devHeight / 2;
  } else {
    matchWidthOrHeight = 0;
    orthographicSize = std::ceil(devWidth / (2 * ratio));
  }
  if (captureCanvas) {
    captureCanvas->referenceWidth = devWidth;
    captureCanvas->referenceHeight = devHeight;
    captureCanvas->matchWidthOrHeight = matchWidthOrHeight;
  }
  chooseCode();
}

void TextCaptureCameraScaler::chooseCode() {
  const bool chinese = isSimpleChinese && isSimpleChinese();
  if (androidQRCodeObject) androidQRCodeObject->setActive(chinese);
  if (googlePlayQRCodeObject) googlePlayQRCodeObject->setActive(!chinese);
}

void TextCaptureCameraScaler::capture(std::function<void(const engine::Image&)> done) {
  setUp();
  startRoutine(captureRoutine(std::move(done)));
}

engine::Routine TextCaptureCameraScaler::captureRoutine(std::function<void(const engine::Image&)> done) {
  chooseCode();
  engine::GameObject* shown = captureCanvas ? &captureCanvas->gameObject() : nullptr;
  engine::Renderer* r = renderer();
  // The render target takes the screen's size when the strip is rendered (a window resized since
  // the set-up is followed), and goes once the image is read.
  if (!captured_ && r && captureCanvas) rt = r->createTarget(r->width(), r->height());
  if (!captured_ && r && rt && captureCanvas) {
    // Drawn and read back at once, so the strip never shows on screen.
    if (shown) shown->setActive(true);
    engine::RenderTarget* previous = r->currentTarget();
    r->setTarget(rt.get());
    r->clearTarget(engine::Color{255, 255, 255, 255});
    captureCanvas->setScreenSize(rt->width(), rt->height());
    captureCanvas->draw(*r);
    engine::RectI rect = captureRect(devWidth, devHeight, captureWidth, captureHeight, rt->width(), rt->height());
    rect.y = rt->height() - rect.y - rect.h;  // the read-back counts rows from the top
    image_ = r->readPixels(rect);
    for (size_t i = 3; i < image_.rgba.size(); i += 4) image_.rgba[i] = 255;  // RGB: no transparency
    r->setTarget(previous);
    if (shown) shown->setActive(false);
    rt.reset();
    captured_ = !image_.empty();
    ++renders_;
    if (!captured_) engine::log::error("share picture: the capture could not be read back");
  }
  co_await endOfFrame();
  if (done) done(image_);
  if (shown) shown->setActive(false);
}

void TextCaptureCameraScaler::disable() {
  if (captureCanvas) captureCanvas->gameObject().setActive(false);
  gameObject().setActive(false);
}

}  // namespace klotski
