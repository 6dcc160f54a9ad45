#include "game/online/wordfilter/word_list_file.hpp"

#include "game/util/zlib_util.hpp"

namespace klotski {

std::vector<std::uint8_t> packWordList(const WordFilterCfg& cfg) {
  const ByteArray table = cfg.writeData();
  auto packed = ZlibUtil::Compress(table.bytes());
  return packed ? std::move(*packed) : std::vector<std::uint8_t>{};
}

std::optional<std::vector<std::uint8_t>> inflateWordList(std::span<const std::uint8_t> compressed) {
  return ZlibUtil::Decompress(compressed);
}

}  // namespace klotski
