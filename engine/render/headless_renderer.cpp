/*
 * Pairs a memory surface with an SDL software renderer that draws into it, and hands both to the
 * base renderer. Construction and resizing share open, which leaves no renderer attached if the
 * surface cannot be made.
 */
#include "engine/render/headless_renderer.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.hpp"

namespace engine {

HeadlessRenderer::HeadlessRenderer() : HeadlessRenderer(Options{}) {}

HeadlessRenderer::HeadlessRenderer(Options options) : SdlRenderer(options.canvasWidth, options.canvasHeight) {
  open(options.outputWidth > 0 ? options.outputWidth : width(), options.outputHeight > 0 ? options.outputHeight : height());
}

void HeadlessRenderer::open(int w, int h) {
  // RGB888: an alpha-less canvas, so text edges blend into the background instead of leaving alpha.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGB888);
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

void HeadlessRenderer::resizeOutput(int w, int h) {
  // The renderer goes first because it draws into the surface freed next.
  releaseRenderer();
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = nullptr;
  open(w, h);
  refit();
}

HeadlessRenderer::~HeadlessRenderer() {
  // Done here rather than left to the base destructor, which runs only after this body has freed
  // the surface.
  releaseRenderer();
  if (surface_) SDL_FreeSurface(surface_);
}

}  // namespace engine
