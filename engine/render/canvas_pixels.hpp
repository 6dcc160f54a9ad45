#pragma once
// Pixel loops the headless canvas runs itself where SDL's software renderer would go pixel by
// pixel: the same results, bulk speed. Pixels are 32-bit 0RGB words (an alpha-less canvas:
// red in bits 16..23, green 8..15, blue 0..7, the top byte unused).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/color.hpp"

namespace engine::canvas_pixels {

// Blends color (alpha 1..254) over count pixels as SDL's blended rectangle fill does on such a
// canvas: each channel c becomes c·(255 − a)/255 + C·a/255, each product divided down by 255
// (truncated), and the top byte is 0.
void blendRow(uint32_t* row, int count, Color color);
// The same blend of the pixels of from, written to row (the two may be the same row).
void blendRowFrom(uint32_t* row, const uint32_t* from, int count, Color color);

// Draws count pixels of a picture with an alpha channel (32-bit ARGB words) over a row as SDL's
// run-length coded blit draws it at full opacity (without the coding, so a new picture is drawn
// at once): alpha 0 leaves the pixel, 255 copies it, any other blends in SDL's own arithmetic,
// d + ((s - d) * a >> 8) on red and blue packed in one word and on green; the top byte becomes
// 0xff wherever something was drawn.
void drawOver(uint32_t* row, const uint32_t* picture, int count);

// drawOver of a white text's pixels in the colour rgb (0RGB): each pixel drawn as its alpha with
// that colour, as drawOver draws a coloured copy of the text, without making the copy.
void drawOverTinted(uint32_t* row, const uint32_t* white, int count, uint32_t rgb);

// Copies count pixels of an opaque picture (ARGB words, drawn without blending) as SDL's copy
// onto such a canvas does: the colour, the top byte 0.
void copyRow(uint32_t* row, const uint32_t* picture, int count);

// Draws count pixels of a picture with an alpha channel (ARGB words) over a row as SDL's generic
// blitter draws it with a colour and an opacity applied (mod: each channel and the alpha scaled by
// mod's / 255): the colour multiplied by mod.rgb, the alpha by mod.a, the colour by that alpha,
// then laid over the row as C + (255 − a)·c/255, each step divided down by 255 (truncated); the
// top byte becomes 0. A fading or tinted picture or text is drawn so.
void drawModulated(uint32_t* row, const uint32_t* picture, int count, Color mod);

// Draws count pixels of a row of a picture stretched onto the canvas: pixel i of the row is
// picture[xs[i]] (a row of 32-bit ARGB words, straight alpha; `opaque` ignores its alpha), its
// colour multiplied by tint's (tint.rgb / 255 each) and its alpha by tint.a / 255, laid over the
// row as c·(255 − a)/255 + C·a/255 in each channel (the top byte is left as it is). The frames of a panel growing in draw this way,
// where SDL's software renderer goes through its generic scaling blitter.
void stretchOver(uint32_t* row, int count, const uint32_t* picture, const int32_t* xs, Color tint, bool opaque);

// A picture's rows cut into runs that drawOver or copyRow can take whole: a long stretch of one
// opaque colour is filled (the picture is not read), clear pixels are skipped, other opaque ones
// copied, a stretch of one translucent colour blended with that colour's parts worked out once,
// and the rest (short runs, edges, mixed pixels) drawn pixel by pixel. Made once per picture
// copy; drawing by runs gives exactly the pixels of drawOver (copyRow).
struct PixelRun {
  enum class Kind : uint8_t { Clear, Opaque, Uniform, Solid, Mixed };
  int begin = 0, end = 0;
  Kind kind = Kind::Mixed;
};
struct PixelRuns {
  std::vector<PixelRun> runs;
  std::vector<uint32_t> rowStart;  // row y's runs are runs[rowStart[y] .. rowStart[y + 1])
  bool copied = false;             // found for copyRuns
  bool empty() const { return rowStart.empty(); }
};
// The runs of a width × height picture whose rows lie pitch pixels apart; copied: for copyRuns
// (Solid and Mixed runs only), else for drawOverRuns.
PixelRuns findRuns(const uint32_t* pixels, int width, int height, int pitch, bool copied = false);
// drawOver (copyRow) of the picture's row y between its columns from and to: row points at the
// canvas pixel under column from, picture at column from of the picture's row.
void drawOverRuns(uint32_t* row, const uint32_t* picture, const PixelRuns& runs, int y, int from, int to);
void copyRuns(uint32_t* row, const uint32_t* picture, const PixelRuns& runs, int y, int from, int to);

// The loops take eight pixels at a time where the processor can (checked once, at start-up);
// tests turn that off to check the narrower loops too.
bool wideLoopsAvailable();
void useWideLoops(bool on);

}  // namespace engine::canvas_pixels
