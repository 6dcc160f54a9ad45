/*
 * Moves pictures between PNG files and a packed array of RGBA bytes, using SDL surfaces in
 * between. Loading converts any decoded format to that one layout, which pixel lookup and saving
 * rely on. SDL failures are logged and reported as false or a default image.
 */
#include "engine/render/image.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/log.hpp"

namespace engine {

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
  // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  return Color{p[0], p[1], p[2], p[3]};
}

bool Image::savePng(const std::string& path) const {
  if (empty() || rgba.size() < size_t(width) * size_t(height) * 4) {
    log::error("image: nothing to save to " + path);
    return false;
  }
  // The surface borrows rgba's memory without copying it, and freeing the surface leaves those
  // bytes alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::error(std::string("image: cannot wrap pixels: ") + SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) log::error("image: cannot write " + path + ": " + IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

Image Image::loadPng(const std::string& path) {
  Image image;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    log::error("image: cannot read " + path + ": " + IMG_GetError());
    return image;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    log::error(std::string("image: cannot convert ") + path + ": " + SDL_GetError());
    return image;
  }
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
  for (int y = 0; y < rgba->h; ++y) {
    // A surface's pitch may exceed width * 4, so rows are copied singly to drop the padding.
    std::memcpy(image.rgba.data() + size_t(y) * size_t(rgba->w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
  }
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace engine
