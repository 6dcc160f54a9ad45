#include "engine/render/screen_fit.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

CanvasSize fitCanvas(int outputWidth, int outputHeight, const CanvasFit& fit) {
  const int rw = std::max(1, fit.referenceWidth), rh = std::max(1, fit.referenceHeight);
  if (outputWidth <= 0 || outputHeight <= 0) return {rw, rh};
  const float lo = std::min(fit.minAspect, fit.maxAspect), hi = std::max(fit.minAspect, fit.maxAspect);
  const float aspect = std::clamp(float(outputHeight) / float(outputWidth), lo, hi);
  const float reference = float(rh) / float(rw);
  // Taller than the reference: the width stays and the canvas grows downwards; squatter: the
  // height stays and the canvas grows sideways.
  if (aspect >= reference) return {rw, std::max(rh, int(std::lround(float(rw) * aspect)))};
  return {std::max(rw, int(std::lround(float(rh) / aspect))), rh};
}

}  // namespace engine
