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

// Draws count pixels of a picture with an alpha channel (32-bit ARGB words) over a row as SDL's
// run-length coded blit draws it at full opacity (without the coding, so a new picture is drawn
// at once): alpha 0 leaves the pixel, 255 copies it, any other blends in SDL's own arithmetic,
// d + ((s - d) * a >> 8) on red and blue packed in one word and on green; the top byte becomes
// 0xff wherever something was drawn.
void drawOver(uint32_t* row, const uint32_t* picture, int count);

// Copies count pixels of an opaque picture (ARGB words, drawn without blending) as SDL's copy
// onto such a canvas does: the colour, the top byte 0.
void copyRow(uint32_t* row, const uint32_t* picture, int count);

// The loops take eight pixels at a time where the processor can (checked once, at start-up);
// tests turn that off to check the narrower loops too.
bool wideLoopsAvailable();
void useWideLoops(bool on);

}  // namespace engine::canvas_pixels
