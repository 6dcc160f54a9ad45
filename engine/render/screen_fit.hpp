#pragma once
// How the canvas follows the shape of the window: the canvas always holds the reference canvas
// (1080 × 1920 logical pixels, the layout every screen is made for) and grows along one side to the
// output's aspect (height ÷ width), so every screen lays itself out on the new size; outside the
// range of phone screens the canvas keeps the nearest aspect of the range and the rest of the
// output shows bars.
//
//   engine::CanvasSize c = engine::fitCanvas(1080, 2400, {});   // 1080 × 2400: a tall phone
//   engine::CanvasSize d = engine::fitCanvas(1600, 900, {});    // 1080 × 1920, bars at the sides
namespace engine {

struct CanvasFit {
  int referenceWidth = 1080;
  int referenceHeight = 1920;
  // Height ÷ width of the screens the layout follows: from 16:9 to the tallest phones.
  float minAspect = 16.0f / 9.0f;
  float maxAspect = 2.4f;
};

struct CanvasSize {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

CanvasSize fitCanvas(int outputWidth, int outputHeight, const CanvasFit& fit);

}  // namespace engine
