#pragma once
// The renderer on SDL2's 2D renderer: drawing, the text and picture caches, render targets and
// read-back. WindowRenderer and HeadlessRenderer create the SDL renderer it draws with.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/canvas_pixels.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen_fit.hpp"
#include "engine/render/text_cache.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // Pixel bytes the painted pictures may hold before the least recently drawn go: the play
  // screen's art with every dialog's panel painted ahead fits (about 25 MB at 1080 × 1920).
  static constexpr size_t kPictureByteBudget = size_t(32) << 20;
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // False when the SDL renderer could not be created; drawing then does nothing.
  bool ok() const { return sdl_ != nullptr; }

  int width() const override { return canvasWidth_; }
  int height() const override { return canvasHeight_; }

  void prepareFrame() override { refit(); }
  void beginFrame(Color clear) override;
  void endFrame() override;
  void fillRect(const RectF& rect, Color color) override;
  void drawPicture(const Picture& picture, const RectF& rect, Color tint = {}) override;
  void drawText(const TextStyle& style, std::string_view text, const RectF& box, Color color,
                Color outlineColor = {0, 0, 0, 255}) override;
  void drawPictureScaled(const Picture& picture, const RectF& settled, const RectF& shown, Color tint = {}) override;
  void drawTextScaled(const TextStyle& style, std::string_view text, const RectF& settled, const RectF& shown,
                      Color color, Color outlineColor = {0, 0, 0, 255}) override;
  void prepareText(const TextStyle& style, std::string_view text, const RectF& box) override;
  void preparePicture(const Picture& picture, const RectF& rect) override;
  TextSize measureText(const TextStyle& style, std::string_view text, int wrapWidth = 0) override;
  void paint(const std::function<void(Painter&)>& fn) override;
  void setClip(const RectF* rect) override;
  RenderTargetPtr createTarget(int width, int height) override;
  void setTarget(RenderTarget* target) override;
  RenderTarget* currentTarget() const override { return target_; }
  void clearTarget(Color color) override;
  void drawTarget(const RenderTarget& target, const RectF& rect, Color tint = {}) override;
  Image readPixels(const RectI& rect) override;
  bool capture(const std::string& path) override;
  RenderStats stats() const override;

  // On (the default where it applies): frames on a software canvas that repeat the last one are
  // kept; at scale 1 a frame that differs redraws only what changed.
  void setDamageTracking(bool on) { damageTracking_ = on; }
  // On (the default): on a software canvas, opaque pictures keep a copy in each tint they are
  // drawn with, and (at a reduced scale) a fill is drawn only in the rows that opaque pictures
  // drawn after it leave showing. Off draws every command as the SDL renderer would.
  void setCanvasShortcuts(bool on) { shortcuts_ = on; }

  // A new logical canvas size (the output keeps its size; SDL scales and letterboxes).
  void setCanvasSize(int width, int height);
  // From now on the canvas follows the output's shape, checked as each frame begins (a window
  // resized or put into full screen is followed at once): see screen_fit.hpp.
  void fitCanvasToOutput(const CanvasFit& fit);
  bool fitsCanvasToOutput() const { return fitting_; }

  SDL_Renderer* sdl() const { return sdl_; }
  TextCache& textCache() { return *text_; }
  void releaseUnused() override;
  // Output pixels per logical pixel of the current target (1 inside render targets).
  float outputScale() const;
  // Converts a point in window coordinates to canvas coordinates (letterboxing removed).
  virtual void windowToCanvas(float wx, float wy, float& cx, float& cy) const;

 protected:
  SdlRenderer(int canvasWidth, int canvasHeight);
  // Adopts the SDL renderer (owned from now on) and sets the canvas scaling.
  void attach(SDL_Renderer* renderer);
  // Frees every texture and the SDL renderer; derived destructors call it before freeing what the
  // SDL renderer draws on.
  void releaseRenderer();
  // The output size in pixels (the window's drawable or the surface).
  virtual void outputSize(int& w, int& h) const;
  // Fits the canvas to the output now when the output's size has changed.
  void refit();
  // The software canvas the SDL renderer draws on: cached pictures and texts are then drawn onto
  // it directly from their read-back copies, several times faster than the renderer's per-pixel
  // blending (only at scale 1 and when drawing to the canvas).
  void setDirectCanvas(SDL_Surface* canvas);

 private:
  struct TintedPicture {
    uint32_t rgb = 0;
    SDL_Texture* texture = nullptr;  // in the canvas's format, the tint applied
    SDL_Surface* surface = nullptr;  // the same pixels, for row copies
  };
  struct PictureEntry {
    int width = 0;
    int height = 0;
    SDL_Texture* texture = nullptr;  // on the full-size canvas only until it is read back
    uint64_t lastUsed = 0;
    SDL_Surface* surface = nullptr;  // the texture read back, for direct blits
    bool surfaceOpaque = false;      // the copy is drawn without blending
    canvas_pixels::PixelRuns runs;   // the copy's rows, cut into runs for drawing
    std::vector<TintedPicture> tinted;  // opaque pictures on the software canvas, by tint
    bool prepared = false;  // painted ahead of its first drawing (preparePicture), not drawn since
  };
  static void releaseEntry(PictureEntry& e);
  const TintedPicture* tintedPicture(PictureEntry& entry, Color tint);
  // The output scale when it is 1/2, 1/3, ... with nothing letterboxed: logical pixels land on
  // whole output pixels there.
  bool wholeScale(float& scale) const;
  // The rectangle in output pixels, false unless every edge lands on a whole pixel.
  static bool wholeRect(const RectI& r, float scale, RectI& out);
  // The output pixels an exact-size picture is copied to by the SDL renderer.
  static RectI placedPicture(const RectF& rect, int pw, int ph, float scale);
  void clearCanvas(Color color);
  // The clear's pixels over area, on the canvas's memory (the caller has flushed the renderer).
  void fillCanvas(const RectI& area, Color color);
  // A picture or a text's pixels (ARGB, straight alpha; opaque: drawn whole) stretched onto dst of
  // the full-size canvas within the clip, each canvas pixel sampled from the source pixel under its
  // centre; false where the surfaces are not the kind it knows (the SDL renderer draws it then).
  bool stretchOnCanvas(const SDL_Surface* src, const RectF& dst, Color tint, bool opaque);
  // A text scaled onto the canvas by hand, as the SDL renderer would; false where it cannot be.
  bool blendScaledText(TextCache::Entry& entry, Color color, uint8_t alpha, float x, float y);
  PictureEntry* pictureEntry(const Picture& picture, int pw, int ph);
  // The read-back copy for direct blits, drawn unblended when opaque; nullptr when it cannot be
  // had, or is kept for the other kind of drawing.
  SDL_Surface* pictureSurface(PictureEntry& entry, bool opaque);
  // The texture, made again from the copy where it was dropped.
  SDL_Texture* pictureTexture(PictureEntry& entry);
  // Past the picture budget, the pictures drawn least recently are dropped (painted again when
  // they are drawn again), so screens passed through do not hold their art; those painted ahead
  // of a panel's first opening and not drawn yet go last.
  void boundPictures();
  size_t pictureBytes() const;
  static size_t entryBytes(const PictureEntry& e);
  bool direct() const { return canvas_ && !target_ && !painting_ && directScale_; }
  // Drawing onto the software canvas at any scale: frames can be recorded and kept.
  bool onCanvas() const { return canvas_ && !target_ && !painting_; }
  // runs: the surface's (a picture's copy, found for the way it is drawn), or null.
  void blit(SDL_Surface* surface, int x, int y, uint8_t alpha, const canvas_pixels::PixelRuns* runs = nullptr);
  // A text entry drawn on the direct canvas from its white pixels in colour at alpha, as its
  // coloured copy would be blitted; false where it cannot be (the copy is drawn then).
  bool blitText(TextCache::Entry& entry, int x, int y, Color colour, uint8_t alpha);
  // The surface (ARGB) blended onto the direct canvas at (x, y) with mod's colour and opacity
  // applied, as SDL blends such a copy; false where the surfaces are not the kind it knows.
  bool blitModulated(SDL_Surface* surface, int x, int y, Color mod);
  // Calls row(canvas row, surface row, count, the surface's row and column it starts at) for each
  // row of the surface placed at (x, y) within the clip; false (nothing called) where the
  // surfaces are not the kind the canvas loops know.
  template <class Row>
  bool forCanvasRows(const SDL_Surface* surface, int x, int y, Row&& row);
  void fillRectNow(const RectF& rect, Color color);
  // A translucent fill on the direct canvas blended row by row with the very arithmetic of the
  // SDL renderer's software fill; false where the canvas is not the kind it knows.
  bool blendFillOnCanvas(const RectF& rect, Color color);
  // With settled: painted at (set in) the settled rectangle, stretched onto rect (box).
  void drawPictureNow(const Picture& picture, const RectF& rect, Color tint, const RectF* settled = nullptr);
  // A text command recorded for the frame, or drawn at once outside a frame; `settled` (or null):
  // the box it is rasterised for when it is shown stretched to `shown`.
  void textCommand(const TextStyle& style, std::string_view text, const RectF& shown, Color color, Color outlineColor,
                   const RectF* settled);
  void drawTextNow(const TextStyle& style, std::string_view text, const RectF& box, Color color, Color outlineColor,
                   const RectF* settled = nullptr);
  // Where a text set in settled lands when settled is stretched onto box.
  static RectF stretchedText(const TextStyle& style, const RectF& settled, const RectF& box, int width, int height);

  // Frames on the direct canvas are recorded and drawn at endFrame: a frame that repeats the
  // last one leaves the canvas as it is, and one that differs in a few commands redraws only the
  // rectangle those commands cover (old and new places). Anything that needs the canvas drawn
  // mid-frame (read-back, a render target drawn onto it, immediate painting) draws it then.
  struct Command {
    enum class Kind : uint8_t { Fill, Picture, Text } kind = Kind::Fill;
    RectF rect;          // where it is drawn
    bool scaled = false;  // painted or set in `settled`, stretched onto rect
    RectF settled{};
    Color color, outline;
    const Picture* picture = nullptr;
    uint64_t pictureId = 0;
    TextStyle style;
    std::string text;
    bool clipped = false;
    RectI clip{};
    RectI bounds{};  // the pixels it can touch
    bool sameAs(const Command& o) const;
  };
  bool recording() const { return recording_ && onCanvas(); }
  // The output pixels an opaque picture certainly writes (before its clip); false otherwise.
  bool coverRect(const Command& c, float scale, RectI& out) const;
  // Full redraws at a reduced scale: draws the fill only in the rows that opaque pictures drawn
  // after it leave uncovered (or nowhere); false when it has to be drawn as it is.
  bool fillAroundCovers(size_t index);
  Command& record(Command::Kind kind);
  void execute(const Command& c, const RectI* within);
  void flushRecorded();  // draws what is recorded so far, in full; the rest of the frame is immediate
  void drawRecorded();   // endFrame: nothing, the damaged rectangles, or everything
  // The pixels the recorded command can touch (bounds).
  void placeCommand(Command& c);
  // Adds a rectangle that changed to damage_, merged with those it overlaps or nearly touches.
  void addDamage(RectI r);
  // A picture command with a painted picture of its own size at scale 1 (else it is scaled).
  bool paintedAtItsSize(const Command& c) const;
  // The command paints every pixel of area, whatever lies under it (at scale 1).
  bool paintsAll(const Command& c, const RectI& area) const;
  // The pixels the command paints whatever lies under them, as paintsAll reckons them.
  bool paintedWhole(const Command& c, RectI& painted) const;
  // uncovered_ gets the parts of area that no recorded command paints whole (area itself when
  // it cannot tell); false when no command covers any of it. Only the first upTo commands count.
  bool uncovered(const RectI& area, size_t upTo = SIZE_MAX);
  static constexpr size_t kMaxUncovered = 32;
  // The last recorded command that paints all of area (SIZE_MAX: none): the redraw of area can
  // start there, without the background.
  size_t firstShown(const RectI& area) const;
  // Frames whose first commands repeat the last frame's and are drawn in full (a dim fading in
  // over a still screen, a panel over it): the canvas as those commands leave it is kept, and
  // the next such frame starts from the copy instead of drawing them; a translucent fill over the
  // whole canvas right after them is blended from the copy in the same pass. The copy is taken
  // as such a fill is first drawn over a kept frame (the canvas then shows those commands), or in
  // a full redraw that shares them with the last frame. On the full-size direct canvas only.
  // True when the frame was drawn so; from: the last command that paints the whole canvas.
  bool drawFromKeptPrefix(size_t from);
  // The number of first commands this full redraw shares with the last frame and should keep a
  // copy after (0: none worth it).
  size_t prefixToKeep(size_t from) const;
  // Drawing the first n commands touches more pixels than copying the canvas does.
  bool worthKeeping(size_t n, size_t from) const;
  // Copies the canvas as the first n commands left it; with blend, also draws commands_[n] (a
  // whole-canvas translucent fill) in the same pass.
  void keepPrefix(size_t n, bool blend);
  // commands_[i] is a translucent fill over the whole canvas, blended where the copy can do it.
  bool wholeCanvasBlend(size_t i) const;
  // The frame's first commands are those the copy holds.
  bool startsWithKeptPrefix() const;
  void releaseKeptPrefix();
  // Frames that draw nothing from the copy before it is freed (2 s): a dialog left open a while
  // still closes from it; a screen that changes under it frees it at once.
  static constexpr int kPrefixIdleFrames = 120;
  static constexpr size_t kMaxDamageRects = 8;
  static constexpr int64_t kDamageSlack = 64 * 64;  // pixels a merge may add for free

  int canvasWidth_;
  int canvasHeight_;
  SDL_Renderer* sdl_ = nullptr;
  FontLibrary fonts_;
  std::unique_ptr<TextCache> text_;
  std::unordered_map<uint64_t, std::vector<PictureEntry>> pictures_;
  // Sizes a picture was asked for that it had no room to paint, and the last frame that asked.
  struct MissedSize {
    int width = 0, height = 0;
    uint64_t frame = 0;
  };
  std::unordered_map<uint64_t, std::vector<MissedSize>> missed_;
  RenderTarget* target_ = nullptr;
  uint64_t frame_ = 1;
  uint64_t lastDrawn_ = 0;  // the last frame that drew a picture
  uint64_t pictureBuilds_ = 0;
  uint64_t drawCalls_ = 0;
  uint64_t frames_ = 0;
  SDL_Surface* canvas_ = nullptr;
  bool directScale_ = false;
  bool painting_ = false;
  bool clipped_ = false;
  RectI clip_{};
  std::pair<bool, RectI> canvasClip_{};
  bool recording_ = false;
  bool damageTracking_ = true;
  bool lastValid_ = false;
  Color clearColor_{};
  Color lastClear_{};
  std::vector<Command> commands_, last_;
  size_t count_ = 0, lastCount_ = 0;
  uint64_t skippedFrames_ = 0;
  uint64_t partialFrames_ = 0;
  uint64_t trimmedFills_ = 0;
  uint64_t trimmedClears_ = 0;
  uint64_t keptPrefixFrames_ = 0;
  std::unique_ptr<uint32_t[]> prefixPixels_;  // the canvas rows (pitch included) after prefixCommands_
  size_t prefixWords_ = 0;
  std::vector<Command> prefixCommands_;  // the commands the copy holds, from the frame it was taken
  Color prefixClear_{};
  int prefixIdle_ = 0;
  bool prefixUsed_ = false;  // this frame took or used the copy
  std::vector<RectI> uncovered_, pieces_;
  std::vector<RectI> covers_;
  std::vector<RectI> damage_;
  std::vector<std::pair<int, int>> bands_;
  std::vector<int32_t> stretchColumns_;  // stretchOnCanvas: the source column of each canvas column
  bool shortcuts_ = true;
  bool fitting_ = false;
  CanvasFit fit_{};
  int fittedOutputW_ = -1, fittedOutputH_ = -1;
};

}  // namespace engine
