// The start-up's frames, headless, the whole game with its start-up sequence on a fresh data
// folder each iteration (a first launch: the settings database on disk, the privacy panel, the
// anti-addiction service answering 500 after 0.5 s, the ad network started at 1 s and reporting
// 0.3 s later, the first banner 10 s after that), drawn by the software renderer at 540 × 960:
//   BM_FirstLaunchFrames  12.5 s of frames. Counters (wall milliseconds, mean over iterations):
//     first_ms    the first frame (the start-up's first run: the service started, identifiers
//                 made and stored, the clean-up's thread started);
//     answer_ms   the longest frame from 0.45 s to 0.65 s (the service's answer stored);
//     adinit_ms   the longest frame from 0.95 s to 1.10 s (the ad configuration, its identifier
//                 stored, the network started);
//     report_ms   the longest frame from 1.25 s to 1.45 s (the ad object woken, its managers made);
//     banner_ms   the longest frame from 11.25 s to 11.5 s (the banner asked for);
//     other_p50_ms / other_max_ms   the median and longest of every other frame.
// Arguments: start-up (1: the sequence, 0: the same game without it, its ads started at once) and
// store (1: the settings database on disk, each write a durable commit, 0: in memory), so that
// the start-up's own work shows apart from the disk's commits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/sqlite_settings_store.hpp"
#include "engine/input/input_router.hpp"
#include "engine/kit/localization.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "game/scene/game_scene.hpp"
#include "game/util/file_util_new.hpp"

namespace {

using namespace klotski;
namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Window {
  double from, to;  // seconds of the run
};

void BM_FirstLaunchFrames(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::log::setStderrEnabled(false);
  const Window windows[] = {{0.45, 0.65}, {0.95, 1.10}, {1.25, 1.45}, {11.25, 11.5}};
  double sums[6] = {0, 0, 0, 0, 0, 0}, otherMax = 0;
  int runs = 0;
  std::random_device rd;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path data = fs::temp_directory_path() / ("klotski-startup-bench-" + std::to_string(rd()));
    fs::create_directories(data / "files");
    fs::create_directories(data / "cache");
    FileUtilNew::ResetPlatformData(std::make_shared<FixedPlatformData>((data / "files").string()));
    std::unique_ptr<engine::SettingsStore> store;
    if (state.range(1) == 1) store = std::make_unique<engine::SqliteSettingsStore>(data / "settings.db");
    else store = std::make_unique<engine::MemorySettingsStore>();
    auto renderer = std::make_unique<engine::HeadlessRenderer>(engine::HeadlessRenderer::Options{1080, 1920, 540, 960});
    auto scene = std::make_unique<engine::Scene>();
    scene->addSystem<engine::InputRouter>(*scene);
    scene->addSystem<engine::RenderSystem>(*scene, *renderer);
    scene->addSystem<engine::Localization>().loadFile(std::string(KLOTSKI_SOURCE_DIR) + "/assets/i18n/zh.json");
    GameSceneOptions options;
    options.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
    options.ads.enabled = true;
    options.startup.enabled = state.range(0) == 1;
    std::unique_ptr<GameScene> game = buildGameScene(*scene, *store, options);
    state.ResumeTiming();

    std::vector<double> times;
    for (int f = 0; f < int(12.5 * 60); ++f) {
      const double t0 = nowMs();
      scene->frame(kFrame);
      times.push_back(nowMs() - t0);
    }

    state.PauseTiming();
    double worst[4] = {0, 0, 0, 0};
    std::vector<double> others;
    for (std::size_t f = 1; f < times.size(); ++f) {
      const double t = double(f + 1) * kFrame;  // the scene's time at the end of that frame
      bool inWindow = false;
      for (int w = 0; w < 4; ++w)
        if (t >= windows[w].from && t <= windows[w].to) {
          worst[w] = std::max(worst[w], times[f]);
          inWindow = true;
        }
      if (!inWindow) others.push_back(times[f]);
    }
    std::sort(others.begin(), others.end());
    sums[0] += times[0];
    for (int w = 0; w < 4; ++w) sums[1 + w] += worst[w];
    sums[5] += others[others.size() / 2];
    otherMax = std::max(otherMax, others.back());
    ++runs;
    scene.reset();
    game.reset();
    store.reset();
    FileUtilNew::ResetPlatformData(nullptr);
    std::error_code ec;
    fs::remove_all(data, ec);
    state.ResumeTiming();
  }
  const char* names[] = {"first_ms", "answer_ms", "adinit_ms", "report_ms", "banner_ms", "other_p50_ms"};
  for (int i = 0; i < 6; ++i) state.counters[names[i]] = sums[i] / std::max(1, runs);
  state.counters["other_max_ms"] = otherMax;
}
BENCHMARK(BM_FirstLaunchFrames)
    ->ArgNames({"startup", "disk"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

}  // namespace
