#pragma once
// Draws into memory with SDL's software renderer on an RGB888 surface: no window, no display,
// the same pixels on every machine (which is what screenshot checks need).
#include "engine/render/sdl_renderer.hpp"

struct SDL_Surface;

namespace engine {

class HeadlessRenderer final : public SdlRenderer {
 public:
  struct Options {
    int canvasWidth = kCanvasWidth;
    int canvasHeight = kCanvasHeight;
    int outputWidth = 0;  // 0: the canvas size; smaller makes cheaper frames for scene tests
    int outputHeight = 0;
  };
  HeadlessRenderer();
  explicit HeadlessRenderer(Options options);
  ~HeadlessRenderer() override;

 private:
  SDL_Surface* surface_ = nullptr;
};

}  // namespace engine
