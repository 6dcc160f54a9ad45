// Kept out of the sanitizer run: opening a window under the offscreen video driver loads system
// graphics libraries whose own allocations the leak checker reports at exit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/render/window_renderer.hpp"
#include "tests/engine/render/headless_env.hpp"

namespace engine {
namespace {

TEST(WindowRendererTest, CanvasIsLetterboxedIntoAnyWindowShape) {
  testing::useHeadlessSdl();  // the offscreen video driver gives real windows without a display
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");  // the same pixels on every machine
  // Twice as tall as wide: the 9:16 canvas fills the width, bars above and below.
  auto window_ = std::make_unique<WindowRenderer>(WindowRenderer::Options{"test", 540, 1080, false});
  WindowRenderer& window = *window_;
  ASSERT_TRUE(window.ok());
  EXPECT_EQ(window.width(), 1080);
  EXPECT_EQ(window.height(), 1920);
  float cx = 0, cy = 0;
  window.windowToCanvas(270, 540, cx, cy);
  EXPECT_NEAR(cx, 540, 2);
  EXPECT_NEAR(cy, 960, 2);
  window.windowToCanvas(0, 540 - 480, cx, cy);  // the canvas's top edge: 480 px of canvas height each side
  EXPECT_NEAR(cx, 0, 2);
  EXPECT_NEAR(cy, 0, 4);
  window.beginFrame(Color::rgb(0x00ff00));
  window.fillRect(RectF{0, 0, 1080, 1920}, Color::rgb(0xff0000));
  Image shot = window.readPixels(RectI{0, 0, 540, 1080});
  ASSERT_EQ(shot.width, 540);
  EXPECT_EQ(shot.pixel(270, 540).r, 255);  // inside the canvas
  window.endFrame();
  window_.reset();
  SDL_Quit();  // lets SDL free what its video driver kept
}

}  // namespace
}  // namespace engine
