#pragma once
// A picture read back from the renderer: RGBA, 8 bits a channel, rows top to bottom.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/color.hpp"

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at (x, y); outside the image it answers transparent black.
  Color pixel(int x, int y) const;
  // Writes a PNG file; false (and an error in the log) when it cannot.
  bool savePng(const std::string& path) const;
  // Reads a PNG file; an empty image (and an error in the log) when it cannot.
  static Image loadPng(const std::string& path);
};

}  // namespace engine
