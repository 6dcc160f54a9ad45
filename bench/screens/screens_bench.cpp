// CPU of the level screen, headless, the whole game built from assets/levels and drawn by the
// software renderer on the 1080 × 1920 canvas, with the output at 540 × 960 (/1, as the list
// scrolling benchmarks draw) or at the canvas's full size (/0):
//   BM_OpenLevelScreen     from the pack list, the level screen opens on a pack's current page:
//                          the showing and its first frame (counter open_ms), then the frame
//                          0.02 s later that draws the nine thumbnails (thumbnails_ms); the
//                          time is both together. The pack's pages exist (its first showing made them).
//   BM_FirstShowingOfAPack the same on a pack never shown in the run: its three pages of nine cards
//                          are made too (a fresh game for each iteration, not timed); /0 the first
//                          pack shown in the run (every picture painted then), /1 after another.
//   BM_SettleAfterSwipe    a quick flick to the next page: the frame of the release (the view starts
//                          settling and a page object is refilled, release_ms) and the frame that
//                          draws the refilled page's thumbnails (thumbnails_ms).
//   BM_SwipeFrame          one frame while a finger drags the pages.
// Each counter is the mean over the iterations; *_max the largest seen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "bench/common/iterations.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/input/input_router.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/screen_manager.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/widgets/scroll_snap_rect.hpp"
#include "game/levels/settings_keys.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/game_screens.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/level_screen.hpp"

namespace {

using namespace klotski;

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9) * 1000;
}

constexpr double kFrame = 1.0 / 60;

struct Game {
  engine::MemorySettingsStore store;
  std::unique_ptr<engine::HeadlessRenderer> renderer;
  std::unique_ptr<engine::Scene> scene;
  engine::InputRouter* input = nullptr;
  std::unique_ptr<GameScene> game;

  explicit Game(bool halfSize) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::setStderrEnabled(false);
    // A player in the middle of the second pack: its current level is on page 2.
    store.setInt(modeKey(GAME_MODE_ID::LEVEL_1), 23);
    engine::HeadlessRenderer::Options output;
    if (halfSize) output = engine::HeadlessRenderer::Options{1080, 1920, 540, 960};
    renderer = std::make_unique<engine::HeadlessRenderer>(output);
    scene = std::make_unique<engine::Scene>();
    input = &scene->addSystem<engine::InputRouter>(*scene);
    scene->addSystem<engine::RenderSystem>(*scene, *renderer);
    scene->addSystem<engine::Localization>().loadFile(std::string(KLOTSKI_SOURCE_DIR) + "/assets/i18n/zh.json");
    GameSceneOptions options;
    options.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
    game = buildGameScene(*scene, store, options);
    if (std::getenv("SCREENS_BENCH_NO_DRAWING")) scene->system<engine::RenderSystem>()->setEnabled(false);
    frames(10);
  }
  ~Game() {
    scene.reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) scene->frame(kFrame);
  }
  engine::ScreenManager& screens() { return *game->screens->screens; }
  // The pack list's tap on an open pack.
  void selectPack(GAME_MODE_ID pack) {
    GameManager& gm = *game->gameManager;
    LevelCatalogue::GAME_MODE = gm.findGameMode(pack)->nameGameMode;
    gm.SelectedGameMode(pack);
  }
  void toPackList() {
    screens().Show("packs", true, true);
    frames(20);
  }
};

struct Figures {
  double sumA = 0, sumB = 0, maxA = 0, maxB = 0;
  int n = 0;
  void add(double a, double b) {
    sumA += a;
    sumB += b;
    maxA = std::max(maxA, a);
    maxB = std::max(maxB, b);
    ++n;
  }
  void report(benchmark::State& state, const char* a, const char* b) const {
    if (n == 0) return;
    state.counters[a] = sumA / n;
    state.counters[b] = sumB / n;
    state.counters[std::string(a) + "_max"] = maxA;
    state.counters[std::string(b) + "_max"] = maxB;
  }
};

// The showing and its first frame, then frames up to the one that builds the thumbnails.
void openAndMeasure(Game& g, Figures& f) {
  g.selectPack(GAME_MODE_ID::LEVEL_1);
  const double t0 = cpuMs();
  g.screens().Show("levels");
  g.scene->frame(kFrame);
  const double t1 = cpuMs();
  g.scene->frame(kFrame);  // 0.033 s: the thumbnails (due 0.02 s after the set-up) are built and drawn
  const double t2 = cpuMs();
  f.add(t1 - t0, t2 - t1);
}

void BM_OpenLevelScreen(benchmark::State& state) {
  Game g(state.range(0) == 1);
  g.selectPack(GAME_MODE_ID::LEVEL_1);
  g.screens().Show("levels", false, true);  // the pack's first showing makes its pages
  g.frames(30);
  Figures f;
  for (auto _ : state) {
    state.PauseTiming();
    g.toPackList();
    state.ResumeTiming();
    openAndMeasure(g, f);
    state.PauseTiming();
    g.frames(20);  // the slide ends
    state.ResumeTiming();
  }
  f.report(state, "open_ms", "thumbnails_ms");
}

void BM_FirstShowingOfAPack(benchmark::State& state) {
  Figures f;
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<Game>(state.range(0) == 1);
    if (state.range(1) == 1) {
      // Another pack shown first: the cards' and blocks' pictures are painted already.
      g->selectPack(GAME_MODE_ID::CLASSIC);
      g->screens().Show("levels", false, true);
      g->frames(30);
    }
    g->toPackList();
    state.ResumeTiming();
    openAndMeasure(*g, f);
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  f.report(state, "open_ms", "thumbnails_ms");
}

// A finger flick across the pages: down, a few moves, up.
void flick(Game& g, float from, float to, int moveFrames) {
  g.input->pointerDown(0, from, 900);
  g.scene->frame(kFrame);
  for (int i = 1; i <= moveFrames; ++i) {
    g.input->pointerMove(0, from + (to - from) * float(i) / float(moveFrames), 900);
    g.scene->frame(kFrame);
  }
}

void BM_SettleAfterSwipe(benchmark::State& state) {
  Game g(state.range(0) == 1);
  g.selectPack(GAME_MODE_ID::LEVEL_1);
  g.screens().Show("levels", false, true);
  g.frames(30);
  engine::ScrollSnapRect& pages = *g.game->screens->levels->currentPages();
  Figures f;
  int direction = 1;
  for (auto _ : state) {
    state.PauseTiming();
    // To and fro over the middle pages, so every release refills a page object.
    if (pages.currentPage >= pages.totalPage - 2) direction = -1;
    if (pages.currentPage <= 1) direction = 1;
    if (direction > 0) flick(g, 800, 600, 5);
    else flick(g, 280, 480, 5);
    state.ResumeTiming();
    const double t0 = cpuMs();
    g.input->pointerUp(0, direction > 0 ? 600 : 480, 900);
    g.scene->frame(kFrame);
    const double t1 = cpuMs();
    g.scene->frame(kFrame);
    const double t2 = cpuMs();
    f.add(t1 - t0, t2 - t1);
    state.PauseTiming();
    g.frames(60);  // settled
    state.ResumeTiming();
  }
  f.report(state, "release_ms", "thumbnails_ms");
  state.counters["page"] = pages.currentPage;
}

void BM_SwipeFrame(benchmark::State& state) {
  Game g(state.range(0) == 1);
  g.selectPack(GAME_MODE_ID::LEVEL_1);
  g.screens().Show("levels", false, true);
  g.frames(30);
  g.input->pointerDown(0, 900, 900);
  g.scene->frame(kFrame);
  int f = 0;
  for (auto _ : state) {
    // The finger sweeps 600 units to the left and back, 10 units a frame.
    const int phase = f++ % 120;
    const float x = 900 - 10.0f * float(phase < 60 ? phase : 120 - phase);
    g.input->pointerMove(0, x, 900);
    g.scene->frame(kFrame);
  }
  g.input->pointerUp(0, 900, 900);
}

BENCHMARK(BM_OpenLevelScreen)->Unit(benchmark::kMillisecond)->Apply(bench::iterations<200>)->Arg(1)->Arg(0);
BENCHMARK(BM_FirstShowingOfAPack)->Unit(benchmark::kMillisecond)->Apply(bench::iterations<20>)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1});
BENCHMARK(BM_SettleAfterSwipe)->Unit(benchmark::kMillisecond)->Apply(bench::iterations<200>)->Arg(1)->Arg(0);
BENCHMARK(BM_SwipeFrame)->Unit(benchmark::kMicrosecond)->Apply(bench::iterations<>)->Arg(1)->Arg(0);

}  // namespace
