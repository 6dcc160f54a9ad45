#pragma once
// Iteration counts that BENCH_ITERATIONS=N overrides for every benchmark of the program: two runs
// under `valgrind --tool=callgrind` with different N give the instructions of one iteration
// (the difference divided by the difference in N), without the set-up.
//
//   BENCHMARK(BM_Open)->Apply(bench::iterations<200>);   // 200, or N
//   BENCHMARK(BM_Frame)->Apply(bench::iterations<>);     // as many as Google Benchmark picks, or N
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench {

template <benchmark::IterationCount kCount = 0>
void iterations(benchmark::internal::Benchmark* b) {
  benchmark::IterationCount n = kCount;
  if (const char* v = std::getenv("BENCH_ITERATIONS"); v && std::atoll(v) > 0) n = std::atoll(v);
  if (n > 0) b->Iterations(n);
}

}  // namespace bench
