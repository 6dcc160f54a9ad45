// Level texts and saved games are read from files and the settings store: any bytes must give
// either a usable record or an error, never a crash. An accepted level must convert to a board
// and back; an accepted saved game must survive a write and a second read.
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
