#pragma once
// The share picture: a fixed strip of text with a QR code, drawn on a canvas of its own that is
// never shown on screen, rendered into a render target and read back as an image. The first
// capture is kept: later ones hand back the same image without rendering, until the language of
// the texts changes (the strip's line is then drawn again at the next capture).
//
//   auto* capture = klotski::TextCaptureCameraScaler::Instance;
//   capture->capture([](const engine::Image& picture) { picture.savePng(path); });
//
// Sizes are the capture canvas's units: the strip (captureWidth × captureHeight) lies along the
// bottom of a devWidth × devHeight canvas fitted to the screen by its height or width, as the
// screen allows.
#include <functional>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/renderer.hpp"
#include "engine/widgets/canvas.hpp"

namespace klotski {

class TextCaptureCameraScaler : public engine::Component {
 public:
  // The first one in the scene (set up when it becomes the instance).
  static inline TextCaptureCameraScaler* Instance = nullptr;

  engine::RenderTargetPtr rt;
  engine::GameObject* googlePlayQRCodeObject = nullptr;
  engine::GameObject* androidQRCodeObject = nullptr;
  engine::GameObject* iosQRCodeObject = nullptr;
  engine::Canvas* captureCanvas = nullptr;  // the canvas of the object "TextCaptureCanvas"
  float devHeight = 1334;
  float devWidth = 750;
  float captureHeight = 210;
  float captureWidth = 750;
  // The language setting of the host ("SimpleChinese" shows the Android code).
  std::function<bool()> isSimpleChinese;

  // What set-up decided: the capture canvas's match value and its camera's orthographic size.
  float matchWidthOrHeight = 1;
  float orthographicSize = 0;

  // The capture rectangle in screen pixels for a width × height screen, y up from the bottom (the
  // read-back turns it round).
  static engine::RectI captureRect(float devWidth, float devHeight, float captureWidth, float captureHeight, int width,
                                   int height);

  void setUp();
  // Captures (or hands back the first capture) and calls done with the image: at the end of the
  // frame, as a routine on the main loop. Without a renderer done gets an empty image.
  void capture(std::function<void(const engine::Image&)> done);
  void disable();
  bool hasImage() const { return captured_; }
  // The next capture renders the strip again.
  void forget() { captured_ = false; }
  // How many times the strip was rendered (once, whatever the number of captures).
  int renders() const { return renders_; }

  void awake() override;
  void onDestroy() override;

 private:
  engine::Routine captureRoutine(std::function<void(const engine::Image&)> done);
  void chooseCode();
  engine::Renderer* renderer() const;
  bool setUp_ = false;
  bool captured_ = false;
  int renders_ = 0;
  engine::Image image_;
  std::shared_ptr<void> languageChanged_;
};

}  // namespace klotski
