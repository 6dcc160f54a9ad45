// Fitting the picture to the screen: the canvas that follows the window's shape, the field camera's
// size by aspect, the canvases' match, and the share picture's capture rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/screen_fit.hpp"
#include "game/ui/camera_size.hpp"
#include "game/ui/text_capture_camera_scaler.hpp"

namespace klotski {
namespace {

TEST(ScreenFitting, TheCanvasHoldsTheReferenceAndFollowsPhoneShapesOnly) {
  struct Case {
    int w, h, cw, ch;
  };
  const Case cases[] = {
      {1080, 1920, 1080, 1920}, {540, 960, 1080, 1920},   // 16:9
      {1080, 2400, 1080, 2400}, {720, 1560, 1080, 2340},  // 20:9, 19.5:9 grow downwards
      {1000, 3000, 1080, 2592},                            // beyond 2.4: bars above and below
      {1600, 900, 1080, 1920},  {1024, 768, 1080, 1920},   // landscape, 4:3: bars at the sides
      {0, 0, 1080, 1920},
  };
  for (const Case& c : cases) {
    const engine::CanvasSize s = engine::fitCanvas(c.w, c.h, engine::CanvasFit{});
    EXPECT_EQ(s, (engine::CanvasSize{c.cw, c.ch})) << c.w << "x" << c.h;
  }
}

TEST(CameraSizeTest, SizeByAspectAsTheTableSays) {
  const float sizeCamera = 2.5f, extra = 0.25f;
  struct Case {
    float a, size;
  };
  const Case cases[] = {
      {1.5f, 6.0f / 1.5f * 1.5f + extra},            // exactly 1.5: 6 ÷ a
      {1.33f, 6.0f + extra},                          // a tablet
      {1.1f, sizeCamera * 1.1f + extra},              // exactly 1.1: sizeCamera
      {1.0f, (6.0f + 1.1f) + extra},                  // square: 6 ÷ a + 1.1
      {0.5f, (6.0f / 0.5f + 1.1f) * 0.5f + extra},    // landscape
      {1.78f, 1.78f * sizeCamera + extra},            // a 16:9 phone
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CameraSize::sizeFor(c.a, sizeCamera, extra), c.size) << c.a;
  // Rounded to two decimals, ties to even.
  EXPECT_FLOAT_EQ(CameraSize::roundedAspect(1080, 1920), 1.78f);
  EXPECT_FLOAT_EQ(CameraSize::roundedAspect(800, 900), 1.12f);  // 1.125 → 1.12
  EXPECT_FLOAT_EQ(CameraSize::roundedAspect(800, 1140), 1.42f);  // 1.425 → 1.42
  EXPECT_FLOAT_EQ(CameraSize::roundedAspect(1000, 1500), 1.5f);
}

TEST(CameraScalerTest, CanvasMatchesHeightUnlessTheScreenIsNarrowerThanTheReference) {
  EXPECT_EQ(CameraScaler::matchFor(1080, 1920, 1080, 1920), 1);  // 1920 · 0.5625 = 1080 is not below 1080
  EXPECT_EQ(CameraScaler::matchFor(1080, 1920, 1080, 2400), 0);  // a tall phone: its width
  EXPECT_EQ(CameraScaler::matchFor(1080, 1920, 1536, 2048), 1);  // a tablet: its height
}

TEST(TextCaptureTest, CaptureRectangleFollowsTheScreensShape) {
  // Taller than 750 × 1334 (r > s): fitted by width, centred vertically.
  engine::RectI tall = TextCaptureCameraScaler::captureRect(750, 1334, 750, 210, 1080, 2400);
  EXPECT_EQ(tall.x, 0);
  EXPECT_EQ(tall.y, int(std::lround((2400 - 1080.0 / 750 * 1334) / 2)));
  EXPECT_EQ(tall.w, 1080);
  EXPECT_EQ(tall.h, int(1080.0f / 750 * 210));
  // Wider (r < s): fitted by height, centred horizontally.
  engine::RectI wide = TextCaptureCameraScaler::captureRect(750, 1334, 750, 210, 1600, 900);
  EXPECT_EQ(wide.y, 0);
  EXPECT_EQ(wide.x, int(std::lround((1600 - 900.0 / 1334 * 750) / 2)));
  EXPECT_EQ(wide.h, int(900.0f / 1334 * 210));
  // The same shape: the strip as it is.
  engine::RectI same = TextCaptureCameraScaler::captureRect(750, 1334, 750, 210, 750, 1334);
  EXPECT_EQ(same, (engine::RectI{0, 0, 750, 210}));
  // The same shape, larger: the strip scaled with the screen, not its top-left corner alone.
  engine::RectI sameLarger = TextCaptureCameraScaler::captureRect(750, 1334, 750, 210, 1500, 2668);
  EXPECT_EQ(sameLarger, (engine::RectI{0, 0, 1500, 420}));
}

}  // namespace
}  // namespace klotski
