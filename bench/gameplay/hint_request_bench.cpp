// The hint request on the play field: from the press of the hint control to the first step shown
// (board formed from the field, solver and planner, shadow, hand and panel), on every level of
// every pack, from its start position and from a position 10 random moves away. Two ways: the
// request solving the position itself, and the request finding the steps that the field's worker
// worked out as the position settled (waited for first, as the entry of a level or a move leaves
// them time to). One iteration sweeps every level both ways. The counters are microseconds: the
// maximum and the 99th percentile over the sweeps, of the time that passed and of the main
// thread's CPU time ("cpu", which other work on a busy machine does not stretch by preemption).
// BM_FirstHintOfProcess, which must run first (as it does unfiltered or filtered to it), is the
// first request of the process, solving.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <time.h>

#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/input/input_router.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/levels/level_text.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/play_screen.hpp"
#include "game/ui/game_manager.hpp"

namespace {

using namespace klotski;
using Clock = std::chrono::steady_clock;

struct Game {
  Game() {
    engine::log::setStderrEnabled(false);
    scene = std::make_unique<engine::Scene>();
    scene->addSystem<engine::InputRouter>(*scene);
    GameSceneOptions options;
    options.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
    options.testMode = true;  // every level open, credits for every request
    game = buildGameScene(*scene, store, options);
  }
  ~Game() { scene.reset(); }

  PlayingManager& field() { return *game->play->playing; }

  // Opens the level and runs until its blocks are in and touch is open.
  bool open(GAME_MODE_ID mode, int stage) {
    if (!game->gameManager->OpenLevel(mode, stage)) return false;
    // Coarse frames: only where the blocks end up matters here.
    for (int f = 0; f < 100 && !BoosterManager::instance->IsMoveBeginGame(); ++f) scene->frame(0.1);
    return BoosterManager::instance->IsMoveBeginGame();
  }

  // Press → first step shown, in microseconds: the time that passed, and the main thread's CPU time
  // (which a machine busy with other work does not stretch). Prepared: the field's worker has the
  // steps first.
  struct Sample {
    double wall, cpu;
  };
  static double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
  }
  Sample request(bool prepared) {
    field().prepareHintsAhead = prepared;
    if (prepared) {
      scene->frame(0.0);  // the field hands the settled position over
      const auto limit = Clock::now() + std::chrono::seconds(5);
      while (!field().hintStepsReady() && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    BoosterManager::instance->AddHint(1);  // the credit this request spends
    const double c0 = threadCpuMicros();
    const auto t0 = Clock::now();
    BoosterManager::instance->OnEventHint();
    const auto t1 = Clock::now();
    const double c1 = threadCpuMicros();
    if (!field().isHint) {
      std::fprintf(stderr, "no hint step shown\n");
      std::abort();
    }
    field().FinishHintGame();
    return {std::chrono::duration<double, std::micro>(t1 - t0).count(), c1 - c0};
  }

  engine::MemorySettingsStore store;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<GameScene> game;
};

// 10 random one-cell moves from the board (no move straight back), letters kept.
std::string walk(std::string board, std::mt19937& rng) {
  int last = -1;
  for (int step = 0; step < 10; ++step) {
    struct Move {
      char letter;
      int dx, dy;
    };
    std::vector<Move> moves;
    for (char letter = 'A'; letter <= '['; ++letter) {
      std::size_t first = board.find(letter);
      if (first == std::string::npos) continue;
      CellSize size = sizeOfShape(shapeOfLetter(char16_t(letter)));
      const int x = int(first % 4), y = int(first / 4);
      const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (int d = 0; d < 4; ++d) {
        if (letter * 4 + (d ^ 1) == last) continue;
        const int nx = x + dirs[d][0], ny = y + dirs[d][1];
        bool ok = nx >= 0 && ny >= 0 && nx + size.width <= 4 && ny + size.height <= 5;
        for (int r = ny; ok && r < ny + size.height; ++r)
          for (int c = nx; ok && c < nx + size.width; ++c) ok = board[std::size_t(r * 4 + c)] == '@' || board[std::size_t(r * 4 + c)] == letter;
        if (ok) moves.push_back({letter, dirs[d][0], dirs[d][1]});
      }
    }
    if (moves.empty()) break;
    const Move m = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng)];
    std::size_t first = board.find(m.letter);
    CellSize size = sizeOfShape(shapeOfLetter(char16_t(m.letter)));
    const int x = int(first % 4), y = int(first / 4);
    for (char& c : board)
      if (c == m.letter) c = '@';
    for (int r = y + m.dy; r < y + m.dy + size.height; ++r)
      for (int c = x + m.dx; c < x + m.dx + size.width; ++c) board[std::size_t(r * 4 + c)] = m.letter;
    int d = m.dx == 1 ? 0 : m.dx == -1 ? 1 : m.dy == 1 ? 2 : 3;
    last = m.letter * 4 + d;
  }
  return board;
}

// Puts the field's blocks where the board has them.
void place(PlayingManager& field, const std::string& board) {
  for (BlockObj* b : field.blockObjsInGame) {
    std::size_t first = board.find(char(b->charName));
    if (first == std::string::npos) std::abort();
    const engine::Vec3 p{float(first % 4), float(5 - int(first / 4) - b->height), 0};
    b->gameObject().setLocalPosition(p);
    b->savePosition = p;
  }
}

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5));
  return v[i];
}

void BM_FirstHintOfProcess(benchmark::State& state) {
  static double first = -1;
  static std::unique_ptr<Game> game;
  if (first < 0) {
    game = std::make_unique<Game>();
    game->field().prepareHintsAhead = false;
    if (!game->open(GAME_MODE_ID::CLASSIC, 1)) std::abort();
    first = game->request(false).wall;
  }
  for (auto _ : state) benchmark::DoNotOptimize(first);
  state.counters["first_us"] = first;
}

void BM_HintRequestEveryLevel(benchmark::State& state) {
  Game g;
  std::mt19937 rng(20261218);
  std::vector<double> samples[2][2], cpu[2][2];  // [prepared][from the walk]
  for (auto _ : state) {
    for (const GameModeInfor& mode : g.game->gameManager->gameModeInfors) {
      const int n = int(g.game->gameManager->GetLevelGameMode(mode.idGameMode)->size());
      for (int stage = 1; stage <= n; ++stage) {
        for (int prepared = 0; prepared < 2; ++prepared) {
          g.field().prepareHintsAhead = prepared;  // solving: no worker at it meanwhile
          if (!g.open(mode.idGameMode, stage)) {
            std::fprintf(stderr, "cannot open level %d of %s\n", stage, mode.nameGameMode.c_str());
            std::abort();
          }
          Game::Sample a = g.request(prepared);
          samples[prepared][0].push_back(a.wall);
          cpu[prepared][0].push_back(a.cpu);
          Level& level = *g.game->gameManager->CurrentLevel;
          place(g.field(), walk(boardTextOfLevel(level.levelData), rng));
          Game::Sample b = g.request(prepared);
          samples[prepared][1].push_back(b.wall);
          cpu[prepared][1].push_back(b.cpu);
        }
      }
    }
  }
  state.counters["levels"] = double(samples[0][0].size());
  const char* names[2][2] = {{"solved_start", "solved_walk10"}, {"prepared_start", "prepared_walk10"}};
  for (int p = 0; p < 2; ++p)
    for (int w = 0; w < 2; ++w) {
      std::vector<double>& v = samples[p][w];
      state.counters[std::string(names[p][w]) + "_max_us"] = *std::max_element(v.begin(), v.end());
      state.counters[std::string(names[p][w]) + "_p99_us"] = percentile(v, 0.99);
      std::vector<double>& c = cpu[p][w];
      state.counters[std::string(names[p][w]) + "_cpu_max_us"] = *std::max_element(c.begin(), c.end());
      state.counters[std::string(names[p][w]) + "_cpu_p99_us"] = percentile(c, 0.99);
    }
}

BENCHMARK(BM_FirstHintOfProcess)->Iterations(1);
BENCHMARK(BM_HintRequestEveryLevel)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
