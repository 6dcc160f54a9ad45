#include "engine/render/text_cache.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/line_breaker.hpp"

namespace engine {

TextCache::~TextCache() { clear(); }

namespace {

size_t surfaceBytes(const SDL_Surface* s) { return s ? size_t(s->pitch) * size_t(s->h) : 0; }

}  // namespace

void TextCache::addBytes(Entry& e, const SDL_Surface* s) {
  e.bytes += surfaceBytes(s);
  bytes_ += surfaceBytes(s);
}

void TextCache::subtractBytes(Entry& e, const SDL_Surface* s) {
  const size_t n = std::min(surfaceBytes(s), e.bytes);
  e.bytes -= n;
  bytes_ -= std::min(n, bytes_);
}

void TextCache::release(Entry& e) {
  bytes_ -= std::min(e.bytes, bytes_);
  if (e.texture) SDL_DestroyTexture(e.texture);
  if (e.white) SDL_FreeSurface(e.white);
  for (auto& [rgb, surface] : e.tinted) SDL_FreeSurface(surface);
  for (auto& [key, surface] : e.scaled)
    if (surface) SDL_FreeSurface(surface);
  e = Entry{};
}

void TextCache::clear() {
  for (auto& [key, entry] : entries_) release(entry);
  entries_.clear();
  sizes_.clear();
  bytes_ = 0;
}

void TextCache::releaseUnused() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastUsed + 1 >= frame_) {
      ++it;
      continue;
    }
    release(it->second);
    it = entries_.erase(it);
  }
  sizes_.clear();
}

SDL_Surface* TextCache::tinted(Entry& e, uint8_t r, uint8_t g, uint8_t b) {
  if (!e.white) return nullptr;
  uint32_t rgb = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
  for (auto& [key, surface] : e.tinted)
    if (key == rgb) return surface;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(e.white, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return nullptr;
  // The text is white: its colour becomes the tint, its alpha stays.
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
    for (int x = 0; x < s->w; ++x) row[x] = (row[x] & 0xff000000u) | rgb;
  }
  SDL_UnlockSurface(s);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);  // the renderer's blit codes it where SDL draws it
  if (e.tinted.size() >= 4) {  // a text cycling through colours keeps only the latest few
    subtractBytes(e, e.tinted.front().second);
    SDL_FreeSurface(e.tinted.front().second);
    e.tinted.erase(e.tinted.begin());
  }
  e.tinted.emplace_back(rgb, s);
  addBytes(e, s);
  return s;
}

SDL_Surface* TextCache::scaledTint(Entry& e, uint8_t r, uint8_t g, uint8_t b, int w, int h) {
  if (!e.white || w <= 0 || h <= 0 || w >= (1 << 20) || h >= (1 << 20)) return nullptr;
  const uint32_t rgb = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
  const uint64_t key = uint64_t(rgb) | (uint64_t(w) << 24) | (uint64_t(h) << 44);
  for (auto& [k, surface] : e.scaled)
    if (surface && k == key) return surface;
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  bool ok = dst && !SDL_MUSTLOCK(dst) && e.white->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (ok) {
    // Picked from the white text (another pixel format, so SDL takes the generic scaling blitter
    // it draws texts with), then coloured: the same as picking from a coloured copy.
    SDL_BlendMode mode;
    SDL_GetSurfaceBlendMode(e.white, &mode);
    SDL_SetSurfaceBlendMode(e.white, SDL_BLENDMODE_NONE);
    SDL_Rect box{0, 0, w, h};
    ok = SDL_BlitScaled(e.white, nullptr, dst, &box) == 0;
    SDL_SetSurfaceBlendMode(e.white, mode);
    const uint32_t bgr = (uint32_t(b) << 16) | (uint32_t(g) << 8) | r;
    for (int y = 0; ok && y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + size_t(y) * size_t(dst->pitch));
      for (int x = 0; x < w; ++x) row[x] = (row[x] & 0xff000000u) | bgr;
    }
  }
  if (!ok) {
    if (dst) SDL_FreeSurface(dst);
    return nullptr;
  }
  // A text drawn in several colours or sizes keeps the latest two.
  auto& slot = e.scaled[e.nextScaled];
  e.nextScaled = uint8_t((e.nextScaled + 1) % e.scaled.size());
  if (slot.second) {
    subtractBytes(e, slot.second);
    SDL_FreeSurface(slot.second);
  }
  slot = {key, dst};
  addBytes(e, dst);
  return dst;
}

void TextCache::setKey(const TextStyle& style, std::string_view text, int wrapWidth, bool outlinePass) {
  key_.clear();
  key_.push_back(char(style.face));
  key_.push_back(char(style.align));
  key_.push_back(outlinePass ? 'o' : 't');
  key_.append(std::to_string(style.size)).push_back('/');
  key_.append(std::to_string(outlinePass ? style.outline : 0)).push_back('/');
  key_.append(std::to_string(wrapWidth)).push_back('|');
  key_.append(text);
}

TextCache::Entry& TextCache::get(const TextStyle& style, std::string_view text, int wrapWidth,
                                       bool outlinePass) {
  setKey(style, text, wrapWidth, outlinePass);
  auto it = entries_.find(key_);
  if (it != entries_.end()) {
    ++hits_;
    it->second.lastUsed = frame_;
    it->second.prepared = false;
    return it->second;
  }
  Entry e = entryOf(render(style, std::string(text), wrapWidth, outlinePass));
  e.lastUsed = frame_;
  bytes_ += e.bytes;
  return entries_.emplace(key_, e).first->second;
}

SDL_Surface* TextCache::render(const TextStyle& style, const std::string& text, int wrapWidth, bool outlinePass) {
  if (text.empty()) return nullptr;
  TTF_Font* font = fonts_.font(style.face, style.size, outlinePass ? style.outline : 0);
  if (!font) return nullptr;
  ++builds_;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = nullptr;
  if (wrapWidth > 0 || text.find('\n') != std::string::npos) {
    int align = style.align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(font, align);
    // Lines are broken here, by the rules of Chinese and English text, and measured with the
    // plain face so that the outline pass breaks them at the same places; the font then only
    // follows the newlines.
    std::string lines = text;
    if (wrapWidth > 0) {
      TTF_Font* plain = fonts_.font(style.face, style.size, 0);
      lines = wrapText(text, wrapWidth, [plain](std::string_view piece) {
        int w = 0, h = 0;
        const std::string s(piece);
        if (!plain || TTF_SizeUTF8(plain, s.c_str(), &w, &h) != 0) return 0;
        return w;
      });
    }
    surface = TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), white, 0);
  } else {
    surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
  }
  if (!surface) log::error(std::string("text cache: cannot render text: ") + TTF_GetError());
  return surface;
}

TextCache::Entry TextCache::entryOf(SDL_Surface* surface) {
  Entry e;
  if (!surface) return e;
  e.width = surface->w;
  e.height = surface->h;
  if (keepSurfaces_) {
    // The texture waits until something draws the text through the SDL renderer.
    e.white = surface;
    e.bytes += surfaceBytes(surface);
    return e;
  }
  e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (e.texture) {
    e.bytes += size_t(e.width) * size_t(e.height) * 4;
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  }
  return e;
}

SDL_Texture* TextCache::texture(Entry& e) {
  if (e.texture || !e.white) return e.texture;
  e.texture = SDL_CreateTextureFromSurface(renderer_, e.white);
  if (!e.texture) {
    log::error(std::string("text cache: cannot make a text texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  const size_t n = size_t(e.width) * size_t(e.height) * 4;
  e.bytes += n;
  bytes_ += n;
  return e.texture;
}

TextCache::Entry& TextCache::prepare(const TextStyle& style, std::string_view text, int wrapWidth, bool outlinePass) {
  setKey(style, text, wrapWidth, outlinePass);
  if (auto it = entries_.find(key_); it != entries_.end()) {
    it->second.lastUsed = frame_;  // keeps its mark: drawn already, or not yet
    return it->second;
  }
  Entry& e = get(style, text, wrapWidth, outlinePass);
  e.prepared = true;
  return e;
}

TextSize TextCache::measure(const TextStyle& style, std::string_view text, int wrapWidth) {
  if (text.empty()) return {};
  setKey(style, text, wrapWidth, false);
  if (auto it = entries_.find(key_); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return {it->second.width, it->second.height};
  }
  if (auto it = sizes_.find(key_); it != sizes_.end()) return it->second;
  // Rendering gives the exact size (wrapped text included). The texture is usually drawn next, so
  // it is kept, unless it is a large one (a whole agreement laid out in a panel): then only its
  // size is, and the picture is made when it is drawn.
  SDL_Surface* surface = render(style, std::string(text), wrapWidth, false);
  if (!surface) return {};
  if (surfaceBytes(surface) <= kMeasureKeepBytes) {
    Entry e = entryOf(surface);
    e.lastUsed = frame_;
    bytes_ += e.bytes;
    const Entry& kept = entries_.emplace(key_, e).first->second;
    return {kept.width, kept.height};
  }
  const TextSize size{surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (sizes_.size() >= kMaxSizes) sizes_.clear();
  sizes_.emplace(key_, size);
  return size;
}

void TextCache::endFrame() {
  ++frame_;
  if (entries_.size() <= budget_ && bytes_ <= byteBudget_) return;
  // Drop the least recently used entries down to three quarters of both budgets; texts set ahead
  // of a panel's first opening and not drawn yet go last, so that what was prepared is still
  // there when the panel opens, as long as the budget holds it.
  std::vector<std::tuple<bool, uint64_t, const std::string*>> ages;
  ages.reserve(entries_.size());
  for (auto& [key, entry] : entries_) ages.emplace_back(entry.prepared, entry.lastUsed, &key);
  std::sort(ages.begin(), ages.end());
  const size_t keepEntries = budget_ * 3 / 4, keepBytes = byteBudget_ / 4 * 3;
  std::vector<std::string> keys;
  size_t entries = entries_.size(), bytes = bytes_;
  for (size_t i = 0; i < ages.size() && (entries > keepEntries || bytes > keepBytes); ++i) {
    const auto& [prepared, lastUsed, key] = ages[i];
    if (lastUsed + 1 >= frame_) continue;  // never drop what this frame used
    if (prepared && entries <= budget_ && bytes <= byteBudget_) break;  // these go only as far as needed
    keys.push_back(*key);
    --entries;
    bytes -= std::min(bytes, entries_.find(*key)->second.bytes);
  }
  for (const auto& k : keys) {
    auto it = entries_.find(k);
    release(it->second);
    entries_.erase(it);
  }
}

}  // namespace engine
