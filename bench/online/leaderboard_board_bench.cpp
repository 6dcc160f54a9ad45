// The leaderboard's board panel with 10,000 rows loaded, scrolled headless in the whole game's
// scene: CPU per frame while the list coasts at 3,000 canvas units a second (about a row every
// 2.5 frames, turning at the ends), with and without drawing. The counters give the row objects
// made (only the rows on view and a few spare exist), the rows on view and the share of frames
// that redrew only what changed.
//   BM_BoardScrollFrame        the frame without drawing (input, scroll, rows refilled, layout)
//   BM_BoardScrollFrameDrawn   the same frame drawn by the headless renderer at 540 × 960
//   BM_BoardScrollFrameDrawnFull  drawn at the canvas's full size, 1080 × 1920 (the game's
//                              headless picture unless --size says otherwise)
//   BM_BoardStillFrameDrawn    the board drawn standing still (the drawing's floor: the main
//                              screen under the dim layer, the panel and the rows on view)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/input/input_router.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/recycling_list.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "game/online/game_leader_board_script.hpp"
#include "game/online/leader_board_data_source_mgr.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/leaderboard_scene.hpp"

namespace {

using namespace klotski;

constexpr double kFrame = 1.0 / 60;
constexpr int kRows = 10000;

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9) * 1000;
}

struct Board {
  engine::MemorySettingsStore store;
  std::unique_ptr<engine::HeadlessRenderer> renderer;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<GameScene> game;
  LeaderboardScene* lb = nullptr;

  explicit Board(bool drawn, bool fullSize = false) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::setStderrEnabled(false);
    scene = std::make_unique<engine::Scene>();
    scene->addSystem<engine::InputRouter>(*scene);
    if (drawn) {
      renderer = std::make_unique<engine::HeadlessRenderer>(
          fullSize ? engine::HeadlessRenderer::Options{} : engine::HeadlessRenderer::Options{1080, 1920, 540, 960});
      scene->addSystem<engine::RenderSystem>(*scene, *renderer);
    }
    scene->addSystem<engine::Localization>().loadFile(std::string(KLOTSKI_SOURCE_DIR) + "/assets/i18n/zh.json");
    GameSceneOptions options;
    options.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
    game = buildGameScene(*scene, store, options);
    lb = game->leaderboard;
    for (int i = 0; i < 30; ++i) scene->frame(kFrame);
    // 10,000 rows as pages would have brought them, the player's own among them.
    for (int i = 0; i < kRows; ++i)
      lb->rows->InsertSourceData(i, "棋手" + std::to_string(100000 + i) + "号", 2934 - i * 2934 / kRows,
                                 "P" + std::to_string(i));
    PlayFabAuthService::Instance().playFabId = "P4321";
    lb->board->Show();
    lb->board->ShowBoardData();
    lb->board->SetMyRankData(4321, "棋手104321号", 1666);
    for (int i = 0; i < 30; ++i) scene->frame(kFrame);
  }
  ~Board() { scene.reset(); }

  bool still = false;

  void frame() {
    if (still) {
      scene->frame(kFrame);
      return;
    }
    engine::ScrollRect& scroll = *lb->list->scrollRect();
    const float y = scroll.content->anchoredPosition().y;
    const float end = lb->list->ContentHeight() - lb->list->ViewportSize();
    float v = scroll.velocity().y;
    if (v == 0 || y >= end - 200) v = -3000;
    if (y <= 200) v = 3000;
    scroll.decelerationRate = 1;  // coast at a steady speed
    scroll.setVelocity({0, v});
    scene->frame(kFrame);
  }
};

void run(benchmark::State& state, bool drawn, bool still = false, bool fullSize = false) {
  Board b(drawn, fullSize);
  b.still = still;
  for (int i = 0; i < 240; ++i) b.frame();  // warm-up: pools and caches fill
  double worst = 0, total = 0;
  const engine::RenderStats before = b.renderer ? b.renderer->stats() : engine::RenderStats{};
  for (auto _ : state) {
    const double t0 = cpuMs();
    b.frame();
    const double t = cpuMs() - t0;
    total += t;
    worst = std::max(worst, t);
  }
  state.counters["cpu_ms"] = total / double(state.iterations());
  state.counters["cpu_ms_max"] = worst;
  state.counters["rows_loaded"] = double(b.lb->rows->TotalItemCount());
  state.counters["row_objects"] = double(b.lb->list->createdRows());
  state.counters["rows_on_view"] = double(b.lb->list->VisibleCount());
  if (b.renderer) {
    // How many of the frames redrew only what changed (the rest: the whole canvas).
    const engine::RenderStats after = b.renderer->stats();
    state.counters["partial_frames"] = double(after.partialFrames - before.partialFrames) / double(state.iterations());
  }
}

void BM_BoardScrollFrame(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_BoardScrollFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BoardScrollFrameDrawn(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_BoardScrollFrameDrawn)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BoardScrollFrameDrawnFull(benchmark::State& state) { run(state, true, false, true); }
BENCHMARK(BM_BoardScrollFrameDrawnFull)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BoardStillFrameDrawn(benchmark::State& state) { run(state, true, true); }
BENCHMARK(BM_BoardStillFrameDrawn)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
