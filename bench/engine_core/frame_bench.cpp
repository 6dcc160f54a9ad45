// One frame of a busy scene: 10,000 objects with a component each, 1,000 pending delayed tasks
// (a few fall due every frame and schedule themselves again), 100 routines and 100 tweens.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/common/alloc_counter.hpp"
#include "engine/core/scene.hpp"

namespace {

class Drift : public engine::Component {
 public:
  void update(float dt) override {
    auto p = gameObject().localPosition();
    p.x += dt;
    gameObject().setLocalPosition(p);
  }
};

class Blinker : public engine::Component {
 public:
  engine::Routine blink() {
    for (;;) {
      co_await wait(0.35f);
      gameObject().setOpacity(gameObject().opacity() > 0.5f ? 0.0f : 1.0f);
    }
  }
};

struct BusyScene {
  engine::Scene scene;
  std::mt19937 rng{7};
  int tasksRun = 0;

  void reschedule() {
    double delay = std::uniform_real_distribution<double>(0.0, 10.0)(rng);
    scene.after(delay, [this] {
      ++tasksRun;
      reschedule();
    });
  }

  explicit BusyScene(int objects, int tasks, bool churn = true) {
    const int perRoot = 100;
    for (int r = 0; r < objects / perRoot; ++r) {
      engine::GameObject& root = scene.createObject("Root" + std::to_string(r));
      for (int c = 0; c < perRoot; ++c) {
        engine::GameObject& o = root.addChild("Item" + std::to_string(c));
        o.addComponent<Drift>();
        if (c == 0) {
          Blinker& b = o.addComponent<Blinker>();
          b.startRoutine(b.blink());
          scene.tweens().moveTo(o, {1e6f, 0, 0}, 1e6);
        }
      }
    }
    for (int i = 0; i < tasks; ++i) {
      if (churn) reschedule();
      else scene.after(1e9, [this] { ++tasksRun; });
    }
    scene.frame(1.0 / 60);  // starts every component
  }
};

// Tasks fall due at random over 10 s and schedule themselves again (about 3 a frame).
void BM_FrameWith10kObjectsAnd1kTasks(benchmark::State& state) {
  BusyScene s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  const long long before = bench::allocationCount();
  for (auto _ : state) s.scene.frame(1.0 / 60);
  state.counters["allocations_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["pending_tasks"] = static_cast<double>(s.scene.pendingTaskCount());
  state.counters["routines"] = static_cast<double>(s.scene.routines().count());
  state.counters["tasks_run_per_frame"] =
      benchmark::Counter(static_cast<double>(s.tasksRun) / static_cast<double>(state.iterations()));
}
// Third argument: 1 = tasks fall due and reschedule, 0 = all 1,000 stay pending.
BENCHMARK(BM_FrameWith10kObjectsAnd1kTasks)->Args({10000, 1000, 1})->Args({10000, 1000, 0})->Unit(benchmark::kMicrosecond);

void BM_FindByPathIn10kObjects(benchmark::State& state) {
  BusyScene s(10000, 0);
  for (auto _ : state) benchmark::DoNotOptimize(s.scene.findPath("Root99/Item99"));
}
BENCHMARK(BM_FindByPathIn10kObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
