#pragma once
// Text textures by content: a text drawn again with the same face, size, outline, wrap width and
// alignment reuses its texture; colour and opacity are applied at draw time, so they never cause
// a rebuild. The least recently used entries are dropped once the cache holds more entries, or
// more pixel bytes (textures and kept surfaces together), than its budget: a counter that shows a
// new number every move keeps its memory bounded however long the game runs.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/font_library.hpp"
#include "engine/render/text_style.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class TextCache {
 public:
  struct Entry {
    // White text, made on first use where the surfaces are kept (see texture()).
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint64_t lastUsed = 0;
    SDL_Surface* white = nullptr;  // kept only with keepSurfaces (for direct blits)
    bool prepared = false;  // set ahead of its first drawing (prepare) and not drawn since
    std::vector<std::pair<uint32_t, SDL_Surface*>> tinted;  // by colour: pre-coloured copies
    std::array<std::pair<uint64_t, SDL_Surface*>, 2> scaled{};  // by colour and size: see scaledTint
    uint8_t nextScaled = 0;
    size_t bytes = 0;  // pixel bytes of the texture and the surfaces above
    // Nothing to draw: an empty or unrenderable text.
    bool empty() const { return !texture && !white; }
  };

  TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture of the text (outline > 0 in the style: the outline texture when outlinePass).
  Entry& get(const TextStyle& style, std::string_view text, int wrapWidth, bool outlinePass);
  // The white texture of an entry (nullptr for an empty one). Where the surfaces are kept it is
  // made from the white surface only when a text is drawn through the SDL renderer (stretched,
  // into a render target, at a reduced scale): a text blitted straight onto the canvas holds its
  // pixels in its surfaces alone.
  SDL_Texture* texture(Entry& entry);
  // The entry as get() gives it, marked as set ahead of its first drawing: until it is drawn, the
  // cache drops it only after every entry that is not so marked (see endFrame).
  Entry& prepare(const TextStyle& style, std::string_view text, int wrapWidth, bool outlinePass);
  // The text in this colour as a run-length encoded surface (needs keepSurfaces).
  SDL_Surface* tinted(Entry& entry, uint8_t r, uint8_t g, uint8_t b);
  // The text in this colour at w × h, picked pixel by pixel as SDL's scaling blit picks them, in
  // ABGR8888 without run-length encoding (needs keepSurfaces).
  SDL_Surface* scaledTint(Entry& entry, uint8_t r, uint8_t g, uint8_t b, int w, int h);
  // Keeps the rendered surfaces too, for renderers that blit them straight onto their canvas.
  void setKeepSurfaces(bool keep) { keepSurfaces_ = keep; }
  // Text size; a large text keeps only its size until it is drawn.
  TextSize measure(const TextStyle& style, std::string_view text, int wrapWidth);

  // Called once a frame: ages entries and trims the cache above its budget, least recently used
  // first, texts prepared and not drawn yet last.
  void endFrame();
  void clear();
  // Drops every entry the last frame did not use.
  void releaseUnused();

  uint64_t builds() const { return builds_; }
  uint64_t hits() const { return hits_; }
  size_t size() const { return entries_.size(); }
  // Pixel bytes held by all entries.
  size_t bytes() const { return bytes_; }
  void setBudget(size_t entries) { budget_ = entries; }
  void setByteBudget(size_t bytes) { byteBudget_ = bytes; }

  static constexpr size_t kDefaultBudget = 512;
  static constexpr size_t kDefaultByteBudget = size_t(16) << 20;
  // A text measured before it is drawn keeps its picture only up to this size.
  static constexpr size_t kMeasureKeepBytes = size_t(256) << 10;
  static constexpr size_t kMaxSizes = 1024;

 private:
  void setKey(const TextStyle& style, std::string_view text, int wrapWidth, bool outlinePass);
  // The text in white (nullptr: empty or unrenderable), and an entry made of it (takes it).
  SDL_Surface* render(const TextStyle& style, const std::string& text, int wrapWidth, bool outlinePass);
  Entry entryOf(SDL_Surface* surface);
  void release(Entry& e);
  void addBytes(Entry& e, const SDL_Surface* s);
  void subtractBytes(Entry& e, const SDL_Surface* s);

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::unordered_map<std::string, Entry> entries_;
  // Sizes of large texts measured but not drawn yet (see measure).
  std::unordered_map<std::string, TextSize> sizes_;
  std::string key_;  // reused to build lookup keys without allocating each draw
  uint64_t frame_ = 1;
  uint64_t builds_ = 0;
  uint64_t hits_ = 0;
  size_t budget_ = kDefaultBudget;
  size_t byteBudget_ = kDefaultByteBudget;
  size_t bytes_ = 0;
  bool keepSurfaces_ = false;
};

}  // namespace engine
