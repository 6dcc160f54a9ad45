// Settings store throughput: durable writes and cached reads per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/sqlite_settings_store.hpp"

namespace {

// The process id keeps concurrent runs apart, but benchmarks in one process share the path, so
// each must destroy its store before the next calls this. Leftovers are removed first and the
// directory is not recreated here.
std::filesystem::path benchFile() {
  auto dir = std::filesystem::temp_directory_path() / ("engine-core-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir / "settings.db";
}

std::vector<std::string> keys(int n) {
  std::vector<std::string> k;
  for (int i = 0; i < n; ++i) k.push_back("Star_MODE_" + std::to_string(i));
  return k;
}

void BM_SqliteWriteInt(benchmark::State& state) {
  auto file = benchFile();
  {
    engine::SqliteSettingsStore store(file);
    auto k = keys(100);
    int i = 0;
    for (auto _ : state) {
      // Key 5 gets 5, then 105, then 205, so a rewrite never repeats the value the key holds.
      store.setInt(k[static_cast<std::size_t>(i % 100)], i);  // a new value each time: a real commit
      ++i;
    }
    state.SetItemsProcessed(state.iterations());
  }
  // The inner block has ended, so the store is destroyed before its directory is removed.
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_SqliteWriteInt)->Unit(benchmark::kMicrosecond)->UseRealTime();  // the sync is wall time

void BM_SqliteWriteString(benchmark::State& state) {
  auto file = benchFile();
  {
    engine::SqliteSettingsStore store(file);
    std::string value(300, 'x');  // about the size of a saved game
    int i = 0;
    for (auto _ : state) {
      // Cycles a to z; even at the wrap (i = 26, z back to a) the value differs from the one
      // before.
      value[0] = static_cast<char>('a' + i % 26);
      store.setString("gameProgress_currentgame", value);
      ++i;
    }
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_SqliteWriteString)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SqliteRead(benchmark::State& state) {
  auto file = benchFile();
  {
    engine::SqliteSettingsStore store(file);
    auto k = keys(1000);
    // Filled before the timed loop, so the writes do not count and every key read below exists.
    for (int i = 0; i < 1000; ++i) store.setInt(k[static_cast<std::size_t>(i)], i);
    int i = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(store.getInt(k[static_cast<std::size_t>(i % 1000)]));
      ++i;
    }
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_SqliteRead);

void BM_SqliteOpen1000Keys(benchmark::State& state) {
  auto file = benchFile();
  {
    engine::SqliteSettingsStore store(file);
    auto k = keys(1000);
    for (int i = 0; i < 1000; ++i) store.setInt(k[static_cast<std::size_t>(i)], i);
  }
  // The store is destroyed inside the loop, so each iteration times opening, size() and closing
  // together.
  for (auto _ : state) {
    engine::SqliteSettingsStore store(file);
    benchmark::DoNotOptimize(store.size());
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_SqliteOpen1000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
