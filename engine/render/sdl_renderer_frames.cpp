#include "engine/render/sdl_renderer.hpp"

// The frame record of the software canvas: what a frame drew, compared with the frame before,
// decides what is drawn again (nothing, the new commands on top, some rectangles, or all).

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>

#include "engine/render/canvas_pixels.hpp"
#include "engine/render/canvas_rects.hpp"

namespace engine {

using canvas_rects::intersect;
using canvas_rects::outward;
using canvas_rects::textOrigin;
using canvas_rects::unite;


bool SdlRenderer::Command::sameAs(const Command& o) const {
  return kind == o.kind && rect == o.rect && color == o.color && outline == o.outline && pictureId == o.pictureId &&
         style == o.style && text == o.text && clipped == o.clipped && (!clipped || clip == o.clip) &&
         scaled == o.scaled && (!scaled || settled == o.settled);
}

SdlRenderer::Command& SdlRenderer::record(Command::Kind kind) {
  if (count_ == commands_.size()) commands_.emplace_back();
  Command& c = commands_[count_++];
  c.kind = kind;
  c.color = c.outline = Color{};
  c.picture = nullptr;
  c.pictureId = 0;
  c.scaled = false;
  c.style = TextStyle{};
  c.text.clear();  // keeps its buffer for the next frame
  c.clipped = clipped_;
  c.clip = clip_;
  return c;
}

void SdlRenderer::placeCommand(Command& c) {
  const RectF& r = c.rect;
  RectI b;
  switch (c.kind) {
    case Command::Kind::Fill: b = outward(r.x, r.y, r.x + r.w, r.y + r.h, 0); break;
    case Command::Kind::Picture: b = outward(r.x, r.y, r.x + r.w, r.y + r.h, 1); break;
    case Command::Kind::Text: {
      const RectF& set = c.scaled ? c.settled : r;
      int wrap = c.style.wrap ? std::max(1, int(set.w)) : 0;
      const TextCache::Entry& e = text_->get(c.style, c.text, wrap, false);
      float x = 0, y = 0;
      float w = float(e.width), h = float(e.height);
      if (c.scaled) {
        const RectF at = stretchedText(c.style, set, r, e.width, e.height);
        x = at.x, y = at.y, w = at.w, h = at.h;
      } else {
        textOrigin(c.style, r, e.width, e.height, x, y);
      }
      b = outward(x, y, x + w, y + h, c.style.outline + 2);
      break;
    }
  }
  b = intersect(b, RectI{0, 0, canvasWidth_, canvasHeight_});
  c.bounds = c.clipped ? intersect(b, c.clip) : b;
}

void SdlRenderer::execute(const Command& c, const RectI* within) {
  RectI clip = c.clipped ? c.clip : RectI{0, 0, canvasWidth_, canvasHeight_};
  if (within) clip = intersect(clip, *within);
  if (clip.w <= 0 || clip.h <= 0) return;
  clipped_ = true;
  clip_ = clip;
  SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
  SDL_RenderSetClipRect(sdl_, &r);
  switch (c.kind) {
    case Command::Kind::Fill: fillRectNow(c.rect, c.color); break;
    case Command::Kind::Picture: drawPictureNow(*c.picture, c.rect, c.color, c.scaled ? &c.settled : nullptr); break;
    case Command::Kind::Text:
      drawTextNow(c.style, c.text, c.rect, c.color, c.outline, c.scaled ? &c.settled : nullptr);
      break;
  }
}

void SdlRenderer::flushRecorded() {
  if (!recording_) return;
  recording_ = false;
  lastValid_ = false;  // this frame is not a clean record to compare the next one with
  bool clipped = clipped_;
  RectI clip = clip_;
  SDL_RenderSetClipRect(sdl_, nullptr);
  clearCanvas(clearColor_);
  for (size_t i = 0; i < count_; ++i) execute(commands_[i], nullptr);
  clipped_ = clipped;
  clip_ = clip;
  if (clipped) {
    SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(sdl_, &r);
  } else {
    SDL_RenderSetClipRect(sdl_, nullptr);
  }
}

void SdlRenderer::addDamage(RectI r) {
  if (r.w <= 0 || r.h <= 0) return;
  auto area = [](const RectI& a) { return int64_t(a.w) * a.h; };
  // Rectangles that overlap, or lie so close that one rectangle round both costs little more,
  // become one; so do the two that grow least when there are too many.
  for (size_t i = 0; i < damage_.size();) {
    const RectI u = unite(damage_[i], r);
    if (intersect(damage_[i], r).w > 0 || area(u) <= area(damage_[i]) + area(r) + kDamageSlack) {
      r = u;
      damage_.erase(damage_.begin() + std::ptrdiff_t(i));
      i = 0;
    } else {
      ++i;
    }
  }
  damage_.push_back(r);
  while (damage_.size() > kMaxDamageRects) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < damage_.size(); ++i)
      for (size_t j = i + 1; j < damage_.size(); ++j) {
        const int64_t growth = area(unite(damage_[i], damage_[j])) - area(damage_[i]) - area(damage_[j]);
        if (growth < best) std::tie(best, bi, bj) = std::tuple(growth, i, j);
      }
    const RectI u = unite(damage_[bi], damage_[bj]);
    damage_.erase(damage_.begin() + std::ptrdiff_t(bj));
    damage_.erase(damage_.begin() + std::ptrdiff_t(bi));
    addDamage(u);  // may now overlap another
  }
}

bool SdlRenderer::paintedAtItsSize(const Command& c) const {
  if (c.scaled) return false;
  const int pw = std::max(1, int(std::lround(c.rect.w))), ph = std::max(1, int(std::lround(c.rect.h)));
  auto it = pictures_.find(c.pictureId);
  if (it == pictures_.end()) return false;
  for (const auto& e : it->second)
    if (e.width == pw && e.height == ph) return true;
  return false;
}

bool SdlRenderer::paintedWhole(const Command& c, RectI& g) const {
  // At scale 1 only: an opaque fill (where the software renderer fills it: position and size
  // truncated, at least a pixel) or an opaque picture copied whole, each within its clip.
  if (c.kind == Command::Kind::Fill) {
    const RectF& r = c.rect;
    constexpr float kFar = 1e8f;
    if (c.color.a != 255 || !(std::fabs(r.x) < kFar && std::fabs(r.y) < kFar && std::fabs(r.w) < kFar && std::fabs(r.h) < kFar))
      return false;
    g = RectI{int(r.x), int(r.y), std::max(int(r.w), 1), std::max(int(r.h), 1)};
  } else if (!coverRect(c, 1.0f, g)) {
    return false;
  }
  if (c.clipped) g = intersect(g, c.clip);
  return true;
}

bool SdlRenderer::paintsAll(const Command& c, const RectI& area) const {
  RectI g;
  return paintedWhole(c, g) && intersect(g, area) == area;
}

bool SdlRenderer::uncovered(const RectI& area, size_t upTo) {
  // What lies under a pixel that some command paints whole never shows, the background least of
  // all: two screens sliding past each other each cover a part of the canvas.
  uncovered_.assign(1, area);
  if (!shortcuts_ || !directScale_) return false;
  bool any = false;
  for (size_t i = 0; i < std::min(count_, upTo) && !uncovered_.empty(); ++i) {
    RectI g;
    if (!paintedWhole(commands_[i], g) || canvas_rects::empty(intersect(g, area))) continue;
    any = true;
    pieces_.clear();
    for (const RectI& u : uncovered_) canvas_rects::subtract(u, g, [&](const RectI& r) { pieces_.push_back(r); });
    std::swap(uncovered_, pieces_);
    if (uncovered_.size() > kMaxUncovered) {
      uncovered_.assign(1, area);  // too ragged to be worth it
      return false;
    }
  }
  return any;
}

size_t SdlRenderer::firstShown(const RectI& area) const {
  if (!shortcuts_ || !directScale_) return SIZE_MAX;
  for (size_t i = count_; i-- > 0;)
    if (paintsAll(commands_[i], area)) return i;
  return SIZE_MAX;
}

void SdlRenderer::drawRecorded() {
  recording_ = false;
  bool full = !damageTracking_ || !lastValid_ || count_ != lastCount_ || !(clearColor_ == lastClear_);
  damage_.clear();
  double damaged = 0;
  if (!full) {
    for (size_t i = 0; i < count_; ++i)
      if (!commands_[i].sameAs(last_[i])) {
        addDamage(commands_[i].bounds);
        addDamage(last_[i].bounds);
      }
    // A picture scaled from another size is sampled from where its clip starts: one that a
    // damaged rectangle would cut is redrawn whole, as a full frame draws it.
    for (bool grown = true; grown && !damage_.empty();) {
      grown = false;
      for (size_t i = 0; i < count_ && !grown; ++i) {
        const Command& c = commands_[i];
        if (c.kind != Command::Kind::Picture || paintedAtItsSize(c)) continue;
        for (const RectI& d : damage_)
          if (intersect(c.bounds, d).w > 0 && intersect(c.bounds, d) != c.bounds) {
            addDamage(c.bounds);
            grown = true;
            break;
          }
      }
    }
    for (const RectI& d : damage_) damaged += double(d.w) * d.h;
  }
  // A frame that draws the last one and more on top (a dialog opening over a still screen):
  // the canvas already shows the part they share.
  bool appended = damageTracking_ && lastValid_ && clearColor_ == lastClear_ && shortcuts_ && directScale_ &&
                  count_ > lastCount_;
  for (size_t i = 0; appended && i < lastCount_; ++i) appended = commands_[i].sameAs(last_[i]);
  if (!full && damage_.empty()) {
    ++skippedFrames_;  // the canvas already shows this frame
  } else if (appended) {
    ++partialFrames_;
    size_t i = lastCount_;
    // A dim laid over the still screen (a dialog opening) is likely to fade: the canvas, which
    // shows that screen, is kept as the dim is blended.
    if (wholeCanvasBlend(i) && worthKeeping(i, SIZE_MAX)) {
      keepPrefix(i, true);
      ++drawCalls_;
      ++i;
    }
    for (; i < count_; ++i) execute(commands_[i], nullptr);
  } else if (!full && directScale_ && damaged < 0.5 * double(canvasWidth_) * canvasHeight_) {
    ++partialFrames_;
    // Each damaged rectangle is drawn afresh, from the last command that paints all of it (what
    // lies under that one cannot show), or from the background.
    for (const RectI& d : damage_) {
      SDL_Rect r{d.x, d.y, d.w, d.h};
      SDL_RenderSetClipRect(sdl_, &r);
      size_t from = firstShown(d);
      if (from == SIZE_MAX) {
        if (uncovered(d)) ++trimmedClears_;
        for (const RectI& u : uncovered_) fillRectNow(RectF{float(u.x), float(u.y), float(u.w), float(u.h)}, clearColor_);
        from = 0;
      }
      for (size_t i = from; i < count_; ++i)
        if (intersect(commands_[i].bounds, d).w > 0) execute(commands_[i], &d);
    }
  } else {
    SDL_RenderSetClipRect(sdl_, nullptr);
    const RectI canvas{0, 0, canvasWidth_, canvasHeight_};
    size_t from = firstShown(canvas);
    if (!drawFromKeptPrefix(from)) {
      // A copy kept after the first `keep` commands must not depend on what the canvas showed
      // before: the background is filled wherever those commands leave it showing.
      const size_t keep = prefixToKeep(from);
      if (from == SIZE_MAX) {
        if (uncovered(canvas, keep ? keep : SIZE_MAX) && !SDL_MUSTLOCK(canvas_)) {
          ++trimmedClears_;
          SDL_RenderFlush(sdl_);
          for (const RectI& u : uncovered_) fillCanvas(u, clearColor_);
        } else {
          clearCanvas(clearColor_);
        }
        from = 0;
      }
      for (size_t i = from; i < count_; ++i) {
        const Command& c = commands_[i];
        if (keep && i == keep) {
          const bool blend = wholeCanvasBlend(i);
          keepPrefix(keep, blend);
          if (blend) {
            ++drawCalls_;
            continue;
          }
        }
        if (c.kind == Command::Kind::Fill && shortcuts_ && !directScale_ && fillAroundCovers(i)) {
          ++trimmedFills_;
          continue;
        }
        execute(c, nullptr);
      }
    }
  }
  if (prefixPixels_) {
    // 8 MB at full size: freed once the screen under it changes, or after a while unused.
    if (prefixUsed_) prefixIdle_ = 0;
    else if (!startsWithKeptPrefix() || ++prefixIdle_ > kPrefixIdleFrames) releaseKeptPrefix();
  }
  prefixUsed_ = false;
  SDL_RenderSetClipRect(sdl_, nullptr);
  clipped_ = false;
  std::swap(commands_, last_);
  std::swap(count_, lastCount_);
  lastClear_ = clearColor_;
  lastValid_ = true;
}

bool SdlRenderer::wholeCanvasBlend(size_t i) const {
  if (i >= count_ || !shortcuts_ || !directScale_ || SDL_MUSTLOCK(canvas_) ||
      canvas_->format->format != SDL_PIXELFORMAT_RGB888)
    return false;
  const Command& c = commands_[i];
  const RectF& r = c.rect;
  constexpr float kFar = 1e8f;
  if (c.kind != Command::Kind::Fill || c.color.a == 0 || c.color.a == 255 ||
      !(std::fabs(r.x) < kFar && std::fabs(r.y) < kFar && std::fabs(r.w) < kFar && std::fabs(r.h) < kFar))
    return false;
  // The pixels the fill blends (as blendFillOnCanvas reckons them) are every pixel of the canvas.
  const RectI canvas{0, 0, canvas_->w, canvas_->h};
  RectI area = intersect(canvas, RectI{int(r.x), int(r.y), std::max(int(r.w), 1), std::max(int(r.h), 1)});
  if (c.clipped) area = intersect(area, c.clip);
  return area == canvas;
}

bool SdlRenderer::worthKeeping(size_t n, size_t from) const {
  const RectI whole{0, 0, canvasWidth_, canvasHeight_};
  if (from == SIZE_MAX)
    for (size_t i = n; i-- > 0;)
      if (paintsAll(commands_[i], whole)) {
        from = i;
        break;
      }
  const double canvas = double(canvasWidth_) * canvasHeight_;
  double work = from == SIZE_MAX ? canvas : 0;  // the background
  for (size_t i = from == SIZE_MAX ? 0 : from; i < n; ++i) work += double(commands_[i].bounds.w) * commands_[i].bounds.h;
  return work > 1.5 * canvas;
}

size_t SdlRenderer::prefixToKeep(size_t from) const {
  if (!shortcuts_ || !directScale_ || SDL_MUSTLOCK(canvas_) || !(clearColor_ == lastClear_)) return 0;
  size_t n = 0;
  for (const size_t m = std::min(count_, lastCount_); n < m && commands_[n].sameAs(last_[n]);) ++n;
  // Something after it changed, and what it draws still shows.
  if (n == 0 || n >= count_ || (from != SIZE_MAX && from >= n)) return 0;
  return worthKeeping(n, from) ? n : 0;
}

void SdlRenderer::keepPrefix(size_t n, bool blend) {
  SDL_RenderFlush(sdl_);
  const size_t stride = size_t(canvas_->pitch) / 4, words = stride * size_t(canvas_->h);
  if (!prefixPixels_ || prefixWords_ != words) {
    prefixPixels_.reset(new uint32_t[words]);  // written row by row below, not cleared first
    prefixWords_ = words;
  }
  const Color fill = blend ? commands_[n].color : Color{};
  for (int y = 0; y < canvas_->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas_->pixels) + size_t(y) * size_t(canvas_->pitch));
    std::memcpy(&prefixPixels_[size_t(y) * stride], row, size_t(canvas_->w) * 4);
    if (blend) canvas_pixels::blendRow(row, canvas_->w, fill);  // the row is still in the cache
  }
  prefixCommands_.assign(commands_.begin(), commands_.begin() + std::ptrdiff_t(n));
  prefixClear_ = clearColor_;
  prefixUsed_ = true;
}

bool SdlRenderer::startsWithKeptPrefix() const {
  const size_t n = prefixCommands_.size();
  if (!(clearColor_ == prefixClear_) || count_ < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!commands_[i].sameAs(prefixCommands_[i])) return false;
  return true;
}

bool SdlRenderer::drawFromKeptPrefix(size_t from) {
  const size_t n = prefixCommands_.size();
  if (!prefixPixels_ || !shortcuts_ || !directScale_ || SDL_MUSTLOCK(canvas_) ||
      prefixWords_ != size_t(canvas_->pitch) / 4 * size_t(canvas_->h) || (from != SIZE_MAX && from >= n) ||
      !startsWithKeptPrefix())
    return false;
  SDL_RenderFlush(sdl_);
  const bool blend = wholeCanvasBlend(n);
  const Color fill = blend ? commands_[n].color : Color{};
  const size_t stride = size_t(canvas_->pitch) / 4;
  for (int y = 0; y < canvas_->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas_->pixels) + size_t(y) * size_t(canvas_->pitch));
    const uint32_t* kept = &prefixPixels_[size_t(y) * stride];
    if (blend) canvas_pixels::blendRowFrom(row, kept, canvas_->w, fill);
    else std::memcpy(row, kept, size_t(canvas_->w) * 4);
  }
  if (blend) ++drawCalls_;
  // Where this frame shares more with the last one than the copy holds, the copy is taken again
  // after the longer run of commands.
  const size_t longer = prefixToKeep(from);
  for (size_t i = n + (blend ? 1 : 0); i < count_; ++i) {
    if (longer > n && i == longer) {
      const bool blendNext = wholeCanvasBlend(i);
      keepPrefix(longer, blendNext);
      if (blendNext) {
        ++drawCalls_;
        continue;
      }
    }
    execute(commands_[i], nullptr);
  }
  ++keptPrefixFrames_;
  prefixUsed_ = true;
  return true;
}

void SdlRenderer::releaseKeptPrefix() {
  prefixPixels_.reset();
  prefixWords_ = 0;
  prefixCommands_.clear();
  prefixIdle_ = 0;
}

bool SdlRenderer::coverRect(const Command& c, float scale, RectI& out) const {
  if (c.kind != Command::Kind::Picture || c.scaled || !c.picture || !c.picture->opaque() || c.color.a != 255) return false;
  // An opaque picture at a size already painted is copied whole, without blending.
  const RectF& r = c.rect;
  const int pw = std::max(1, int(std::lround(r.w * scale))), ph = std::max(1, int(std::lround(r.h * scale)));
  auto it = pictures_.find(c.pictureId);
  if (it == pictures_.end()) return false;
  bool painted = false;
  for (const auto& e : it->second) painted = painted || (e.width == pw && e.height == ph);
  if (!painted) return false;
  out = placedPicture(r, pw, ph, scale);
  return true;
}

bool SdlRenderer::fillAroundCovers(size_t index) {
  // Only where every edge lands on a whole output pixel, so the fill's pixels are known exactly
  // and bands of them can be clipped to with logical rectangles: scales of 1/2, 1/3, ...
  float s = 1;
  if (!wholeScale(s)) return false;
  const int k = int(std::lround(1.0f / s));
  const Command& fill = commands_[index];
  const RectF& fr = fill.rect;
  RectI area;
  if (float(int(fr.x)) != fr.x || float(int(fr.y)) != fr.y || float(int(fr.w)) != fr.w || float(int(fr.h)) != fr.h ||
      !wholeRect(RectI{int(fr.x), int(fr.y), int(fr.w), int(fr.h)}, s, area))
    return false;
  if (fill.clipped) {
    RectI c;
    if (!wholeRect(fill.clip, s, c)) return false;
    area = intersect(area, c);
  }
  int ow = 0, oh = 0;
  outputSize(ow, oh);
  area = intersect(area, RectI{0, 0, ow, oh});
  if (double(area.w) * area.h < 1024) return false;  // small: not worth the search
  // Rows of the area that opaque pictures drawn later span from side to side hide the fill there.
  covers_.clear();
  for (size_t j = index + 1; j < count_; ++j) {
    const Command& c = commands_[j];
    RectI g, cut;
    if (!coverRect(c, s, g)) continue;
    if (c.clipped) {
      if (!wholeRect(c.clip, s, cut)) continue;  // its clip's edges are not known to the pixel
      g = intersect(g, cut);
    }
    if (g.x <= area.x && g.x + g.w >= area.x + area.w && g.h > 0) covers_.push_back(g);
  }
  if (covers_.empty()) return false;
  bands_.clear();
  int covered = 0;
  for (int y = area.y, end = area.y + area.h; y < end;) {
    int reach = y, next = end;
    for (const RectI& g : covers_) {
      if (g.y <= y && g.y + g.h > reach) reach = g.y + g.h;
      if (g.y > y) next = std::min(next, g.y);
    }
    if (reach > y) {
      covered += std::min(reach, end) - y;
      y = reach;
    } else {
      bands_.emplace_back(y, next);
      y = next;
    }
  }
  if (covered == 0) return false;
  for (auto [b0, b1] : bands_) {
    clipped_ = true;
    clip_ = RectI{area.x * k, b0 * k, area.w * k, (b1 - b0) * k};
    SDL_Rect r{clip_.x, clip_.y, clip_.w, clip_.h};
    SDL_RenderSetClipRect(sdl_, &r);
    fillRectNow(fill.rect, fill.color);
  }
  return true;
}

}  // namespace engine
