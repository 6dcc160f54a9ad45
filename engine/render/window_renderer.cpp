/*
 * Opens a desktop window through SDL, makes a renderer for it and hands that to the SdlRenderer
 * base, which is built with a fixed canvas size. The constructor runs in stages: video, window
 * size, window, renderer, canvas fit. The first two SDL failures end it early, leaving window_
 * null. The destructor undoes the stages in reverse, testing what was reached.
 */
#include "engine/render/window_renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

WindowRenderer::WindowRenderer(Options options) : SdlRenderer(kCanvasWidth, kCanvasHeight) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error(std::string("window: cannot start video: ") + SDL_GetError());
    return;
  }
  videoReady_ = true;
  int w = options.windowWidth, h = options.windowHeight;
  if (w <= 0 || h <= 0) {
    SDL_Rect usable{0, 0, 1080, 1920};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 800, 1000};
    float dpi = 96;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0 || !(dpi > 0)) dpi = 96;
    defaultWindowSize(dpi, usable.w, usable.h, w, h);
  }
  // SDL reads this hint when a texture is created, so it has to be set before textures are made;
  // "1" asks for linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    log::error(std::string("window: cannot open the window: ") + SDL_GetError());
    return;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* r = SDL_CreateRenderer(window_, -1, flags);
  if (!r) {
    log::debug(std::string("window: no accelerated renderer (") + SDL_GetError() + "), using software");
    r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!r) log::error(std::string("window: cannot create a renderer: ") + SDL_GetError());
  attach(r);
  fitCanvasToOutput(CanvasFit{});
}

void WindowRenderer::defaultWindowSize(float dpi, int usableWidth, int usableHeight, int& width, int& height) {
  // At 192 dpi on a 1920 × 1600 desktop the scale is 2, giving 1080 × 1920. The room is min(1728 /
  // 1080, 1440 / 1920) = 0.75, so the window opens at 810 × 1440. A usable side of zero or less
  // sets no limit.
  const float scale = std::clamp(dpi / 96.0f, 1.0f, 4.0f);
  float w = 540.0f * scale, h = 960.0f * scale;
  const float room = std::min(usableWidth > 0 ? 0.9f * float(usableWidth) / w : 1.0f,
                              usableHeight > 0 ? 0.9f * float(usableHeight) / h : 1.0f);
  if (room < 1.0f) {
    w *= room;
    h *= room;
  }
  width = std::max(270, int(std::lround(w)));
  height = std::max(480, int(std::lround(h)));
}

WindowRenderer::~WindowRenderer() {
  // The renderer belongs to the window, so it goes first, while the window still exists.
  releaseRenderer();
  if (window_) SDL_DestroyWindow(window_);
  if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t WindowRenderer::windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

}  // namespace engine
