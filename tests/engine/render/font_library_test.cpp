#include "engine/render/font_library.hpp"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {
namespace {

// Resident kB of this process's mappings of a file (from /proc/self/smaps), -1 where unknown.
long residentKB(const std::string& path) {
  std::ifstream in("/proc/self/smaps");
  if (!in) return -1;
  long total = 0;
  bool inFile = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
        line.find(' ') < line.find(':')) {
      inFile = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
    } else if (inFile && line.rfind("Rss:", 0) == 0) {
      std::istringstream(line.substr(4)) >> line;
      total += std::stol(line);
    }
  }
  return total;
}

TEST(FontLibraryTest, AFaceInUseKeepsLittleOfItsFileResidentAndStillSetsText) {
  if (residentKB("/") < 0) GTEST_SKIP() << "no /proc/self/smaps";
  FontLibrary fonts;
  struct Case {
    FontFace face;
    int size, outline;
  } cases[] = {{FontFace::Kai, 44, 0}, {FontFace::Interface, 30, 0}, {FontFace::Kai, 44, 2}};
  for (const Case& c : cases) {
    const std::string path = fonts.pathOf(c.face);
    ASSERT_FALSE(path.empty());
    SCOPED_TRACE(path + " outline " + std::to_string(c.outline));
    const long before = residentKB(path);
    TTF_Font* f = fonts.font(c.face, c.size, c.outline);
    ASSERT_NE(f, nullptr);
    // The first CJK text of a face (its hinting's look over the collection) reads a few MB of
    // the file; what stays resident once the face is set up is far less.
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeUTF8(f, "\xe5\x85\xb3\xe7\xbe\xbd" "Guan Yu", &w, &h), 0);  // "关羽Guan Yu"
    EXPECT_LT(residentKB(path) - before, 1024);
    EXPECT_GT(w, 3 * c.size);
    EXPECT_GE(h, c.size);
  }
}

}  // namespace
}  // namespace engine
