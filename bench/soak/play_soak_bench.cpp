// Memory over a long session: the whole game built headless as the program builds it, drawing
// every frame at the full 1080 × 1920 canvas, while a finger plays 10,000 moves (the soldier at
// (0, 0) over to (1, 0) and back, so the move counter shows a new number after every move). The
// process's resident memory is read after every 1,000 moves; the counters give the curve in MB,
// the peak (target: under 100 MB) and what the text cache and the painted pictures hold at the
// end. One run takes under half a minute; scripts/bench runs it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/input/input_router.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/levels/game_mode_infor.hpp"
#include "game/levels/level_text.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/play_screen.hpp"
#include "game/ui/game_manager.hpp"

namespace {

using namespace klotski;

// Resident and peak resident memory of this process, in MB.
double statusMB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == field) {
      double kb = 0;
      in >> kb;
      return kb / 1024.0;
    }
    std::string rest;
    std::getline(in, rest);
  }
  return 0;
}

void BM_SoakTenThousandMoves(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::log::setStderrEnabled(false);
  for (auto _ : state) {
    engine::MemorySettingsStore store;
    auto renderer = std::make_unique<engine::HeadlessRenderer>();
    auto scene = std::make_unique<engine::Scene>();
    engine::testing::VirtualClock clock(*scene);
    auto& input = scene->addSystem<engine::InputRouter>(*scene);
    scene->addSystem<engine::RenderSystem>(*scene, *renderer);
    GameSceneOptions options;
    options.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
    GameModeInfor pack;
    pack.idGameMode = GAME_MODE_ID::CLASSIC;
    pack.nameGameMode = "GameMode_CLASSIC";
    pack.GAME_MODE_STAR = 100;
    pack.datas.push_back(writeLevelText(levelDataOfBoard("HAAIHAAIJBBKJNOKP@@Q", "横刀立马", 81)));
    options.packs.push_back(pack);
    std::unique_ptr<GameScene> game = buildGameScene(*scene, store, options);
    PlayScreen& screen = *game->play;
    openLevel(screen, GAME_MODE_ID::CLASSIC, 1);
    clock.advance(3.0);
    auto at = [&](float x, float y, float& sx, float& sy) { screen.toScreen(x, y, sx, sy); };
    const double startMB = statusMB("VmRSS:");
    std::vector<double> curve;
    for (int move = 1; move <= 10000; ++move) {
      // Odd moves go right, even ones come back, over 8 frames.
      const float from = move % 2 ? 0.5f : 1.5f, to = move % 2 ? 1.5f : 0.5f;
      float sx, sy;
      at(from, 0.5f, sx, sy);
      input.pointerDown(0, sx, sy);
      clock.frames(1);
      for (int f = 1; f <= 8; ++f) {
        at(from + (to - from) * float(f) / 8.0f, 0.5f, sx, sy);
        input.pointerMove(0, sx, sy);
        clock.frames(1);
      }
      input.pointerUp(0, sx, sy);
      clock.frames(2);
      if (move % 1000 == 0) {
        curve.push_back(statusMB("VmRSS:"));
        std::fprintf(stderr, "soak: %5d moves (counter %d): RSS %.1f MB\n", move, game->gameManager->move,
                     curve.back());
      }
    }
    state.counters["moves_counted"] = game->gameManager->move;
    state.counters["rss_MB_start"] = startMB;
    for (std::size_t i = 0; i < curve.size(); ++i)
      state.counters["rss_MB_" + std::string(i + 1 < 10 ? "0" : "") + std::to_string((i + 1) * 1000)] = curve[i];
    state.counters["peak_rss_MB"] = statusMB("VmHWM:");
    engine::RenderStats stats = renderer->stats();
    state.counters["text_cache_MB"] = double(stats.textBytes) / (1 << 20);
    state.counters["pictures_MB"] = double(stats.pictureBytes) / (1 << 20);
    scene.reset();  // before the game's records
    game.reset();
  }
}

BENCHMARK(BM_SoakTenThousandMoves)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
