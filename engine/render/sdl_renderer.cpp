#include "engine/render/sdl_renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/core/log.hpp"
#include "engine/render/canvas_pixels.hpp"
#include "engine/render/canvas_rects.hpp"
#include "engine/render/painter.hpp"

namespace engine {

using canvas_rects::intersect;
using canvas_rects::textOrigin;

namespace {

SDL_FRect toSdl(const RectF& r) { return SDL_FRect{r.x, r.y, r.w, r.h}; }

constexpr size_t kSizesPerPicture = 4;      // beyond this, the nearest painted size is scaled

}  // namespace

RenderTarget::~RenderTarget() {
  if (texture_) SDL_DestroyTexture(texture_);
}

SdlRenderer::SdlRenderer(int canvasWidth, int canvasHeight)
    : canvasWidth_(std::max(1, canvasWidth)), canvasHeight_(std::max(1, canvasHeight)) {}

SdlRenderer::~SdlRenderer() { releaseRenderer(); }

void SdlRenderer::releaseRenderer() {
  text_.reset();
  for (auto& [id, list] : pictures_)
    for (auto& e : list) releaseEntry(e);
  pictures_.clear();
  missed_.clear();
  releaseKeptPrefix();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  sdl_ = nullptr;
  target_ = nullptr;
  canvas_ = nullptr;
  recording_ = false;
  lastValid_ = false;
  fittedOutputW_ = fittedOutputH_ = -1;
}

void SdlRenderer::attach(SDL_Renderer* renderer) {
  sdl_ = renderer;
  if (!sdl_) return;
  text_ = std::make_unique<TextCache>(sdl_, fonts_);
  // The canvas keeps its logical size; SDL scales it to the output and letterboxes the rest.
  SDL_RenderSetLogicalSize(sdl_, canvasWidth_, canvasHeight_);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::outputSize(int& w, int& h) const {
  w = h = 0;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
}

float SdlRenderer::outputScale() const {
  if (!sdl_ || target_) return 1.0f;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(sdl_, &sx, &sy);
  return std::min(sx, sy);
}

void SdlRenderer::windowToCanvas(float wx, float wy, float& cx, float& cy) const {
  cx = wx;
  cy = wy;
  if (sdl_) SDL_RenderWindowToLogical(sdl_, int(std::lround(wx)), int(std::lround(wy)), &cx, &cy);
}

void SdlRenderer::setCanvasSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == canvasWidth_ && height == canvasHeight_) return;
  if (recording_) flushRecorded();
  canvasWidth_ = width;
  canvasHeight_ = height;
  lastValid_ = false;  // the next frame draws in full
  if (!sdl_) return;
  SDL_RenderSetLogicalSize(sdl_, canvasWidth_, canvasHeight_);
  setDirectCanvas(canvas_);
}

void SdlRenderer::fitCanvasToOutput(const CanvasFit& fit) {
  fit_ = fit;
  fitting_ = true;
  fittedOutputW_ = fittedOutputH_ = -1;
  refit();
}

void SdlRenderer::refit() {
  if (!fitting_ || !sdl_) return;
  int w = 0, h = 0;
  outputSize(w, h);
  if (w == fittedOutputW_ && h == fittedOutputH_) return;
  fittedOutputW_ = w;
  fittedOutputH_ = h;
  const CanvasSize c = fitCanvas(w, h, fit_);
  setCanvasSize(c.width, c.height);
}

void SdlRenderer::beginFrame(Color clear) {
  if (!sdl_) return;
  refit();
  if (recording_) flushRecorded();  // a frame begun without ending the last one
  setTarget(nullptr);
  SDL_RenderSetClipRect(sdl_, nullptr);
  clipped_ = false;
  if (canvas_) {
    recording_ = true;
    count_ = 0;
    clearColor_ = Color{clear.r, clear.g, clear.b, 255};
    return;
  }
  SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(sdl_);
}

void SdlRenderer::endFrame() {
  ++frames_;
  if (!sdl_) return;
  setTarget(nullptr);
  if (recording_) drawRecorded();
  SDL_RenderPresent(sdl_);
  text_->endFrame();
  boundPictures();
  ++frame_;
}

void SdlRenderer::fillRectNow(const RectF& rect, Color color) {
  if (!sdl_ || color.a == 0) return;
  ++drawCalls_;
  if (color.a < 255 && shortcuts_ && direct() && blendFillOnCanvas(rect, color)) return;
  SDL_SetRenderDrawBlendMode(sdl_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
  SDL_FRect r = toSdl(rect);
  SDL_RenderFillRectF(sdl_, &r);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

bool SdlRenderer::blendFillOnCanvas(const RectF& rect, Color color) {
  if (SDL_MUSTLOCK(canvas_) || canvas_->format->format != SDL_PIXELFORMAT_RGB888) return false;
  constexpr float kFar = 1e8f;  // beyond this the SDL renderer's own conversions are left to it
  if (!(std::fabs(rect.x) < kFar && std::fabs(rect.y) < kFar && std::fabs(rect.w) < kFar && std::fabs(rect.h) < kFar))
    return false;
  // The pixels the software renderer fills at scale 1: position and size each truncated, the
  // size at least one pixel, inside its clip and the canvas.
  RectI area{0, 0, canvas_->w, canvas_->h};
  if (SDL_RenderIsClipEnabled(sdl_)) {
    SDL_Rect c;
    SDL_RenderGetClipRect(sdl_, &c);
    area = intersect(area, RectI{c.x, c.y, c.w, c.h});
  }
  const RectI r = intersect(area, RectI{int(rect.x), int(rect.y), std::max(int(rect.w), 1), std::max(int(rect.h), 1)});
  SDL_RenderFlush(sdl_);
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas_->pixels) + size_t(y) * size_t(canvas_->pitch));
    canvas_pixels::blendRow(row + r.x, r.w, color);
  }
  return true;
}

SdlRenderer::PictureEntry* SdlRenderer::pictureEntry(const Picture& picture, int pw, int ph) {
  auto& list = pictures_[picture.id()];
  PictureEntry* nearest = nullptr;
  int best = 0;
  for (auto& e : list) {
    int d = std::abs(e.width - pw) + std::abs(e.height - ph);
    if (!nearest || d < best) {
      nearest = &e;
      best = d;
    }
  }
  lastDrawn_ = frame_;
  if (nearest && best != 0 && list.size() >= kSizesPerPicture) {
    // All its sizes are painted. A size asked for in the frame before too has settled (an
    // animation asks for a new size every frame): it is painted in place of the size drawn
    // least recently, where one was not drawn in this frame; any other is scaled from the nearest.
    auto& asked = missed_[picture.id()];
    auto m = std::find_if(asked.begin(), asked.end(), [&](const MissedSize& a) { return a.width == pw && a.height == ph; });
    const bool settled = m != asked.end() && m->frame + 1 == frame_;
    if (m != asked.end()) {
      m->frame = frame_;
    } else {
      if (asked.size() >= kSizesPerPicture) asked.erase(asked.begin());
      asked.push_back(MissedSize{pw, ph, frame_});
    }
    PictureEntry* oldest = nullptr;
    for (auto& e : list)
      if (e.lastUsed < frame_ && (!oldest || e.lastUsed < oldest->lastUsed)) oldest = &e;
    if (!settled || !oldest) {
      nearest->lastUsed = frame_;
      return nearest;
    }
    releaseEntry(*oldest);
    list.erase(list.begin() + (oldest - list.data()));
    // Commands kept from the last frame may have been drawn scaled from another size.
    lastValid_ = false;
    releaseKeptPrefix();
  } else if (nearest && best == 0) {
    nearest->lastUsed = frame_;
    nearest->prepared = false;
    return nearest;
  }
  SDL_Texture* texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
  if (!texture) {
    log::error(std::string("renderer: cannot create a picture texture: ") + SDL_GetError());
    return nullptr;
  }
  ++pictureBuilds_;
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_Rect clip;
  SDL_RenderGetClipRect(sdl_, &clip);
  bool clipped = SDL_RenderIsClipEnabled(sdl_);
  SDL_SetRenderTarget(sdl_, texture);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
  SDL_RenderClear(sdl_);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  RenderTarget* savedTarget = target_;
  target_ = nullptr;
  painting_ = true;
  {
    // Painting happens at texture pixels; the painter sees no canvas scaling.
    Painter painter(*this, pw, ph);
    picture.paint(painter, pw, ph);
  }
  painting_ = false;
  target_ = savedTarget;
  SDL_SetRenderTarget(sdl_, previous);
  if (clipped) SDL_RenderSetClipRect(sdl_, &clip);
  PictureEntry made;
  made.width = pw;
  made.height = ph;
  made.texture = texture;
  made.lastUsed = frame_;
  list.push_back(std::move(made));
  return &list.back();
}

void SdlRenderer::releaseEntry(PictureEntry& e) {
  if (e.texture) SDL_DestroyTexture(e.texture);
  if (e.surface) SDL_FreeSurface(e.surface);
  for (auto& t : e.tinted) {
    SDL_DestroyTexture(t.texture);
    SDL_FreeSurface(t.surface);
  }
  e.texture = nullptr;
  e.surface = nullptr;
  e.runs = {};
  e.tinted.clear();
}

const SdlRenderer::TintedPicture* SdlRenderer::tintedPicture(PictureEntry& e, Color tint) {
  const uint32_t rgb = (uint32_t(tint.r) << 16) | (uint32_t(tint.g) << 8) | tint.b;
  for (const auto& t : e.tinted)
    if (t.rgb == rgb) return &t;
  // The canvas's own (colour-modulating) blit, done once into a canvas-format copy: drawing the
  // copy is then a plain row copy with the very same pixels.
  SDL_Surface* painted = SDL_CreateRGBSurfaceWithFormat(0, e.width, e.height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* coloured = SDL_CreateRGBSurfaceWithFormat(0, e.width, e.height, 32, canvas_->format->format);
  SDL_Texture* texture = nullptr;
  if (painted && coloured) {
    int rc = -1;
    if (e.surface && !SDL_MUSTLOCK(e.surface) && !SDL_MUSTLOCK(painted)) {
      // The read-back copy (an opaque picture's is kept as painted, without run-length coding).
      for (int y = 0; y < e.height; ++y)
        std::memcpy(static_cast<uint8_t*>(painted->pixels) + size_t(y) * size_t(painted->pitch),
                    static_cast<const uint8_t*>(e.surface->pixels) + size_t(y) * size_t(e.surface->pitch),
                    size_t(e.width) * 4);
      rc = 0;
    } else if (e.texture) {
      SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
      SDL_Rect clip;
      SDL_RenderGetClipRect(sdl_, &clip);
      bool clipped = SDL_RenderIsClipEnabled(sdl_);
      SDL_SetRenderTarget(sdl_, e.texture);
      rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, painted->pixels, painted->pitch);
      SDL_SetRenderTarget(sdl_, previous);
      if (clipped) SDL_RenderSetClipRect(sdl_, &clip);
    }
    if (rc == 0) {
      SDL_SetSurfaceBlendMode(painted, SDL_BLENDMODE_NONE);
      SDL_SetSurfaceColorMod(painted, tint.r, tint.g, tint.b);
      if (SDL_BlitSurface(painted, nullptr, coloured, nullptr) == 0)
        texture = SDL_CreateTexture(sdl_, coloured->format->format, SDL_TEXTUREACCESS_STATIC, e.width, e.height);
      if (texture && SDL_UpdateTexture(texture, nullptr, coloured->pixels, coloured->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
      }
    }
  }
  if (painted) SDL_FreeSurface(painted);
  if (!texture || SDL_MUSTLOCK(coloured)) {
    if (texture) SDL_DestroyTexture(texture);
    if (coloured) SDL_FreeSurface(coloured);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  if (e.tinted.size() >= 4) {  // a picture cycling through tints keeps only the latest few
    SDL_DestroyTexture(e.tinted.front().texture);
    SDL_FreeSurface(e.tinted.front().surface);
    e.tinted.erase(e.tinted.begin());
  }
  e.tinted.push_back(TintedPicture{rgb, texture, coloured});
  return &e.tinted.back();
}

bool SdlRenderer::wholeScale(float& scale) const {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(sdl_, &sx, &sy);
  SDL_Rect viewport;
  SDL_RenderGetViewport(sdl_, &viewport);
  const int k = int(std::lround(1.0f / sx));
  scale = sx;
  return sx == sy && k >= 2 && float(k) * sx == 1.0f && viewport.x == 0 && viewport.y == 0;
}

bool SdlRenderer::wholeRect(const RectI& r, float scale, RectI& out) {
  auto whole = [scale](int v, int& o) {
    const float p = float(v) * scale;
    o = int(p);
    return float(o) == p;
  };
  return whole(r.x, out.x) && whole(r.y, out.y) && whole(r.w, out.w) && whole(r.h, out.h);
}

RectI SdlRenderer::placedPicture(const RectF& rect, int pw, int ph, float scale) {
  // As drawPictureNow hands it to the SDL renderer, which scales and truncates to whole pixels.
  const float w = float(pw) / scale, h = float(ph) / scale;
  return RectI{int(std::round(rect.x) * scale), int(std::round(rect.y) * scale), std::max(int(w * scale), 1),
               std::max(int(h * scale), 1)};
}

void SdlRenderer::clearCanvas(Color color) {
  if (!shortcuts_ || SDL_MUSTLOCK(canvas_)) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, 255);
    SDL_RenderClear(sdl_);
    return;
  }
  // What the SDL renderer's clear writes (the whole surface, whatever the clip), as one fill.
  SDL_RenderFlush(sdl_);
  fillCanvas(RectI{0, 0, canvas_->w, canvas_->h}, color);
}

void SdlRenderer::fillCanvas(const RectI& area, Color color) {
  const RectI r = canvas_rects::intersect(area, RectI{0, 0, canvas_->w, canvas_->h});
  const uint32_t px = SDL_MapRGBA(canvas_->format, color.r, color.g, color.b, 255);
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas_->pixels) + size_t(y) * size_t(canvas_->pitch));
    std::fill_n(row + r.x, r.w, px);
  }
}

SDL_Surface* SdlRenderer::pictureSurface(PictureEntry& e, bool opaque) {
  if (e.surface) return e.surfaceOpaque == opaque ? e.surface : nullptr;
  if (!e.texture) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, e.width, e.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, e.texture);
  int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
  SDL_SetRenderTarget(sdl_, previous);
  if (rc != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  SDL_SetSurfaceBlendMode(s, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (!SDL_MUSTLOCK(s))
    e.runs = canvas_pixels::findRuns(static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4, opaque);
  e.surface = s;
  e.surfaceOpaque = opaque;
  // On the full-size canvas the copy is what gets drawn: the texture goes, and is made again
  // from the copy in the rare case it is needed (a tint, a render target), so a picture holds
  // its pixels once.
  if (directScale_) {
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
  }
  return s;
}

SDL_Texture* SdlRenderer::pictureTexture(PictureEntry& e) {
  if (!e.texture && e.surface) {
    e.texture = SDL_CreateTextureFromSurface(sdl_, e.surface);
    if (!e.texture) log::error(std::string("renderer: cannot make a picture texture again: ") + SDL_GetError());
  }
  return e.texture;
}

void SdlRenderer::setDirectCanvas(SDL_Surface* canvas) {
  releaseKeptPrefix();
  canvas_ = canvas;
  int w = 0, h = 0;
  outputSize(w, h);
  directScale_ = canvas && w == canvasWidth_ && h == canvasHeight_;
}

template <class Row>
bool SdlRenderer::forCanvasRows(const SDL_Surface* surface, int x, int y, Row&& row) {
  if (!shortcuts_ || !canvas_ || surface->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      canvas_->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(surface) || SDL_MUSTLOCK(canvas_))
    return false;
  RectI area{0, 0, canvas_->w, canvas_->h};
  if (clipped_) area = intersect(area, clip_);
  const RectI d = intersect(area, RectI{x, y, surface->w, surface->h});
  for (int r = d.y; r < d.y + d.h; ++r) {
    const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                         size_t(r - y) * size_t(surface->pitch)) + (d.x - x);
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas_->pixels) + size_t(r) * size_t(canvas_->pitch)) + d.x;
    row(to, from, d.w, r - y, d.x - x);
  }
  return true;
}

bool SdlRenderer::blitModulated(SDL_Surface* surface, int x, int y, Color mod) {
  SDL_RenderFlush(sdl_);  // what the renderer queued lands first, keeping the drawing order
  // As SDL's generic blitter blends a copy with a colour or an opacity applied.
  return forCanvasRows(surface, x, y,
                       [mod](uint32_t* to, const uint32_t* from, int n, int, int) { canvas_pixels::drawModulated(to, from, n, mod); });
}

bool SdlRenderer::blitText(TextCache::Entry& e, int x, int y, Color colour, uint8_t alpha) {
  if (!direct() || !e.white || !shortcuts_) return false;
  SDL_RenderFlush(sdl_);  // what the renderer queued lands first, keeping the drawing order
  // The white text itself, each pixel taking the colour: the pixels of its coloured copy drawn.
  if (alpha != 255) return blitModulated(e.white, x, y, Color{colour.r, colour.g, colour.b, alpha});
  const uint32_t rgb = (uint32_t(colour.r) << 16) | (uint32_t(colour.g) << 8) | colour.b;
  return forCanvasRows(e.white, x, y,
                       [rgb](uint32_t* to, const uint32_t* from, int n, int, int) { canvas_pixels::drawOverTinted(to, from, n, rgb); });
}

void SdlRenderer::blit(SDL_Surface* surface, int x, int y, uint8_t alpha, const canvas_pixels::PixelRuns* runs) {
  SDL_RenderFlush(sdl_);  // what the renderer queued lands first, keeping the drawing order
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(surface, &mode);
  // Drawn here as SDL's blits draw it: a blended copy as its run-length coded blit, without
  // coding the copy first (which costs several times the drawing, at a picture's or a text's
  // first showing), an opaque one as its plain copy, a blended one at another opacity as SDL's
  // generic blitter blends it.
  const bool blend = mode == SDL_BLENDMODE_BLEND;
  // The picture's runs, where they were found for this way of drawing it.
  if (runs && (runs->empty() || runs->copied == blend)) runs = nullptr;
  if (alpha == 255 && (blend || mode == SDL_BLENDMODE_NONE) &&
      forCanvasRows(surface, x, y, [blend, runs](uint32_t* to, const uint32_t* from, int n, int row, int column) {
        if (runs && blend) canvas_pixels::drawOverRuns(to, from, *runs, row, column, column + n);
        else if (runs) canvas_pixels::copyRuns(to, from, *runs, row, column, column + n);
        else if (blend) canvas_pixels::drawOver(to, from, n);
        else canvas_pixels::copyRow(to, from, n);
      }))
    return;
  if (alpha != 255 && blend && blitModulated(surface, x, y, Color{255, 255, 255, alpha})) return;
  // SDL's own blit: run-length coded where it blends at full opacity (the pixels of the loop
  // above); at another opacity SDL blends the plain copy whether it is coded or not.
  SDL_SetSurfaceRLE(surface, mode == SDL_BLENDMODE_BLEND && alpha == 255 ? 1 : 0);
  SDL_SetSurfaceAlphaMod(surface, alpha);
  SDL_Rect dst{x, y, surface->w, surface->h};
  if (clipped_) {
    SDL_Rect c{clip_.x, clip_.y, clip_.w, clip_.h};
    SDL_SetClipRect(canvas_, &c);
  } else {
    SDL_SetClipRect(canvas_, nullptr);
  }
  SDL_BlitSurface(surface, nullptr, canvas_, &dst);
}

size_t SdlRenderer::entryBytes(const PictureEntry& e) {
  const size_t one = size_t(e.width) * size_t(e.height) * 4;
  return (e.texture ? one : 0) + (e.surface ? one : 0) + e.tinted.size() * 2 * one;
}

size_t SdlRenderer::pictureBytes() const {
  size_t bytes = 0;
  for (const auto& [id, list] : pictures_)
    for (const PictureEntry& e : list) bytes += entryBytes(e);
  return bytes;
}

void SdlRenderer::boundPictures() {
  size_t bytes = pictureBytes();
  if (bytes <= kPictureByteBudget) return;
  // Least recently drawn first, down to three quarters of the budget; what the last frame drew
  // stays (it is on the canvas, and a kept canvas draws nothing).
  std::vector<std::tuple<bool, uint64_t, uint64_t, size_t>> ages;
  for (auto& [id, list] : pictures_)
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].lastUsed < lastDrawn_) ages.emplace_back(list[i].prepared, list[i].lastUsed, id, i);
  std::sort(ages.begin(), ages.end());
  std::map<uint64_t, std::vector<size_t>> drop;
  for (const auto& [prepared, age, id, index] : ages) {
    // Pictures painted ahead go only as far as the budget needs.
    if (bytes <= (prepared ? kPictureByteBudget : kPictureByteBudget / 4 * 3)) break;
    bytes -= std::min(bytes, entryBytes(pictures_[id][index]));
    drop[id].push_back(index);
  }
  if (!drop.empty()) releaseKeptPrefix();  // its pictures may be drawn from other sizes now
  for (auto& [id, indexes] : drop) {
    auto& list = pictures_[id];
    std::sort(indexes.rbegin(), indexes.rend());
    for (size_t i : indexes) {
      releaseEntry(list[i]);
      list.erase(list.begin() + std::ptrdiff_t(i));
    }
    if (list.empty()) {
      pictures_.erase(id);
      missed_.erase(id);
    }
  }
}

void SdlRenderer::drawPictureNow(const Picture& picture, const RectF& rect, Color tint, const RectF* settled) {
  if (!sdl_ || tint.a == 0 || rect.w <= 0 || rect.h <= 0) return;
  float scale = outputScale();
  if (settled) {
    // The picture as painted for its settled rectangle, stretched by the SDL renderer.
    const int sw = std::max(1, int(std::lround(settled->w * scale)));
    const int sh = std::max(1, int(std::lround(settled->h * scale)));
    PictureEntry* e = pictureEntry(picture, sw, sh);
    if (!e) return;
    if (direct() && shortcuts_) {
      SDL_Surface* s = e->surface ? e->surface : pictureSurface(*e, picture.opaque());
      if (s && stretchOnCanvas(s, rect, tint, picture.opaque() && tint.a == 255)) {
        ++drawCalls_;
        return;
      }
    }
    SDL_Texture* texture = pictureTexture(*e);
    if (!texture) return;
    ++drawCalls_;
    SDL_SetTextureBlendMode(texture, picture.opaque() && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    const SDL_FRect dst = toSdl(rect);
    SDL_RenderCopyF(sdl_, texture, nullptr, &dst);
    return;
  }
  int pw = std::max(1, int(std::lround(rect.w * scale)));
  int ph = std::max(1, int(std::lround(rect.h * scale)));
  PictureEntry* e = pictureEntry(picture, pw, ph);
  if (!e) return;
  ++drawCalls_;
  bool exact = e->width == pw && e->height == ph;
  bool plainTint = tint.r == 255 && tint.g == 255 && tint.b == 255;
  // Only at full opacity: the run-length coded copy, blitted at another opacity, is decoded and
  // coded again by SDL at every change (a fading picture goes through its texture instead).
  if (exact && plainTint && tint.a == 255 && direct()) {
    if (SDL_Surface* s = pictureSurface(*e, picture.opaque())) {
      blit(s, int(std::lround(rect.x)), int(std::lround(rect.y)), tint.a, &e->runs);
      return;
    }
  }
  // Tinted or fading at its painted size: SDL blends its texture as its generic blitter does.
  if (exact && direct() && (!plainTint || tint.a != 255) && !(picture.opaque() && tint.a == 255)) {
    SDL_Surface* s = e->surface ? e->surface : pictureSurface(*e, picture.opaque());
    if (s && blitModulated(s, int(std::lround(rect.x)), int(std::lround(rect.y)), tint)) return;
  }
  SDL_Texture* texture = pictureTexture(*e);
  if (!texture) return;
  const TintedPicture* coloured = nullptr;
  if (exact && (!plainTint || !directScale_) && picture.opaque() && tint.a == 255 && shortcuts_ && onCanvas())
    coloured = tintedPicture(*e, tint);
  float s = 1;
  RectI cut;
  if (coloured && !directScale_ && wholeScale(s) &&
      wholeRect(clipped_ ? clip_ : RectI{0, 0, canvasWidth_, canvasHeight_}, s, cut)) {
    // Where the SDL renderer would copy it 1:1 inside a clip on whole pixels: the rows themselves.
    const RectI at = placedPicture(rect, pw, ph, s);
    if (at.w == pw && at.h == ph) {
      SDL_RenderFlush(sdl_);
      const RectI d = intersect(intersect(at, cut), RectI{0, 0, canvas_->w, canvas_->h});
      const SDL_Surface* src = coloured->surface;
      for (int y = d.y; y < d.y + d.h; ++y) {
        const auto* from = static_cast<const uint8_t*>(src->pixels) + size_t(y - at.y) * size_t(src->pitch) +
                           size_t(d.x - at.x) * 4;
        auto* to = static_cast<uint8_t*>(canvas_->pixels) + size_t(y) * size_t(canvas_->pitch) + size_t(d.x) * 4;
        std::memcpy(to, from, size_t(d.w) * 4);
      }
      return;
    }
  }
  if (coloured) {
    texture = coloured->texture;
  } else {
    SDL_SetTextureBlendMode(texture, picture.opaque() && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
  }
  // Whole pixels at the painted size make an unscaled copy (the software renderer's fast path).
  SDL_FRect dst = toSdl(rect);
  if (exact) dst = SDL_FRect{std::round(rect.x), std::round(rect.y), float(pw) / scale, float(ph) / scale};
  SDL_RenderCopyF(sdl_, texture, nullptr, &dst);
}

bool SdlRenderer::stretchOnCanvas(const SDL_Surface* src, const RectF& dst, Color tint, bool opaque) {
  if (!src || !canvas_ || src->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      canvas_->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(src) || SDL_MUSTLOCK(canvas_) ||
      src->w <= 0 || src->h <= 0 || !(dst.w > 0) || !(dst.h > 0) || std::fabs(dst.x) > 1e7f || std::fabs(dst.y) > 1e7f ||
      dst.w > 1e7f || dst.h > 1e7f)
    return false;
  SDL_RenderFlush(sdl_);  // what the renderer queued lands first, keeping the drawing order
  if (tint.a == 0) return true;
  // The whole pixels the SDL renderer stretches onto (the rectangle's place and size truncated),
  // each sampled as its scaling blitter samples, in 16.16 steps from half a step in; a clip only
  // cuts what is drawn.
  const int rx = int(dst.x), ry = int(dst.y), rw = int(dst.w), rh = int(dst.h);
  if (rw <= 0 || rh <= 0) return true;
  RectI area{0, 0, canvas_->w, canvas_->h};
  if (clipped_) area = intersect(area, clip_);
  const RectI d = intersect(area, RectI{rx, ry, rw, rh});
  if (d.w <= 0 || d.h <= 0) return true;
  const uint64_t incx = (uint64_t(src->w) << 16) / uint64_t(rw), incy = (uint64_t(src->h) << 16) / uint64_t(rh);
  stretchColumns_.resize(size_t(d.w));
  for (int i = 0; i < d.w; ++i)
    stretchColumns_[size_t(i)] = int32_t(std::min<uint64_t>((uint64_t(d.x - rx + i) * incx + incx / 2) >> 16, uint64_t(src->w - 1)));
  for (int row = d.y; row < d.y + d.h; ++row) {
    const auto sy = std::min<uint64_t>((uint64_t(row - ry) * incy + incy / 2) >> 16, uint64_t(src->h - 1));
    const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + size_t(sy) * size_t(src->pitch));
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas_->pixels) + size_t(row) * size_t(canvas_->pitch)) + d.x;
    canvas_pixels::stretchOver(to, d.w, from, stretchColumns_.data(), tint, opaque);
  }
  return true;
}

bool SdlRenderer::blendScaledText(TextCache::Entry& e, Color color, uint8_t alpha, float x, float y) {
  if (!shortcuts_ || !onCanvas() || directScale_ || SDL_MUSTLOCK(canvas_)) return false;
  SDL_ScaleMode mode;
  SDL_Texture* texture = text_->texture(e);  // as the SDL renderer would scale it
  if (!texture || SDL_GetTextureScaleMode(texture, &mode) != 0 || mode != SDL_ScaleModeNearest) return false;
  float s = 1;
  RectI cut;
  if (!wholeScale(s) || !wholeRect(clipped_ ? clip_ : RectI{0, 0, canvasWidth_, canvasHeight_}, s, cut)) return false;
  // Where the SDL renderer scales the text to, truncated to whole pixels; only a text that lies
  // wholly inside the clip and the canvas (a cut one is sampled otherwise).
  const RectI at{int(x * s), int(y * s), std::max(int(float(e.width) * s), 1), std::max(int(float(e.height) * s), 1)};
  cut = intersect(cut, RectI{0, 0, canvas_->w, canvas_->h});
  if (at.w == e.width || intersect(at, cut) != at) return false;
  SDL_Surface* src = text_->scaledTint(e, color.r, color.g, color.b, at.w, at.h);
  if (!src) return false;
  SDL_RenderFlush(sdl_);
  // The blend of SDL's generic blitter: premultiplied source over the destination, each step
  // divided down by 255.
  const unsigned a0 = alpha;
  for (int row = 0; row < at.h; ++row) {
    const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + size_t(row) * size_t(src->pitch));
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas_->pixels) + size_t(at.y + row) * size_t(canvas_->pitch)) + at.x;
    for (int col = 0; col < at.w; ++col) {
      const uint32_t p = from[col];
      unsigned sa = p >> 24;
      if (a0 != 255) sa = sa * a0 / 255;
      if (sa == 0) continue;
      unsigned sr = p & 0xff, sg = (p >> 8) & 0xff, sb = (p >> 16) & 0xff;
      if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
      }
      const uint32_t d = to[col];
      const unsigned dr = sr + (255 - sa) * ((d >> 16) & 0xff) / 255;
      const unsigned dg = sg + (255 - sa) * ((d >> 8) & 0xff) / 255;
      const unsigned db = sb + (255 - sa) * (d & 0xff) / 255;
      to[col] = (dr << 16) | (dg << 8) | db;
    }
  }
  return true;
}

RectF SdlRenderer::stretchedText(const TextStyle& style, const RectF& settled, const RectF& box, int width, int height) {
  float x = 0, y = 0;
  textOrigin(style, settled, width, height, x, y);
  const float kx = box.w / settled.w, ky = box.h / settled.h;
  return RectF{box.x + (x - settled.x) * kx, box.y + (y - settled.y) * ky, float(width) * kx, float(height) * ky};
}

void SdlRenderer::drawTextNow(const TextStyle& style, std::string_view text, const RectF& box, Color color,
                              Color outlineColor, const RectF* settled) {
  if (!sdl_ || text.empty() || color.a == 0) return;
  if (settled) {
    // The text as set in its settled box, stretched onto box by the SDL renderer.
    const int wrap = style.wrap ? std::max(1, int(settled->w)) : 0;
    TextCache::Entry& main = text_->get(style, text, wrap, false);
    if (main.empty() || main.width <= 0 || main.height <= 0) return;
    const RectF at = stretchedText(style, *settled, box, main.width, main.height);
    const float kx = at.w / float(main.width), ky = at.h / float(main.height);
    // On the direct canvas from the white text itself; elsewhere through the SDL renderer.
    auto stretch = [&](TextCache::Entry& e, Color c, uint8_t alpha, const SDL_FRect& dst) {
      const Color tint{c.r, c.g, c.b, alpha};
      if (e.white && direct() && shortcuts_ && stretchOnCanvas(e.white, RectF{dst.x, dst.y, dst.w, dst.h}, tint, false)) {
        ++drawCalls_;
        return;
      }
      SDL_Texture* texture = text_->texture(e);
      if (!texture) return;
      ++drawCalls_;
      SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(texture, alpha);
      SDL_RenderCopyF(sdl_, texture, nullptr, &dst);
    };
    if (style.outline > 0 && outlineColor.a > 0) {
      TextCache::Entry& outline = text_->get(style, text, wrap, true);
      if (outline.width > 0 && outline.height > 0)
        stretch(outline, outlineColor, uint8_t(outlineColor.a * color.a / 255),
                SDL_FRect{at.x - float(outline.width - main.width) * 0.5f * kx,
                          at.y - float(outline.height - main.height) * 0.5f * ky, float(outline.width) * kx,
                          float(outline.height) * ky});
    }
    stretch(main, color, color.a, toSdl(at));
    return;
  }
  int wrap = style.wrap ? std::max(1, int(box.w)) : 0;
  TextCache::Entry& main = text_->get(style, text, wrap, false);
  if (main.empty()) return;
  float x = 0, y = 0;
  textOrigin(style, box, main.width, main.height, x, y);
  if (style.outline > 0 && outlineColor.a > 0) {
    TextCache::Entry& outline = text_->get(style, text, wrap, true);
    const int ox = int(x) - (outline.width - main.width) / 2, oy = int(y) - (outline.height - main.height) / 2;
    const uint8_t oa = uint8_t(outlineColor.a * color.a / 255);
    SDL_Surface* tinted = nullptr;
    if (blitText(outline, ox, oy, outlineColor, oa)) {
      ++drawCalls_;
    } else if (direct() && (tinted = text_->tinted(outline, outlineColor.r, outlineColor.g, outlineColor.b))) {
      ++drawCalls_;
      blit(tinted, ox, oy, oa);
    } else if (!outline.empty() &&
               blendScaledText(outline, outlineColor, uint8_t(outlineColor.a * color.a / 255),
                               x - float(outline.width - main.width) * 0.5f,
                               y - float(outline.height - main.height) * 0.5f)) {
      ++drawCalls_;
    } else if (SDL_Texture* outlineTexture = text_->texture(outline)) {
      ++drawCalls_;
      SDL_SetTextureColorMod(outlineTexture, outlineColor.r, outlineColor.g, outlineColor.b);
      SDL_SetTextureAlphaMod(outlineTexture, uint8_t(outlineColor.a * color.a / 255));
      // The outline glyphs are larger by the outline on every side.
      SDL_FRect d{x - float(outline.width - main.width) * 0.5f, y - float(outline.height - main.height) * 0.5f,
                  float(outline.width), float(outline.height)};
      SDL_RenderCopyF(sdl_, outlineTexture, nullptr, &d);
    }
  }
  ++drawCalls_;
  if (blitText(main, int(x), int(y), color, color.a)) return;
  if (direct()) {
    if (SDL_Surface* tinted = text_->tinted(main, color.r, color.g, color.b)) {
      blit(tinted, int(x), int(y), color.a);
      return;
    }
  }
  if (blendScaledText(main, color, color.a, x, y)) return;
  SDL_Texture* mainTexture = text_->texture(main);
  if (!mainTexture) return;
  SDL_SetTextureColorMod(mainTexture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(mainTexture, color.a);
  SDL_FRect dst{x, y, float(main.width), float(main.height)};
  SDL_RenderCopyF(sdl_, mainTexture, nullptr, &dst);
}

void SdlRenderer::fillRect(const RectF& rect, Color color) {
  if (!sdl_ || color.a == 0) return;
  if (recording()) {
    Command& c = record(Command::Kind::Fill);
    c.rect = rect;
    c.color = color;
    placeCommand(c);
    return;
  }
  if (!target_) lastValid_ = false;  // drawn outside a recorded frame: the next one draws in full
  fillRectNow(rect, color);
}

void SdlRenderer::drawPicture(const Picture& picture, const RectF& rect, Color tint) {
  if (!sdl_ || tint.a == 0 || rect.w <= 0 || rect.h <= 0) return;
  if (recording()) {
    Command& c = record(Command::Kind::Picture);
    c.rect = rect;
    c.color = tint;
    c.picture = &picture;
    c.pictureId = picture.id();
    // Painted (if it is new) and marked as in use now, whether or not the frame ends up drawing
    // it: hidden under a cover, outside the damaged rectangles, or the frame kept whole.
    const float scale = outputScale();
    const int pw = std::max(1, int(std::lround(rect.w * scale))), ph = std::max(1, int(std::lround(rect.h * scale)));
    pictureEntry(picture, pw, ph);
    placeCommand(c);
    return;
  }
  if (!target_) lastValid_ = false;
  drawPictureNow(picture, rect, tint);
}

void SdlRenderer::drawText(const TextStyle& style, std::string_view text, const RectF& box, Color color,
                           Color outlineColor) {
  if (!sdl_ || text.empty() || color.a == 0) return;
  textCommand(style, text, box, color, outlineColor, nullptr);
}

void SdlRenderer::textCommand(const TextStyle& style, std::string_view text, const RectF& shown, Color color,
                              Color outlineColor, const RectF* settled) {
  if (recording()) {
    Command& c = record(Command::Kind::Text);
    c.style = style;
    c.text.assign(text);
    c.rect = shown;
    if (settled) {
      c.scaled = true;
      c.settled = *settled;
    }
    c.color = color;
    c.outline = outlineColor;
    placeCommand(c);
    return;
  }
  if (!target_) lastValid_ = false;
  drawTextNow(style, text, shown, color, outlineColor, settled);
}

void SdlRenderer::drawPictureScaled(const Picture& picture, const RectF& settled, const RectF& shown, Color tint) {
  if (!sdl_ || tint.a == 0 || shown.w <= 0 || shown.h <= 0 || settled.w <= 0 || settled.h <= 0) return;
  if (recording()) {
    Command& c = record(Command::Kind::Picture);
    c.rect = shown;
    c.scaled = true;
    c.settled = settled;
    c.color = tint;
    c.picture = &picture;
    c.pictureId = picture.id();
    const float scale = outputScale();
    pictureEntry(picture, std::max(1, int(std::lround(settled.w * scale))), std::max(1, int(std::lround(settled.h * scale))));
    placeCommand(c);
    return;
  }
  if (!target_) lastValid_ = false;
  drawPictureNow(picture, shown, tint, &settled);
}

void SdlRenderer::drawTextScaled(const TextStyle& style, std::string_view text, const RectF& settled, const RectF& shown,
                                 Color color, Color outlineColor) {
  if (!sdl_ || text.empty() || color.a == 0 || settled.w <= 0 || settled.h <= 0) return;
  textCommand(style, text, shown, color, outlineColor, &settled);
}

void SdlRenderer::prepareText(const TextStyle& style, std::string_view text, const RectF& box) {
  if (!sdl_ || text.empty()) return;
  const int wrap = style.wrap ? std::max(1, int(box.w)) : 0;
  text_->prepare(style, text, wrap, false);
  if (style.outline > 0) text_->prepare(style, text, wrap, true);
}

void SdlRenderer::preparePicture(const Picture& picture, const RectF& rect) {
  if (!sdl_ || rect.w <= 0 || rect.h <= 0) return;
  const float scale = outputScale();
  const int pw = std::max(1, int(std::lround(rect.w * scale))), ph = std::max(1, int(std::lround(rect.h * scale)));
  // Only into room the picture has: a size painted ahead pushes out none drawn on screen.
  auto it = pictures_.find(picture.id());
  if (it != pictures_.end()) {
    for (PictureEntry& e : it->second)
      if (e.width == pw && e.height == ph) {
        e.lastUsed = frame_;  // keeps its mark: drawn already, or not yet
        return;
      }
    if (it->second.size() >= kSizesPerPicture) return;
  }
  PictureEntry* e = pictureEntry(picture, pw, ph);
  if (!e) return;
  e->prepared = true;
  // On the full-size canvas the picture is drawn from its copy: read back now, not at its showing.
  if (direct() && !e->surface) pictureSurface(*e, picture.opaque());
}

TextSize SdlRenderer::measureText(const TextStyle& style, std::string_view text, int wrapWidth) {
  if (!sdl_) return {};
  return text_->measure(style, text, wrapWidth);
}

void SdlRenderer::paint(const std::function<void(Painter&)>& fn) {
  if (!sdl_) return;
  if (!target_) {
    flushRecorded();
    lastValid_ = false;
  }
  int w = target_ ? target_->width() : canvasWidth_;
  int h = target_ ? target_->height() : canvasHeight_;
  Painter painter(*this, w, h);
  fn(painter);
}

void SdlRenderer::setClip(const RectF* rect) {
  if (!sdl_) return;
  if (!rect) {
    clipped_ = false;
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  SDL_Rect r{int(std::floor(rect->x)), int(std::floor(rect->y)), int(std::ceil(rect->w)), int(std::ceil(rect->h))};
  clipped_ = true;
  clip_ = RectI{r.x, r.y, r.w, r.h};
  SDL_RenderSetClipRect(sdl_, &r);
}

RenderTargetPtr SdlRenderer::createTarget(int width, int height) {
  if (!sdl_ || width <= 0 || height <= 0) return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!texture) {
    log::error(std::string("renderer: cannot create a render target: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return std::make_shared<RenderTarget>(texture, width, height);
}

void SdlRenderer::setTarget(RenderTarget* target) {
  if (!sdl_) return;
  // SDL keeps the canvas's clip while a target is drawn to; so does the direct path.
  if (target && !target_) canvasClip_ = {clipped_, clip_};
  if (!target && target_) std::tie(clipped_, clip_) = canvasClip_;
  target_ = target;
  SDL_SetRenderTarget(sdl_, target ? target->texture() : nullptr);
}

void SdlRenderer::clearTarget(Color color) {
  if (!sdl_) return;
  if (!target_) {
    flushRecorded();
    lastValid_ = false;
  }
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
  SDL_RenderClear(sdl_);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawTarget(const RenderTarget& target, const RectF& rect, Color tint) {
  if (!sdl_ || &target == target_) return;
  if (!target_) {
    flushRecorded();  // a target's pixels are not part of the record
    lastValid_ = false;
  }
  ++drawCalls_;
  SDL_SetTextureColorMod(target.texture(), tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(target.texture(), tint.a);
  SDL_FRect dst = toSdl(rect);
  SDL_RenderCopyF(sdl_, target.texture(), nullptr, &dst);
}

Image SdlRenderer::readPixels(const RectI& rect) {
  Image image;
  if (!sdl_) return image;
  if (!target_) flushRecorded();
  int w = 0, h = 0;
  if (target_) {
    w = target_->width();
    h = target_->height();
  } else {
    outputSize(w, h);
  }
  int x0 = std::clamp(rect.x, 0, w), y0 = std::clamp(rect.y, 0, h);
  int x1 = std::clamp(rect.x + std::max(rect.w, 0), 0, w), y1 = std::clamp(rect.y + std::max(rect.h, 0), 0, h);
  if (x1 <= x0 || y1 <= y0) return image;
  image.width = x1 - x0;
  image.height = y1 - y0;
  image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 0);
  // Read-back addresses output pixels; SDL clips the rectangle to the viewport (letterbox bars out).
  SDL_Rect r{x0, y0, image.width, image.height};
  if (SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) != 0) {
    log::error(std::string("renderer: read-back failed: ") + SDL_GetError());
    return Image{};
  }
  return image;
}

bool SdlRenderer::capture(const std::string& path) {
  if (!sdl_) return false;
  RenderTarget* saved = target_;
  setTarget(nullptr);
  int w = 0, h = 0;
  outputSize(w, h);
  // The whole output, bars included (read-back addresses the canvas's viewport otherwise).
  flushRecorded();
  SDL_RenderSetLogicalSize(sdl_, 0, 0);
  SDL_RenderSetViewport(sdl_, nullptr);
  SDL_RenderSetScale(sdl_, 1, 1);
  Image image = readPixels(RectI{0, 0, w, h});
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the window shows no transparency
  SDL_RenderSetLogicalSize(sdl_, canvasWidth_, canvasHeight_);
  setTarget(saved);
  return !image.empty() && image.savePng(path);
}

void SdlRenderer::releaseUnused() {
  releaseKeptPrefix();
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    std::erase_if(it->second, [this](PictureEntry& e) {
      if (e.lastUsed >= lastDrawn_) return false;
      releaseEntry(e);
      return true;
    });
    if (it->second.empty()) missed_.erase(it->first);
    it = it->second.empty() ? pictures_.erase(it) : std::next(it);
  }
  if (text_) text_->releaseUnused();
}

RenderStats SdlRenderer::stats() const {
  RenderStats s;
  s.frames = frames_;
  s.drawCalls = drawCalls_;
  s.pictureBuilds = pictureBuilds_;
  s.skippedFrames = skippedFrames_;
  s.partialFrames = partialFrames_;
  s.trimmedFills = trimmedFills_;
  s.trimmedClears = trimmedClears_;
  s.keptPrefixFrames = keptPrefixFrames_;
  s.keptPrefixBytes = prefixPixels_ ? prefixWords_ * sizeof(uint32_t) : 0;
  for (const auto& [id, list] : pictures_) s.cachedPictures += list.size();
  s.pictureBytes = pictureBytes();
  if (text_) {
    s.textBuilds = text_->builds();
    s.textHits = text_->hits();
    s.cachedTexts = text_->size();
    s.textBytes = text_->bytes();
  }
  return s;
}

}  // namespace engine
