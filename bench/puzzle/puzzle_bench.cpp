// Solve times of the breadth-first solver over a fixed set of layouts, with the boards
// discovered and the peak heap bytes of one search as counters.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "engine/core/log.hpp"
#include "game/puzzle/klotski_hints.hpp"
#include "game/puzzle/klotski_solution.hpp"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void noteAlloc(std::size_t n) {
  std::size_t now = liveBytes.fetch_add(n) + n;
  std::size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// Every allocation carries its size in front, so the live total can be kept.
// g++ cannot see that the replaced operator new pairs with this delete, and warns falsely.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  auto* p = static_cast<std::size_t*>(std::malloc(n + 16));
  if (!p) throw std::bad_alloc();
  *p = n;
  noteAlloc(n);
  return reinterpret_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  auto* base = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - 16);
  liveBytes.fetch_sub(*base);
  std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

struct Layout {
  const char* name;
  const char* board;
};

klotski::FindResult solveOnce(const char* board, std::int32_t mode) {
  klotski::klotskiSolution solver;
  solver.init(board, mode);
  return solver.find();
}

// A thread keeps its solver working memory between searches, so the peak heap of one search is
// measured on a thread of its own, where nothing is kept yet.
void countFigures(benchmark::State& state, const char* board, std::int32_t mode) {
  klotski::FindResult result;
  std::thread([&] {
    const std::size_t before = liveBytes.load();
    peakBytes.store(before);
    result = solveOnce(board, mode);
    state.counters["peak_kib"] = static_cast<double>(peakBytes.load() - before) / 1024.0;
  }).join();
  state.counters["explored"] = result.exploreCount;
  state.counters["moves"] = result.boardList ? static_cast<double>(result.boardList->size() - 1) : -1.0;
}

// Searches one after another on one thread, as the hints of a game are. Every benchmark here
// first runs 0.2 s untimed: the first searches of a run were often slower on this machine.
void solve(benchmark::State& state, const char* board, std::int32_t mode) {
  for (auto _ : state) {
    klotski::FindResult result = solveOnce(board, mode);
    benchmark::DoNotOptimize(result);
  }
  countFigures(state, board, mode);
}

// The first search of a thread, which maps in its working memory: each one timed alone on a
// fresh thread.
void solveCold(benchmark::State& state, const char* board, std::int32_t mode) {
  for (auto _ : state) {
    double seconds = 0;
    std::thread([&] {
      const auto started = std::chrono::steady_clock::now();
      klotski::FindResult result = solveOnce(board, mode);
      benchmark::DoNotOptimize(result);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }).join();
    state.SetIterationTime(seconds);
  }
  countFigures(state, board, mode);
}

void BM_Turn(benchmark::State& state, const char* board) { solve(state, board, klotski::klotskiSolution::RIGHT_ANGLE_TURN); }
void BM_Straight(benchmark::State& state, const char* board) { solve(state, board, klotski::klotskiSolution::STRAIGHT); }
void BM_OneCell(benchmark::State& state, const char* board) { solve(state, board, klotski::klotskiSolution::ONE_CELL_ONLY); }
void BM_TurnFirstOnThread(benchmark::State& state, const char* board) {
  solveCold(state, board, klotski::klotskiSolution::RIGHT_ANGLE_TURN);
}

// 22 moves; few blocks can move.
BENCHMARK_CAPTURE(BM_Turn, easy_qianhuhouyong, "NOAABBAACCDDEEFF@@PQ")->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Turn, hengdaolima_81, "HAAIHAAIJBBKJNOKP@@Q")->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Turn, hardest_138, "HNOPHIAAJIAAJBBQCC@@")->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Turn, fenghuiluzhuan_138, "NOPHAAIHAAIJ@BBJ@QCC")->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Turn, cengcengshefang_120, "NAAOHAAIHBBIPCCQ@DD@")->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);
// Many singles: the widest state space of these.
BENCHMARK_CAPTURE(BM_Turn, zuoyoububing_54, "NAAOPAAQHIJKHIJK@BB@")->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);
// No goal block: every reachable board is visited.
BENCHMARK_CAPTURE(BM_Turn, unsolvable_no_goal, "HNOIHPQIJBBKJRSKT@@U")->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TurnFirstOnThread, hengdaolima_81, "HAAIHAAIJBBKJNOKP@@Q")->UseManualTime()->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TurnFirstOnThread, hardest_138, "HNOPHIAAJIAAJBBQCC@@")->UseManualTime()->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Straight, hengdaolima, "HAAIHAAIJBBKJNOKP@@Q")->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneCell, hengdaolima, "HAAIHAAIJBBKJNOKP@@Q")->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

// The planner on top of the search: decoding, move extraction and the debug lines.
void BM_HintList(benchmark::State& state) {
  engine::log::setStderrEnabled(false);
  for (auto _ : state) {
    std::string board = "HAAIHAAIJBBKJNOKP@@Q";
    auto hints = klotski::klotskiHints::getHintList(board, klotski::klotskiHints::formBlockIndexMap(
                                                               std::u16string(u"AHIJKBNOPQ")));
    benchmark::DoNotOptimize(hints);
  }
}
BENCHMARK(BM_HintList)->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

}  // namespace
