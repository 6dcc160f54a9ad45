// Decompression of a 10 MB stream: ZlibUtil::Decompress against zlib's own one-shot uncompress
// into a buffer of the known size, which is the floor the wrapper can reach.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/util/zlib_util.hpp"

namespace {

// 10u << 20 is 10,485,760 bytes. Both benchmarks report throughput in these decompressed bytes,
// not in the smaller compressed input.
constexpr std::size_t kRawSize = 10u << 20;

// Text-like data (level texts and word tables compress about 4:1 to 8:1).
const std::vector<std::uint8_t>& raw() {
  // Built once on first use; the fixed seed gives every run the same input, so timings can be
  // compared.
  static const std::vector<std::uint8_t> data = [] {
    static const char* words[] = {"{\"private_ad\":[", "{\"x\":1,\"y\":3,", "\"type\":2},", "曹操", "关羽",
                                  "张飞", "兵", "\n", "0123456789"};
    std::mt19937 rng(42);
    std::vector<std::uint8_t> out;
    // The longest word is 15 bytes and one letter may follow, so the last round overshoots by at
    // most 15 bytes and the 32 spare ones prevent a reallocation.
    out.reserve(kRawSize + 32);
    while (out.size() < kRawSize) {
      const std::string w = words[rng() % std::size(words)];
      out.insert(out.end(), w.begin(), w.end());
      if (rng() % 5 == 0) out.push_back(static_cast<std::uint8_t>('a' + rng() % 26));
    }
    out.resize(kRawSize);
    return out;
  }();
  return data;
}

const std::vector<std::uint8_t>& compressed() {
  static const std::vector<std::uint8_t> z = *klotski::ZlibUtil::Compress(raw());
  return z;
}

void BM_ZlibUtilDecompress(benchmark::State& state) {
  // Fetched before the timed loop, so that generating and compressing the data is not measured.
  const auto& z = compressed();
  for (auto _ : state) {
    auto out = klotski::ZlibUtil::Decompress(z);
    benchmark::DoNotOptimize(out);
    if (!out || out->size() != kRawSize) state.SkipWithError("wrong output");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRawSize));
  state.counters["ratio"] = static_cast<double>(kRawSize) / static_cast<double>(z.size());
}
BENCHMARK(BM_ZlibUtilDecompress)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompressFloor(benchmark::State& state) {
  const auto& z = compressed();
  for (auto _ : state) {
    // Allocated and zero-filled in each iteration, so the floor includes the cost of a fresh
    // output buffer.
    std::vector<std::uint8_t> out(kRawSize);
    // uncompress reads len as the buffer's capacity and overwrites it with the size produced, so
    // it is set again each time.
    uLongf len = kRawSize;
    if (uncompress(out.data(), &len, z.data(), static_cast<uLong>(z.size())) != Z_OK) state.SkipWithError("zlib");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRawSize));
}
BENCHMARK(BM_ZlibUncompressFloor)->Unit(benchmark::kMillisecond);

}  // namespace
