// The level catalogue at start-up and the parse of one level text when it is opened.
#include <benchmark/benchmark.h>

#include "engine/core/settings_store.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/pack_file.hpp"
#include "game/ui/game_manager.hpp"

namespace {

const std::string kLevelsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets/levels";

// Reads packs.json and every level text, then builds the catalogue (as at start-up).
void BM_LoadAndBuildCatalogue(benchmark::State& state) {
  engine::MemorySettingsStore store;
  std::size_t levels = 0;
  for (auto _ : state) {
    klotski::GameManager gm(store, klotski::loadGameModes(kLevelsDir), false);
    levels = 0;
    for (const auto& [id, list] : gm.AllLevels) levels += list.size();
    benchmark::DoNotOptimize(levels);
  }
  state.counters["levels"] = static_cast<double>(levels);
}
BENCHMARK(BM_LoadAndBuildCatalogue)->Unit(benchmark::kMillisecond);

// The catalogue alone, from texts already in memory.
void BM_BuildCatalogue(benchmark::State& state) {
  engine::MemorySettingsStore store;
  std::vector<klotski::GameModeInfor> modes = klotski::loadGameModes(kLevelsDir);
  for (auto _ : state) {
    klotski::GameManager gm(store, modes, false);
    benchmark::DoNotOptimize(gm.AllLevels.size());
  }
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMillisecond);

// One level text parsed and checked (the largest level of the packs).
void BM_ParseLevel(benchmark::State& state) {
  std::vector<klotski::GameModeInfor> modes = klotski::loadGameModes(kLevelsDir);
  std::string text;
  for (const auto& m : modes)
    for (const auto& t : m.datas)
      if (t.size() > text.size()) text = t;
  for (auto _ : state) {
    auto r = klotski::parseLevelText(text);
    benchmark::DoNotOptimize(r.value.blockInfors.data());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
