#pragma once
// The drawing interface every part of the engine draws through. Coordinates are logical pixels of
// the canvas (1080 × 1920 portrait unless a renderer is made otherwise), x right, y down; the
// renderer scales the canvas to its output. Drawing goes to the current target: the canvas, or a
// render target set with setTarget.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/color.hpp"
#include "engine/render/image.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/text_style.hpp"

namespace engine {

class Painter;

// Counters for benchmarks and tests (cache behaviour, work per frame).
struct RenderStats {
  uint64_t frames = 0;
  uint64_t textBuilds = 0;     // text textures rendered from a font
  uint64_t textHits = 0;       // text draws served from the cache
  uint64_t pictureBuilds = 0;  // picture textures painted
  uint64_t drawCalls = 0;
  uint64_t skippedFrames = 0;  // frames identical to the one before: the canvas was kept
  uint64_t partialFrames = 0;  // frames that redrew only the part that changed
  uint64_t trimmedFills = 0;   // fills drawn only where opaque pictures drawn after them leave them showing
  uint64_t trimmedClears = 0;  // backgrounds drawn only where no opaque picture or fill covers them
  uint64_t keptPrefixFrames = 0;  // full redraws begun from a kept copy of the commands they share with the last
  size_t keptPrefixBytes = 0;     // pixel bytes of that copy, while it is held
  size_t cachedTexts = 0;
  size_t cachedPictures = 0;
  size_t textBytes = 0;     // pixel bytes the text cache holds
  size_t pictureBytes = 0;  // pixel bytes the painted pictures hold (textures and copies)
};

class Renderer {
 public:
  static constexpr int kCanvasWidth = 1080;
  static constexpr int kCanvasHeight = 1920;

  virtual ~Renderer() = default;

  virtual int width() const = 0;   // logical canvas width
  virtual int height() const = 0;  // logical canvas height

  // Before a frame's updates: the canvas takes its size for the frame (a window that was resized).
  virtual void prepareFrame() {}
  // A frame: clears the canvas, then draws, then shows it.
  virtual void beginFrame(Color clear) = 0;
  virtual void endFrame() = 0;

  virtual void fillRect(const RectF& rect, Color color) = 0;
  // The picture painted to fill rect; tint multiplies its colours, tint.a is its opacity.
  virtual void drawPicture(const Picture& picture, const RectF& rect, Color tint = {}) = 0;
  // Text set in box by the style's alignment; cached, so an unchanged text costs no rebuild.
  virtual void drawText(const TextStyle& style, std::string_view text, const RectF& box, Color color,
                        Color outlineColor = {0, 0, 0, 255}) = 0;
  // During a scale animation: the picture as painted for `settled` (the rectangle it has once the
  // animation settles), or the text set in `settled` at the style's size, drawn stretched onto
  // `shown` (the same rectangle at the animation's scale), so the frames in between paint and set
  // nothing new. By default both are drawn at the shown size.
  virtual void drawPictureScaled(const Picture& picture, const RectF& settled, const RectF& shown, Color tint = {}) {
    (void)settled;
    drawPicture(picture, shown, tint);
  }
  virtual void drawTextScaled(const TextStyle& style, std::string_view text, const RectF& settled, const RectF& shown,
                              Color color, Color outlineColor = {0, 0, 0, 255}) {
    TextStyle at = style;
    if (settled.h > 0) at.size = std::max(1, int(float(style.size) * shown.h / settled.h + 0.5f));
    drawText(at, text, shown, color, outlineColor);
  }
  // Ahead of a first showing (a closed panel, in a spare frame): sets the text, and paints the
  // picture, as drawText and drawPicture would, so that drawing them later finds them ready.
  // Nothing is drawn. A renderer that keeps nothing does nothing.
  virtual void prepareText(const TextStyle& style, std::string_view text, const RectF& box) {
    (void)style, (void)text, (void)box;
  }
  virtual void preparePicture(const Picture& picture, const RectF& rect) { (void)picture, (void)rect; }
  // The size the text takes; wrapWidth > 0 breaks lines at that width.
  virtual TextSize measureText(const TextStyle& style, std::string_view text, int wrapWidth = 0) = 0;
  // Immediate procedural drawing on the current target.
  virtual void paint(const std::function<void(Painter&)>& fn) = 0;

  // Limits drawing to rect (nullptr: no limit).
  virtual void setClip(const RectF* rect) = 0;

  virtual RenderTargetPtr createTarget(int width, int height) = 0;
  // nullptr draws to the canvas again. Clear a fresh target with clearTarget.
  virtual void setTarget(RenderTarget* target) = 0;
  virtual RenderTarget* currentTarget() const = 0;
  virtual void clearTarget(Color color) = 0;
  virtual void drawTarget(const RenderTarget& target, const RectF& rect, Color tint = {}) = 0;
  // Pixels of the current target (the canvas in output pixels); rect is clipped to it.
  virtual Image readPixels(const RectI& rect) = 0;
  // The canvas as drawn so far this frame (or the last frame after endFrame) written as PNG.
  virtual bool capture(const std::string& path) = 0;

  virtual RenderStats stats() const = 0;

  // Drops what the renderer keeps for texts and pictures that the last frame did not draw (they
  // are made again when they are drawn again). A renderer that keeps nothing has nothing to drop.
  virtual void releaseUnused() {}
};

}  // namespace engine
