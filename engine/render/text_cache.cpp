#include "engine/render/text_cache.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"

namespace engine {

TextCache::~TextCache() { clear(); }

void TextCache::clear() {
  for (auto& [key, entry] : entries_) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
  entries_.clear();
}

const TextCache::Entry& TextCache::get(const TextStyle& style, std::string_view text, int wrapWidth,
                                       bool outlinePass) {
  key_.clear();
  key_.push_back(char(style.face));
  key_.push_back(char(style.align));
  key_.push_back(outlinePass ? 'o' : 't');
  key_.append(std::to_string(style.size)).push_back('/');
  key_.append(std::to_string(outlinePass ? style.outline : 0)).push_back('/');
  key_.append(std::to_string(wrapWidth)).push_back('|');
  key_.append(text);
  auto it = entries_.find(key_);
  if (it != entries_.end()) {
    ++hits_;
    it->second.lastUsed = frame_;
    return it->second;
  }
  Entry e = build(style, std::string(text), wrapWidth, outlinePass);
  e.lastUsed = frame_;
  return entries_.emplace(key_, e).first->second;
}

TextCache::Entry TextCache::build(const TextStyle& style, const std::string& text, int wrapWidth,
                                  bool outlinePass) {
  Entry e;
  if (text.empty()) return e;
  TTF_Font* font = fonts_.font(style.face, style.size, outlinePass ? style.outline : 0);
  if (!font) return e;
  ++builds_;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = nullptr;
  if (wrapWidth > 0 || text.find('\n') != std::string::npos) {
    int align = style.align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(font, align);
    surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(std::max(wrapWidth, 0)));
  } else {
    surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
  }
  if (!surface) {
    log::error(std::string("text cache: cannot render text: ") + TTF_GetError());
    return e;
  }
  e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  e.width = surface->w;
  e.height = surface->h;
  SDL_FreeSurface(surface);
  if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  return e;
}

TextSize TextCache::measure(const TextStyle& style, std::string_view text, int wrapWidth) {
  if (text.empty()) return {};
  // The cached texture gives the exact size (wrapped text included) and is usually needed anyway.
  const Entry& e = get(style, text, wrapWidth, false);
  return {e.width, e.height};
}

void TextCache::endFrame() {
  ++frame_;
  if (entries_.size() <= budget_) return;
  // Drop the least recently used entries down to three quarters of the budget.
  std::vector<std::pair<uint64_t, const std::string*>> ages;
  ages.reserve(entries_.size());
  for (auto& [key, entry] : entries_) ages.emplace_back(entry.lastUsed, &key);
  std::sort(ages.begin(), ages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t drop = entries_.size() - budget_ * 3 / 4;
  std::vector<std::string> keys;
  for (size_t i = 0; i < drop && i < ages.size(); ++i) {
    if (ages[i].first + 1 >= frame_) break;  // never drop what this frame used
    keys.push_back(*ages[i].second);
  }
  for (const auto& k : keys) {
    auto it = entries_.find(k);
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    entries_.erase(it);
  }
}

}  // namespace engine
