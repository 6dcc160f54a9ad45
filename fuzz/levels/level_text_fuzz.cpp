// Level texts and saved games are read from files and the settings store: any bytes must give
// either a usable record or an error, never a crash or undefined behaviour. An accepted level
// must convert to a board holding every block, or say why not, and survive a write and a second
// read; an accepted saved game must survive a write and a second read. The seeds include blocks
// at the integer limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/levels/level_text.hpp"
#include "game/levels/progress_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto level = klotski::parseLevelText(text);
  if (level) {
    std::string error;
    const std::string board = klotski::boardTextOfLevel(level.value, &error);
    if (board.empty() && error.empty()) std::abort();  // a failure must say why
    if (!board.empty()) {  // every block is on the board, none dropped
      long cells = 0, area = 0;
      for (char c : board) cells += c != '@';
      for (const auto& b : level.value.blockInfors) area += static_cast<long>(b.width) * b.height;
      if (cells != area) std::abort();
    }
    auto again = klotski::parseLevelText(klotski::writeLevelText(level.value));
    if (!again) std::abort();
  }

  auto progress = klotski::parseProgressData(text);
  if (progress) {
    auto again = klotski::parseProgressData(klotski::writeProgressData(progress.value));
    if (!again || !(again.value == progress.value)) std::abort();
  }
  return 0;
}
