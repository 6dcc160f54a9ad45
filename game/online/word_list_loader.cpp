/*
 * Fetches the packed word list from an asset or a plain file and hands its bytes to the filter.
 */
#include "game/online/word_list_loader.hpp"

#include <filesystem>

#include "engine/core/log.hpp"
#include "game/platform/android_util.hpp"

namespace klotski {

std::string wordListLocation() {
  return std::string("jar://") + WORD_LIST_FOLDER + std::string(1, std::filesystem::path::preferred_separator) +
         WORD_LIST_FILE;
}

bool loadWordList(WordFilter& filter, const std::string& location) {
  static constexpr std::string_view kPackaged = "jar://";
  std::optional<HostBytes> bytes;
  if (location.starts_with(kPackaged)) {
    bytes = AndroidUtil::ReadAssetFile(location.substr(kPackaged.size()));
  } else if (std::filesystem::exists(location)) {
    bytes = AndroidUtil::LoadByteByFile(location);
  }
  if (!bytes) return false;
  // True means the bytes were decompressed; the tables themselves are parsed and checked at the
  // first replace.
  return filter.loadPackedData(*bytes);
}

}  // namespace klotski
