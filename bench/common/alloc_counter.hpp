#pragma once
// Heap counting for benchmarks. A benchmark program that links bench_alloc_counter has the global
// operator new and delete replaced: every allocation is counted and its size kept in front of the
// block, so the live and peak heap bytes are known too.
//
//   const long long before = bench::allocationCount();
//   ... work ...
//   state.counters["allocs"] = double(bench::allocationCount() - before) / state.iterations();
//   bench::resetPeakBytes(); ... one search ...; state.counters["peak_KiB"] = bench::peakBytes() / 1024.0;
#include <cstddef>

namespace bench {

long long allocationCount();
std::size_t liveBytes();
std::size_t peakBytes();
// Starts a new peak measurement at the bytes live now.
void resetPeakBytes();

}  // namespace bench
