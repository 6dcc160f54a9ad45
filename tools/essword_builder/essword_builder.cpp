// Build step: turns the word list (UTF-8 text, one word per line) into the packaged word-list file.
// Usage: essword_builder <words.txt> <essword.dat>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/online/wordfilter/word_filter_cfg.hpp"
#include "game/online/wordfilter/word_list_file.hpp"

namespace {

// Strict UTF-8 to UTF-16; nothing for malformed input (overlong forms, surrogates, bad bytes).
std::optional<std::u16string> utf8ToUtf16(const std::string& s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes that follow the lead byte; cp starts with the lead byte's
    // own payload bits.
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      // Reached by a continuation byte with no lead before it and by bytes from 0xF8 up.
      return std::nullopt;
    }
    // Refuses a sequence cut off by the end of the text, which also keeps the reads below in
    // range: at i = 0 with extra = 2, a size of 2 fails.
    if (i + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) return std::nullopt;
      // Each byte adds six bits: E5 BC A0 goes from 0x5 to 0x17C to 0x5F20.
      cp = (cp << 6) | (c & 0x3F);
    }
    // The smallest code point allowed for each length. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += 1 + static_cast<std::size_t>(extra);
  }
  return out;
}

std::string trim(const std::string& s) {
  // "\r" is in the set so that files with Windows line ends work; spaces inside a word stay.
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: essword_builder <words.txt> <essword.dat>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "essword_builder: cannot read " << argv[1] << "\n";
    return 1;
  }
  klotski::WordFilterCfg cfg;
  std::string line;
  int lineNo = 0;
  int added = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so the number in the message matches the file.
    ++lineNo;
    const std::string word = trim(line);
    // Tested after trimming, so an indented "#" line is also a comment, and no word can begin with
    // "#".
    if (word.empty() || word[0] == '#') continue;
    const auto units = utf8ToUtf16(word);
    if (!units) {
      // One bad line ends the build before the target is touched.
      std::cerr << argv[1] << ":" << lineNo << ": not UTF-8 text\n";
      return 1;
    }
    if (cfg.AddLemma(*units, 0)) ++added;
  }
  // Drop the child tables left behind by growing tables; the file then holds only live ones.
  cfg.compact();
  const std::vector<std::uint8_t> packed = klotski::packWordList(cfg);
  if (packed.empty()) {
    std::cerr << "essword_builder: compression failed\n";
    return 1;
  }

  // Write beside the target and rename, so a reader never sees half a file.
  const std::filesystem::path target(argv[2]);
  // The same folder keeps the rename within one file system, and the process id separates builds
  // running together.
  const std::filesystem::path temp = target.string() + ".tmp" + std::to_string(getpid());
  {
    // The inner block closes the stream, so the data is written out before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    if (!out) {
      std::cerr << "essword_builder: cannot write " << temp << "\n";
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::cerr << "essword_builder: cannot write " << target << ": " << ec.message() << "\n";
    // This reuses ec, so the rename's message has to be printed first.
    std::filesystem::remove(temp, ec);
    return 1;
  }
  std::cout << "essword_builder: " << added << " words, " << cfg.dentry.size() << " nodes, " << cfg.seinfo.size()
            << " tables, " << packed.size() << " bytes\n";
  return 0;
}
