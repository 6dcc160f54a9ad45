// Kept out of the sanitizer run: opening a window under the offscreen video driver loads system
// graphics libraries whose own allocations the leak checker reports at exit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/render/window_renderer.hpp"
#include "tests/engine/render/headless_env.hpp"

namespace engine {
namespace {

TEST(WindowRendererTest, CanvasFollowsTheWindowsShapeWithBarsOutsideThePhoneRange) {
  testing::useHeadlessSdl();  // the offscreen video driver gives real windows without a display
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");  // the same pixels on every machine
  auto window_ = std::make_unique<WindowRenderer>(WindowRenderer::Options{"test", 540, 960, false});
  WindowRenderer& window = *window_;
  ASSERT_TRUE(window.ok());
  struct Case {
    const char* shape;
    int w, h;           // the window
    int cw, ch;         // the canvas it gets
    float left, top;    // where the canvas starts in the window (bars)
  };
  const Case cases[] = {
      {"16:9 portrait: the reference canvas", 540, 960, 1080, 1920, 0, 0},
      {"2:1, a tall phone: the canvas grows downwards", 540, 1080, 1080, 2160, 0, 0},
      {"landscape: 9:16 canvas with bars at the sides", 1600, 900, 1080, 1920, (1600 - 900 * 1080.0f / 1920) / 2, 0},
      {"taller than any phone: bars above and below", 400, 1200, 1080, 2592, 0, (1200 - 400 * 2.4f) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    SDL_SetWindowSize(window.window(), c.w, c.h);
    SDL_PumpEvents();
    window.prepareFrame();  // as each frame begins
    EXPECT_EQ(window.width(), c.cw);
    EXPECT_EQ(window.height(), c.ch);
    float cx = 0, cy = 0;
    window.windowToCanvas(float(c.w) / 2, float(c.h) / 2, cx, cy);
    EXPECT_NEAR(cx, float(c.cw) / 2, 3);
    EXPECT_NEAR(cy, float(c.ch) / 2, 3);
    window.windowToCanvas(c.left, c.top, cx, cy);  // the canvas's top left corner
    EXPECT_NEAR(cx, 0, 4);
    EXPECT_NEAR(cy, 0, 4);
    window.beginFrame(Color::rgb(0x00ff00));
    window.fillRect(RectF{0, 0, float(c.cw), float(c.ch)}, Color::rgb(0xff0000));
    Image shot = window.readPixels(RectI{0, 0, c.w, c.h});
    ASSERT_EQ(shot.width, c.w);
    EXPECT_EQ(shot.pixel(c.w / 2, c.h / 2).r, 255);  // inside the canvas
    if (c.left > 2) {
      EXPECT_EQ(shot.pixel(1, c.h / 2).r, 0) << "a bar at the side";
    }
    if (c.top > 2) {
      EXPECT_EQ(shot.pixel(c.w / 2, 1).r, 0) << "a bar at the top";
    }
    window.endFrame();
  }
  window_.reset();
  SDL_Quit();  // lets SDL free what its video driver kept
}

TEST(WindowRendererTest, OpensAtAPhoneLikePortraitSizeThatFitsTheDesktop) {
  struct Case {
    float dpi;
    int usableW, usableH;
    int w, h;
  };
  const Case cases[] = {
      {96, 1920, 1040, 527, 936},    // a full-HD desktop: 540 × 960 is a little too tall
      {96, 2560, 1400, 540, 960},
      {192, 3840, 2200, 1080, 1920},  // twice the DPI, twice the size
      {144, 1920, 1040, 527, 936},    // bigger by DPI, then kept within the desktop
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    WindowRenderer::defaultWindowSize(c.dpi, c.usableW, c.usableH, w, h);
    EXPECT_NEAR(w, c.w, 1) << c.dpi << " dpi";
    EXPECT_NEAR(h, c.h, 1) << c.dpi << " dpi";
  }
}

}  // namespace
}  // namespace engine
