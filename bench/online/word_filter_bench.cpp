// The word filter on the packaged word list: replace on a 32-character name (time and heap
// allocations per call after warm-up), and parsing the packaged file.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/alloc_counter.hpp"
#include "game/online/wordfilter/word_filter.hpp"
#include "game/online/wordfilter/word_list_file.hpp"

namespace {

std::vector<std::uint8_t> packagedFile() {
  std::ifstream in(std::string(KLOTSKI_SOURCE_DIR) + "/assets/language/essword.dat", std::ios::binary);
  if (!in) throw std::runtime_error("assets/language/essword.dat missing: build target essword_dat");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

klotski::WordFilter& loadedFilter() {
  static klotski::WordFilter filter = [] {
    klotski::WordFilter f;
    f.loadPackedData(packagedFile());
    f.replace(u"warm");  // parses the tables
    return f;
  }();
  return filter;
}

// 32 code units each: a clean name, and one with several listed words in it.
const std::u16string kClean = u"华容道高手Player_2026_滑块大师klotskiXYZW";
const std::u16string kDirty = u"傻逼fuckyou混蛋Xshitheadxx他妈的abcdefg";

// Heap allocations per call over many calls, after one warm-up call.
template <typename Call>
double allocationsPerCall(Call call) {
  call();
  constexpr int kCalls = 10000;
  const long long before = bench::allocationCount();
  for (int i = 0; i < kCalls; ++i) call();
  return static_cast<double>(bench::allocationCount() - before) / kCalls;
}

void replaceValue(benchmark::State& state, const std::u16string& name) {
  auto& filter = loadedFilter();
  if (name.size() != 32) state.SkipWithError("name is not 32 code units");
  for (auto _ : state) benchmark::DoNotOptimize(filter.replace(name));
  state.counters["allocs_per_call"] =
      allocationsPerCall([&] { benchmark::DoNotOptimize(filter.replace(std::u16string_view(name))); });
}

void replaceBuffer(benchmark::State& state, const std::u16string& name) {
  auto& filter = loadedFilter();
  if (name.size() != 32) state.SkipWithError("name is not 32 code units");
  std::u16string out;
  for (auto _ : state) {
    filter.replace(name, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs_per_call"] = allocationsPerCall([&] { filter.replace(name, out); });
}

void BM_Replace32_Clean(benchmark::State& s) { replaceValue(s, kClean); }
void BM_Replace32_Dirty(benchmark::State& s) { replaceValue(s, kDirty); }
void BM_Replace32_Clean_Buffer(benchmark::State& s) { replaceBuffer(s, kClean); }
void BM_Replace32_Dirty_Buffer(benchmark::State& s) { replaceBuffer(s, kDirty); }
BENCHMARK(BM_Replace32_Clean);
BENCHMARK(BM_Replace32_Dirty);
BENCHMARK(BM_Replace32_Clean_Buffer);
BENCHMARK(BM_Replace32_Dirty_Buffer);

void BM_Contain32_Dirty(benchmark::State& state) {
  auto& filter = loadedFilter();
  for (auto _ : state) benchmark::DoNotOptimize(filter.contain(kDirty));
  state.counters["allocs_per_call"] = allocationsPerCall([&] { benchmark::DoNotOptimize(filter.contain(kDirty)); });
}
BENCHMARK(BM_Contain32_Dirty);

// What the first replace after start-up costs: decompress the packaged file and parse the tables.
void BM_ParsePackagedFile(benchmark::State& state) {
  const auto bytes = packagedFile();
  for (auto _ : state) {
    klotski::WordFilter filter;
    filter.loadPackedData(bytes);
    benchmark::DoNotOptimize(filter.replace(u"x"));
    if (!filter.readComplete()) state.SkipWithError("packaged file rejected");
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParsePackagedFile)->Unit(benchmark::kMillisecond);

// Parsing alone, from the decompressed tables.
void BM_ReadTables(benchmark::State& state) {
  const auto raw = klotski::inflateWordList(packagedFile());
  for (auto _ : state) {
    klotski::ByteArray in(*raw);
    klotski::WordFilterCfg cfg;
    benchmark::DoNotOptimize(cfg.readData(in));
  }
  state.counters["raw_bytes"] = static_cast<double>(raw->size());
}
BENCHMARK(BM_ReadTables)->Unit(benchmark::kMillisecond);

}  // namespace
