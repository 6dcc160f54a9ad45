#pragma once
// The game window: a resizable, high-DPI aware window. Its canvas follows the window's shape
// (screen_fit.hpp: 1080 wide and taller on tall phone shapes, 1080 × 1920 with bars at the sides on
// squatter ones) and is scaled to fit.
#include <string>

#include "engine/render/sdl_renderer.hpp"

struct SDL_Window;

namespace engine {

class WindowRenderer final : public SdlRenderer {
 public:
  struct Options {
    std::string title = "klotski";
    // 0: a phone-like portrait window, 540 × 960 scaled by the display's DPI, kept within the
    // desktop.
    int windowWidth = 0;
    int windowHeight = 0;
    bool vsync = true;
  };
  explicit WindowRenderer(Options options);
  ~WindowRenderer() override;

  SDL_Window* window() const { return window_; }
  uint32_t windowId() const;

  // The window size the game opens at when none is given: 540 × 960 times the display's DPI over
  // 96, made smaller (keeping its shape) to fit nine tenths of the usable desktop.
  static void defaultWindowSize(float dpi, int usableWidth, int usableHeight, int& width, int& height);

 private:
  SDL_Window* window_ = nullptr;
  bool videoReady_ = false;
};

}  // namespace engine
