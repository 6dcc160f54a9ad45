#pragma once
// Opens the game's fonts once per (face, outline) and keeps them open, each set to the size asked
// for (a font returned is valid at that size until the next call).
// Zen Hei (fonts-wqy-zenhei) sets the interface, Kai (fonts-arphic-ukai) the block names;
// when a font file is missing the next candidate is used and the miss is logged once.
// Each font file is mapped into memory once and every size reads it from there: the faces read
// their tables and glyphs by many small reads, which from the file would be a system call each.
#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "engine/render/text_style.hpp"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // nullptr when no font file of any candidate can be opened.
  TTF_Font* font(FontFace face, int size, int outline = 0);
  // The file a face resolves to (empty when none is found).
  std::string pathOf(FontFace face);

 private:
  struct Mapped {
    const void* data = nullptr;  // nullptr: not mapped (the file is opened by name instead)
    std::size_t size = 0;
  };
  const Mapped& mapped(const std::string& path);
  // Drops the pages of a face's file that opening it (f, just opened) has read.
  void givePagesBack(TTF_Font* f, const std::string& path);

  struct Open {
    TTF_Font* font = nullptr;
    int size = 0;  // the size it is set to now
  };
  std::map<std::pair<FontFace, int>, Open> fonts_;  // by face and outline
  std::map<FontFace, std::string> paths_;
  std::map<std::string, Mapped> files_;
  bool ttfReady_ = false;
};

}  // namespace engine
