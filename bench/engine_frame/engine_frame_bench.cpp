// One headless frame of a 20-block scene with names on every block: physics step, input routing,
// drawing at 1080 × 1920 in the software renderer. Counters report how many text textures and
// pictures were built per frame after warm-up (both should be 0: unchanged text is cached), and
// how many frames the canvas kept unchanged or redrew only in part.
// BM_HeadlessFrame20BlocksFullRedraw turns that off: every frame draws the whole canvas.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "apps/klotski/test_scene.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_router.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The test scene's ten blocks plus ten more small named blocks laid over the top margin.
void buildTwentyBlocks(engine::Scene& scene) {
  klotski::TestScene& ts = klotski::buildTestScene(scene);
  for (int i = 0; i < 10; ++i) {
    auto& b = ts.field->addChild("Extra_" + std::to_string(i));
    b.setLocalPosition(-0.4f + 0.5f * float(i), 5.5f);
    b.addComponent<engine::RigidBody>(engine::BodyKind::Kinematic);
    auto& d = b.addComponent<engine::Drawable>(0.45f, 0.45f);
    d.picture = ts.blocks[6]->getComponent<engine::Drawable>()->picture;
    d.text = "兵" + std::to_string(i);
    d.textStyle.face = engine::FontFace::Kai;
    d.textHeight = 0.2f;
  }
}

enum class Load { Still, Drag, CounterChanges };

void runFrames(benchmark::State& state, engine::HeadlessRenderer::Options options, Load load) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::HeadlessRenderer renderer(options);
  if (state.range(0) == 0) renderer.setDamageTracking(false);
  engine::Scene scene;
  auto& input = scene.addSystem<engine::InputRouter>(scene);
  auto& render = scene.addSystem<engine::RenderSystem>(scene, renderer);
  buildTwentyBlocks(scene);
  engine::Drawable* counter = scene.find("Counter")->getComponent<engine::Drawable>();
  for (int i = 0; i < 30; ++i) scene.frame(1.0 / 60);  // warm-up: textures painted and cached
  engine::RenderStats before = renderer.stats();
  int n = 0;
  double cpu = 0;
  for (auto _ : state) {
    if (load == Load::CounterChanges) counter->text = "步数 " + std::to_string(n);  // a new text each frame
    if (load == Load::Drag) {
      // A finger holding the soldier at (1, 1) and sliding it down into the free cell (1, 0) and
      // back, again and again: the block moves every frame.
      float y = 1160 + 100 * (1 - std::cos(float(n % 120) * 3.14159265f / 60));
      if (n % 120 == 0) input.pointerDown(0, 440, 1160);
      input.pointerMove(0, 440, y);
      if (n % 120 == 119) input.pointerUp(0, 440, y);
    }
    double c0 = cpuSeconds();
    scene.frame(1.0 / 60);
    cpu += cpuSeconds() - c0;
    ++n;
  }
  engine::RenderStats after = renderer.stats();
  state.counters["cpu_ms_per_frame"] = cpu * 1000 / n;
  state.counters["text_builds_per_frame"] = double(after.textBuilds - before.textBuilds) / n;
  state.counters["picture_builds_per_frame"] = double(after.pictureBuilds - before.pictureBuilds) / n;
  state.counters["draw_calls_per_frame"] = double(after.drawCalls - before.drawCalls) / n;
  state.counters["kept_frames"] = double(after.skippedFrames - before.skippedFrames) / n;
  state.counters["partial_frames"] = double(after.partialFrames - before.partialFrames) / n;
  (void)render;
}

void BM_HeadlessFrame20Blocks(benchmark::State& state) { runFrames(state, {}, Load::Still); }
void BM_HeadlessFrame20BlocksWithDrag(benchmark::State& state) { runFrames(state, {}, Load::Drag); }
// For comparison: the move counter shows a new text every frame (one text build a frame).
void BM_HeadlessFrame20BlocksNewTextEachFrame(benchmark::State& state) {
  runFrames(state, {}, Load::CounterChanges);
}
// A scaled output (540 × 960) takes the SDL renderer's scaling path instead of direct blits.
void BM_HeadlessFrame20BlocksHalfOutput(benchmark::State& state) {
  runFrames(state, engine::HeadlessRenderer::Options{1080, 1920, 540, 960}, Load::Still);
}

// Argument: 1 redraws only what changed (the default), 0 redraws the whole canvas every frame.
BENCHMARK(BM_HeadlessFrame20Blocks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessFrame20BlocksWithDrag)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessFrame20BlocksNewTextEachFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessFrame20BlocksHalfOutput)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
