#include "engine/render/font_library.hpp"

#include <SDL_ttf.h>

#ifdef __unix__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/log.hpp"

namespace engine {
namespace {

std::vector<std::string> candidates(FontFace face) {
  const std::string zenhei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
  const std::string kai = "/usr/share/fonts/truetype/arphic/ukai.ttc";
  const std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (face == FontFace::Kai) return {kai, zenhei, latin};
  return {zenhei, kai, latin};
}

}  // namespace

FontLibrary::FontLibrary() {
  ttfReady_ = TTF_Init() == 0;  // reference counted by SDL_ttf
  if (!ttfReady_) log::error(std::string("font library: TTF_Init failed: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
  for (auto& [key, open] : fonts_)
    if (open.font) TTF_CloseFont(open.font);
  if (ttfReady_) TTF_Quit();
#ifdef __unix__
  for (auto& [path, file] : files_)
    if (file.data) munmap(const_cast<void*>(file.data), file.size);
#endif
}

const FontLibrary::Mapped& FontLibrary::mapped(const std::string& path) {
  auto it = files_.find(path);
  if (it != files_.end()) return it->second;
  Mapped m;
#ifdef __unix__
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) m = Mapped{p, std::size_t(st.st_size)};
  }
  if (fd >= 0) close(fd);  // the mapping stays
#endif
  return files_.emplace(path, m).first->second;
}

void FontLibrary::givePagesBack(TTF_Font* f, const std::string& path) {
#ifdef __unix__
  const Mapped& file = mapped(path);
  if (!file.data) return;
  // Opening a face and its first CJK glyph (the light hinting's look over the face) read far
  // more of the file than drawing texts does later: a few MB of a CJK collection. Those pages are
  // the file's own (read only, never written), so they are dropped from this process now and read
  // again from the system's file cache if a glyph needs them.
  int w = 0, h = 0;
  TTF_SizeUTF8(f, "\xe5\xad\x97" "A", &w, &h);  // "字A": the scan happens here, not at the first text
  madvise(const_cast<void*>(file.data), file.size, MADV_DONTNEED);
#else
  (void)f;
  (void)path;
#endif
}

std::string FontLibrary::pathOf(FontFace face) {
  auto it = paths_.find(face);
  if (it != paths_.end()) return it->second;
  std::string found;
  auto list = candidates(face);
  for (const auto& path : list) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      found = path;
      break;
    }
  }
  if (found.empty()) {
    log::error("font library: no font file found for a face");
  } else if (found != list.front()) {
    log::error("font library: " + list.front() + " is missing, using " + found);
  }
  paths_[face] = found;
  return found;
}

TTF_Font* FontLibrary::font(FontFace face, int size, int outline) {
  if (!ttfReady_) return nullptr;
  size = std::clamp(size, 1, 1000);
  outline = std::clamp(outline, 0, 64);
  // One open face per face and outline, set to the size asked for: opening a face costs far more
  // than a new size (the light hinting scans the whole character map of each face it opens).
  auto key = std::make_pair(face, outline);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) {
    Open& o = it->second;
    if (o.font && o.size != size) {
      if (TTF_SetFontSize(o.font, size) == 0) {
        o.size = size;
      } else {
        log::error(std::string("font library: cannot set a font's size: ") + TTF_GetError());
        return nullptr;
      }
    }
    return o.font;
  }
  TTF_Font* f = nullptr;
  std::string path = pathOf(face);
  if (!path.empty()) {
    // Index 0 of the collections is the regular face (Zen Hei, AR PL UKai CN).
    const Mapped& file = mapped(path);
    if (file.data) {
      SDL_RWops* rw = SDL_RWFromConstMem(file.data, int(std::min<std::size_t>(file.size, 0x7fffffff)));
      f = rw ? TTF_OpenFontIndexRW(rw, 1, size, 0) : nullptr;
    } else {
      f = TTF_OpenFontIndex(path.c_str(), size, 0);
    }
    if (!f) log::error("font library: cannot open " + path + ": " + TTF_GetError());
  }
  if (f && outline > 0) TTF_SetFontOutline(f, outline);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (f && !path.empty()) givePagesBack(f, path);
  fonts_[key] = Open{f, size};  // a failed open is remembered too, so it is not retried every frame
  return f;
}

}  // namespace engine
