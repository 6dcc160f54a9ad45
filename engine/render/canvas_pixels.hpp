#pragma once
// Pixel loops the headless canvas runs itself where SDL's software renderer would go pixel by
// pixel: the same results, bulk speed. Pixels are 32-bit 0RGB words (an alpha-less canvas:
// red in bits 16..23, green 8..15, blue 0..7, the top byte unused).
#include <cstdint>

#include "engine/render/color.hpp"

namespace engine::canvas_pixels {

// Blends color (alpha 1..254) over count pixels as SDL's blended rectangle fill does on such a
// canvas: each channel c becomes c·(255 − a)/255 + C·a/255, each product divided down by 255
// (truncated), and the top byte is 0.
void blendRow(uint32_t* row, int count, Color color);

}  // namespace engine::canvas_pixels
