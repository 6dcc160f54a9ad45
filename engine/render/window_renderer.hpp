#pragma once
// The game window: a resizable, high-DPI aware window whose canvas (1080 × 1920 portrait) is
// scaled to fit with letterbox bars.
#include <string>

#include "engine/render/sdl_renderer.hpp"

struct SDL_Window;

namespace engine {

class WindowRenderer final : public SdlRenderer {
 public:
  struct Options {
    std::string title = "klotski";
    int windowWidth = 0;  // 0: fit the canvas's shape into most of the display height
    int windowHeight = 0;
    bool vsync = true;
  };
  explicit WindowRenderer(Options options);
  ~WindowRenderer() override;

  SDL_Window* window() const { return window_; }
  uint32_t windowId() const;

 private:
  SDL_Window* window_ = nullptr;
  bool videoReady_ = false;
};

}  // namespace engine
