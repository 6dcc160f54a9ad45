#include "engine/render/headless_renderer.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"

namespace engine {

HeadlessRenderer::HeadlessRenderer() : HeadlessRenderer(Options{}) {}

HeadlessRenderer::HeadlessRenderer(Options options) : SdlRenderer(options.canvasWidth, options.canvasHeight) {
  int w = options.outputWidth > 0 ? options.outputWidth : width();
  int h = options.outputHeight > 0 ? options.outputHeight : height();
  // RGB888: an alpha-less canvas, so text edges blend into the background instead of leaving alpha.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  if (!surface_) {
    log::error(std::string("headless renderer: cannot create the canvas: ") + SDL_GetError());
    return;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
  if (!r) log::error(std::string("headless renderer: cannot create the software renderer: ") + SDL_GetError());
  attach(r);
  if (r) {
    textCache().setKeepSurfaces(true);
    setDirectCanvas(surface_);
  }
}

HeadlessRenderer::~HeadlessRenderer() {
  releaseRenderer();
  if (surface_) SDL_FreeSurface(surface_);
}

}  // namespace engine
