// The live moves-to-goal count on the hardest levels (138 moves): each iteration is one move of
// the level's shortest solution, made by the tap aid, then frames paced at 60 a second (each
// frame's wall time filled up to 1/60 s, as a display's refresh would) until the count shows the
// new figure. Counters: frames from the frame that counted the move to the frame that shows the
// figure (median, max: 1 is the next frame); the worker's time from the request to the answer
// ready for the main thread (ms); and the CPU time of the main thread per frame while moves are
// made and counted (ms; median, 99th percentile, max), drawing included (headless renderer,
// 1080 × 1920). The frames after the winning move, when the result popup opens, are given apart
// (winFrameCpuMsMax): their cost is the popup's. The hint worker runs beside the count's, as in
// the game. BM_DistanceOfBoards times the search itself, in the calling thread, on every position
// of the same solution.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/input/input_router.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "game/gameplay/block_obj.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/moves_to_goal.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/gameplay/tap_mover.hpp"
#include "game/puzzle/klotski_hints.hpp"
#include "game/puzzle/klotski_puzzle.hpp"
#include "game/puzzle/klotski_solution.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/play_aids.hpp"
#include "game/scene/play_screen.hpp"
#include "game/ui/game_manager.hpp"

namespace {

using namespace klotski;
using Wall = std::chrono::steady_clock;

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// The count's own worker, timed from each request to its answer.
class TimedSolver final : public DistanceSolver {
 public:
  TimedSolver(std::vector<double>* ms, std::mutex* lock) : ms_(ms), lock_(lock) {}
  void solve(const std::string& board, std::function<void(std::int32_t)> done) override {
    const auto asked = Wall::now();
    inner_.solve(board, [this, asked, done = std::move(done)](std::int32_t d) {
      {
        std::lock_guard guard(*lock_);
        ms_->push_back(std::chrono::duration<double, std::milli>(Wall::now() - asked).count());
      }
      done(d);
    });
  }

 private:
  std::vector<double>* ms_;
  std::mutex* lock_;
  ThreadDistanceSolver inner_;  // joined first, before the record it writes to goes
};

struct Game {
  Game() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::setStderrEnabled(false);
    scene = std::make_unique<engine::Scene>();
    scene->addSystem<engine::InputRouter>(*scene);
    scene->addSystem<engine::RenderSystem>(*scene, renderer);
    GameSceneOptions options;
    options.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
    options.testMode = true;  // every level open
    game = buildGameScene(*scene, store, options);
  }
  ~Game() { scene.reset(); }
  PlayingManager& field() { return *game->play->playing; }
  // A count like the play screen's, on its field, with the timed worker.
  MovesToGoal& count() {
    if (!timed) {
      engine::GameObject& o = scene->createObject("TimedCount");
      o.setActive(false);
      timed = &o.addComponent<MovesToGoal>(nullptr, std::make_unique<TimedSolver>(&answerMs, &answerLock));
      timed->field = &field();
      o.setActive(true);
    }
    return *timed;
  }

  // One frame of 1/60 s, its wall time filled up to 1/60 s; its main-thread CPU time is noted.
  void frame() {
    const auto start = Wall::now();
    const bool won = field().isWinGame;
    const double cpu0 = threadCpuMs();
    scene->frame(1.0 / 60);
    (won ? winFrameCpuMs : frameCpuMs).push_back(threadCpuMs() - cpu0);
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
  }
  bool open(GAME_MODE_ID mode, int stage) {
    if (!game->gameManager->OpenLevel(mode, stage)) return false;
    for (int f = 0; f < 400 && !BoosterManager::instance->IsMoveBeginGame(); ++f) scene->frame(1.0 / 60);
    return BoosterManager::instance->IsMoveBeginGame();
  }
  bool waitForCount(std::int32_t expected) {
    const auto limit = Wall::now() + std::chrono::seconds(10);
    while (count().count() != expected && Wall::now() < limit) frame();
    return count().count() == expected;
  }

  engine::MemorySettingsStore store;
  engine::HeadlessRenderer renderer;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<GameScene> game;
  std::vector<double> frameCpuMs, winFrameCpuMs, answerMs;
  std::mutex answerLock;
  MovesToGoal* timed = nullptr;
};

std::vector<HintInfor> solutionOf(PlayingManager& field) {
  std::string board = field.settledBoard();
  std::vector<char16_t> letters;
  for (const BlockInfor& r : field.currentLevel->levelData.blockInfors) letters.push_back(r.charName);
  return klotskiHints::getHintList(board, klotskiHints::formBlockIndexMap(letters));
}

void runLevel(benchmark::State& state, GAME_MODE_ID mode, int stage) {
  Game g;
  if (!g.open(mode, stage)) {
    state.SkipWithError("the level does not open");
    return;
  }
  g.count().SetShown(true);
  const std::vector<HintInfor> steps = solutionOf(g.field());
  const std::int32_t mini = std::int32_t(steps.size());
  if (!g.waitForCount(mini)) {
    state.SkipWithError("no first count");
    return;
  }
  g.frameCpuMs.clear();
  {
    std::lock_guard guard(g.answerLock);
    g.answerMs.clear();
  }
  std::vector<double> frames;
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == steps.size()) {
      // Won: the level again from its start, and its first count, outside the measurement.
      state.PauseTiming();
      g.game->play->popups->Hide("win");
      g.game->gameManager->ReplayLevel();
      for (int f = 0; f < 400 && !BoosterManager::instance->IsMoveBeginGame(); ++f) g.scene->frame(1.0 / 60);
      g.waitForCount(mini);
      next = 0;
      state.ResumeTiming();
    }
    const HintInfor& s = steps[next];
    BlockObj& b = *g.field().blockObjsInGame[std::size_t(s.blockIndex)];
    const FieldCell to{b.GetIntPositionX() + s.numberMoveCol, b.GetIntPositionY() + s.numberMoveRow};
    const std::int32_t moves = g.game->gameManager->move;
    if (!g.game->aids->taps->MoveTo(b, to)) {
      state.SkipWithError("a step of the solution cannot be taken");
      return;
    }
    // The slide: frames until the move is counted (its release).
    for (int f = 0; f < 120 && g.game->gameManager->move == moves; ++f) g.frame();
    const std::int32_t expected = mini - std::int32_t(next) - 1;
    int n = 0;
    while (g.count().count() != expected && n < 600) {
      g.frame();
      ++n;
    }
    if (g.count().count() != expected) {
      state.SkipWithError("the count did not follow the move");
      return;
    }
    frames.push_back(n);
    ++next;
    while (BlockObj::islocking) g.frame();
  }
  state.counters["framesToCountMedian"] = percentile(frames, 0.5);
  state.counters["framesToCountMax"] = percentile(frames, 1.0);
  std::lock_guard guard(g.answerLock);
  state.counters["answerMsMedian"] = percentile(g.answerMs, 0.5);
  state.counters["answerMsMax"] = percentile(g.answerMs, 1.0);
  state.counters["frameCpuMsMedian"] = percentile(g.frameCpuMs, 0.5);
  state.counters["frameCpuMsP99"] = percentile(g.frameCpuMs, 0.99);
  state.counters["frameCpuMsMax"] = percentile(g.frameCpuMs, 1.0);
  state.counters["winFrameCpuMsMax"] = percentile(g.winFrameCpuMs, 1.0);
}

void BM_MoveToCount_CLASSIC_037(benchmark::State& state) { runLevel(state, GAME_MODE_ID::CLASSIC, 37); }
void BM_MoveToCount_LEVEL_7_050(benchmark::State& state) { runLevel(state, GAME_MODE_ID::LEVEL_7, 50); }
BENCHMARK(BM_MoveToCount_CLASSIC_037)->Iterations(138)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveToCount_LEVEL_7_050)->Iterations(138)->Unit(benchmark::kMillisecond);

// The search alone: the distance of every position along the hardest level's shortest solution
// (its start included), one position an iteration.
void BM_DistanceOfBoards(benchmark::State& state) {
  Game g;
  if (!g.open(GAME_MODE_ID::CLASSIC, 37)) {
    state.SkipWithError("the level does not open");
    return;
  }
  klotskiSolution solver;
  solver.init(g.field().settledBoard(), klotskiSolution::RIGHT_ANGLE_TURN);
  FindResult found = solver.find();
  if (!found.boardList) {
    state.SkipWithError("no solution");
    return;
  }
  std::vector<std::string> boards;
  for (std::int64_t key : *found.boardList) boards.push_back(klotskiPuzzle::key2Board(key));
  std::vector<double> ms;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto t0 = Wall::now();
    const std::int32_t d = MovesToGoal::distanceOf(boards[i % boards.size()]);
    ms.push_back(std::chrono::duration<double, std::milli>(Wall::now() - t0).count());
    benchmark::DoNotOptimize(d);
    ++i;
  }
  state.counters["searchMsMedian"] = percentile(ms, 0.5);
  state.counters["searchMsP90"] = percentile(ms, 0.9);
  state.counters["searchMsMax"] = percentile(ms, 1.0);
}
BENCHMARK(BM_DistanceOfBoards)->Iterations(139)->Unit(benchmark::kMillisecond);

}  // namespace
