// Decompression of outside bytes: never crashes, and what Compress writes always comes back.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <vector>

#include "engine/core/log.hpp"
#include "game/util/zlib_util.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::log::setStderrEnabled(false), true);
  (void)quiet;
  const std::span<const std::uint8_t> input(data, size);

  // The raw input as a stream; the stream form must agree with the in-memory form.
  const auto out = klotski::ZlibUtil::Decompress(input);
  std::ostringstream sink;
  std::int64_t total = 0;
  const bool streamed = klotski::ZlibUtil::DecompressToStream(input, sink, total);
  if (streamed != out.has_value()) std::abort();
  if (out && (total != static_cast<std::int64_t>(out->size()) ||
              sink.str() != std::string(out->begin(), out->end()))) {
    std::abort();
  }
  // Under a small output limit: the same bytes when they fit, an error when they do not.
  constexpr std::int64_t kLimit = 1000;
  const auto limited = klotski::ZlibUtil::Decompress(input, kLimit);
  if (limited.has_value() != (out && static_cast<std::int64_t>(out->size()) <= kLimit)) std::abort();
  if (limited && *limited != *out) std::abort();

  // The input compressed and read back, then damaged at a place the input picks, so the inflater
  // is driven deep into valid streams as well.
  const auto z = klotski::ZlibUtil::Compress(input);
  if (!z) std::abort();
  const auto back = klotski::ZlibUtil::Decompress(*z);
  if (!back || *back != std::vector<std::uint8_t>(input.begin(), input.end())) std::abort();
  if (size >= 4) {
    std::vector<std::uint8_t> damaged = *z;
    const std::size_t at = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % damaged.size();
    damaged[at] ^= static_cast<std::uint8_t>(data[2] | 1);
    if (data[3] & 1) damaged.resize(at + 1);
    (void)klotski::ZlibUtil::Decompress(damaged);
  }
  return 0;
}
