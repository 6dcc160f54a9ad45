#pragma once
// An offscreen canvas the renderer can draw into and read back. Created by Renderer::createTarget;
// valid while its renderer lives.
#include <memory>

struct SDL_Texture;

namespace engine {

class RenderTarget {
 public:
  RenderTarget(SDL_Texture* texture, int width, int height) : texture_(texture), width_(width), height_(height) {}
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Texture* texture() const { return texture_; }

 private:
  SDL_Texture* texture_;
  int width_;
  int height_;
};

using RenderTargetPtr = std::shared_ptr<RenderTarget>;

}  // namespace engine
