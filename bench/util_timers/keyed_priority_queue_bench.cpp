// The keyed heap under a timer-like load: 10,000 live entries, each operation pair keeps the
// count constant. Figures are per pair (one dequeue + one enqueue, or one remove + one enqueue).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "game/util/keyed_priority_queue.hpp"
#include "game/util/timer_data.hpp"
#include "game/util/timer_manager2.hpp"

namespace klotski {
namespace {

constexpr int kLive = 10'000;

// Queue: a KeyedPriorityQueue with 64-bit values and priorities, keyed by what makeKey gives.
template <class Queue, class MakeKey>
void dequeueEnqueue(benchmark::State& state, MakeKey makeKey) {
  Queue q;
  std::mt19937_64 rng(7);
  std::vector<decltype(makeKey(0))> keys;
  const int live = static_cast<int>(state.range(0));
  for (int i = 0; i < live; ++i) keys.push_back(makeKey(i));
  for (int i = 0; i < live; ++i) q.Enqueue(keys[i], static_cast<std::uint64_t>(i), rng() % 100'000);
  std::uint64_t now = 0;
  for (auto _ : state) {
    // The due timer leaves and comes back one period later.
    const std::uint64_t v = q.Dequeue();
    now += 1;
    q.Enqueue(keys[v], v, now + rng() % 100'000);
  }
  benchmark::DoNotOptimize(q.Peek());
  state.SetItemsProcessed(state.iterations());
}

template <class Key, class MakeKey>
void removeEnqueue(benchmark::State& state, MakeKey makeKey) {
  KeyedPriorityQueue<Key, std::uint64_t, std::uint64_t> q;
  std::mt19937_64 rng(11);
  std::vector<Key> keys;
  const int live = static_cast<int>(state.range(0));
  for (int i = 0; i < live; ++i) keys.push_back(makeKey(i));
  for (int i = 0; i < live; ++i) q.Enqueue(keys[i], static_cast<std::uint64_t>(i), rng() % 100'000);
  std::vector<std::uint32_t> order(1 << 16);
  for (auto& o : order) o = static_cast<std::uint32_t>(rng() % static_cast<std::uint64_t>(live));
  std::size_t n = 0;
  for (auto _ : state) {
    // A timer anywhere in the heap is deleted, then added again with a new due tick.
    const std::uint32_t k = order[n++ & (order.size() - 1)];
    benchmark::DoNotOptimize(q.Remove(keys[k]));
    q.Enqueue(keys[k], k, rng() % 100'000);
  }
  state.SetItemsProcessed(state.iterations());
}

std::uint64_t intKey(int i) { return static_cast<std::uint64_t>(i) * 2654435761u; }

TimerHandlerKey handlerKey(int i) {
  // What TimerManager2 keys by: a target object and a method's identity text.
  static std::vector<int> targets(100'000);
  return TimerHandlerKey{&targets[static_cast<std::size_t>(i)], "n:onTimer"};
}

void BM_DequeueEnqueue_IntKey(benchmark::State& s) {
  dequeueEnqueue<KeyedPriorityQueue<std::uint64_t, std::uint64_t, std::uint64_t>>(s, intKey);
}
void BM_RemoveEnqueue_IntKey(benchmark::State& s) { removeEnqueue<std::uint64_t>(s, intKey); }

void BM_DequeueEnqueue_HandlerKey(benchmark::State& s) {
  dequeueEnqueue<KeyedPriorityQueue<TimerHandlerKey, std::uint64_t, std::uint64_t, std::less<std::uint64_t>,
                                    TimerHandlerKeyHash>>(s, handlerKey);
}

// Whole timer manager: 10,000 periodic timers, each Tick advances 1 ms and runs the due ones.
void BM_TimerManagerTick(benchmark::State& state) {
  std::uint64_t now = 0;
  TimerManager2::SetStopwatchSource([&] { return now; });
  TimerManager2::Reset();
  static std::vector<int> targets(kLive);
  std::uint64_t runs = 0;
  for (int i = 0; i < kLive; ++i) {
    TimerManager2::AddTimer(static_cast<std::uint32_t>(i % 1000), 1000,
                            TimerHandler<>(&targets[static_cast<std::size_t>(i)], "tick", [&runs] { ++runs; }));
  }
  for (auto _ : state) {
    now += 1;
    TimerManager2::Tick();
  }
  state.counters["timers_run_per_tick"] = static_cast<double>(runs) / static_cast<double>(state.iterations());
  TimerManager2::Reset();
  TimerManager2::SetStopwatchSource(nullptr);
}

// Live entries: 10,000 is the figure asked for; 1,000 and 100,000 show the growth with log n.
BENCHMARK(BM_DequeueEnqueue_IntKey)->Iterations(1'000'000)->Arg(1'000)->Arg(kLive)->Arg(100'000);
BENCHMARK(BM_RemoveEnqueue_IntKey)->Iterations(1'000'000)->Arg(1'000)->Arg(kLive)->Arg(100'000);
BENCHMARK(BM_DequeueEnqueue_HandlerKey)->Iterations(1'000'000)->Arg(kLive);
BENCHMARK(BM_TimerManagerTick)->Iterations(100'000);

}  // namespace
}  // namespace klotski
