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

  // A new output size, as a resized window has (what was cached is drawn again); with
  // fitCanvasToOutput the canvas follows it at the next frame.
  void resizeOutput(int width, int height);

 private:
  void open(int width, int height);
  SDL_Surface* surface_ = nullptr;
};

}  // namespace engine
