#include "game/online/wordfilter/word_list_file.hpp"

#include <zlib.h>

#include <string>

#include "engine/core/log.hpp"

namespace klotski {

std::vector<std::uint8_t> packWordList(const WordFilterCfg& cfg) {
  const ByteArray table = cfg.writeData();
  const std::vector<std::uint8_t>& raw = table.bytes();
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(size);
  compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

std::optional<std::vector<std::uint8_t>> inflateWordList(std::span<const std::uint8_t> compressed) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return std::nullopt;
  zs.next_in = const_cast<Bytef*>(compressed.data());
  zs.avail_in = static_cast<uInt>(compressed.size());
  std::vector<std::uint8_t> out;
  std::uint8_t chunk[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
  }
  const std::string why = zs.msg ? zs.msg : "truncated stream";
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    engine::log::error("zlib uncompress error:" + why);
    return std::nullopt;
  }
  return out;
}

}  // namespace klotski
