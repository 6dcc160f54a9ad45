// Scrolling a 10,000-row recycling list at 60 frames a second: time per frame and heap
// allocations per frame after warm-up. Each row is a picture and three texts, as a leaderboard
// row is. The list coasts at 3,000 units a second (about half a row a frame), turning at the ends.
//   BM_ScrollFrame          the whole frame of the scene without drawing (input, scroll, rows)
//   BM_ScrollFrameDrawn     the same frame drawn by the headless renderer at 540 × 960
//   BM_StillFrameDrawn      the list drawn without scrolling (the renderer's own floor)
//   BM_ShortScrollFrameDrawn  drawn, scrolling to and fro over the first 60 rows only: every text
//                           has been seen, so nothing is allocated (rows with new texts are)
#include <benchmark/benchmark.h>

#include <string>

#include "bench/common/alloc_counter.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_router.hpp"
#include "engine/kit/recycling_list.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"

namespace {

using namespace engine;

struct ListScene {
  Scene scene;
  InputRouter& input = scene.addSystem<InputRouter>(scene);
  ScrollRect* scroll = nullptr;
  RecyclingList* list = nullptr;

  explicit ListScene(Renderer* renderer) {
    if (renderer) scene.addSystem<RenderSystem>(scene, *renderer);
    GameObject& root = scene.createObject("Canvas");
    root.addComponent<Canvas>();
    GameObject& view = root.addChild("List");
    view.addComponent<RectTransform>().setFixed({0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 1600});
    view.addComponent<UiImage>(Color{0, 0, 0, 90});
    view.addComponent<RectMask>();
    GameObject& content = view.addChild("Content");
    content.addComponent<RectTransform>();
    scroll = &view.addComponent<ScrollRect>();
    scroll->content = content.getComponent<RectTransform>();
    scroll->decelerationRate = 1;  // coast at a steady speed
    list = &view.addComponent<RecyclingList>();
    auto face = Picture::make([](Painter&, int, int) {}, true);
    list->AddTemplate("row", Template{"Row", [face](GameObject& row) {
                                        row.addComponent<RectTransform>().sizeDelta = {0, 96};
                                        row.addComponent<UiImage>(Color::rgb(0x2f5d62), face);
                                        for (const char* n : {"Rank", "Name", "Score"}) {
                                          GameObject& t = row.addChild(n);
                                          t.addComponent<RectTransform>().stretch();
                                          t.addComponent<UiText>("", 38);
                                        }
                                      }},
                      8);
    list->Initialize(10000, [](RecyclingList& l, int i) -> RecyclingListRow* {
      RecyclingListRow* row = l.CreateRow("row");
      GameObject& o = row->gameObject();
      o.child(0).getComponent<UiText>()->text = std::to_string(i + 1);
      o.child(1).getComponent<UiText>()->text = "玩家" + std::to_string(1000 + i);
      o.child(2).getComponent<UiText>()->text = std::to_string(2934 - i % 2934);
      return row;
    });
  }

  bool still = false;
  float turnAt = 0;  // > 0: turn at this offset instead of at the end

  void frame() {
    if (still) {
      scene.frame(1.0 / 60);
      return;
    }
    // Turn at the ends, so the list keeps scrolling for as long as the benchmark runs.
    const float y = scroll->content->anchoredPosition().y;
    const float end = turnAt > 0 ? turnAt : list->ContentHeight() - list->ViewportSize();
    float v = scroll->velocity().y;
    if (v == 0 || y >= end - 100) v = -3000;
    if (y <= 100) v = 3000;
    scroll->setVelocity({0, v});
    scene.frame(1.0 / 60);
  }
};

void run(benchmark::State& state, Renderer* renderer, bool still = false, float turnAt = 0) {
  ListScene s(renderer);
  s.still = still;
  s.turnAt = turnAt;
  for (int i = 0; i < 240; ++i) s.frame();  // warm-up: the pools and caches fill
  const long long before = bench::allocationCount();
  const std::size_t rowsBefore = s.list->createdRows();
  for (auto _ : state) s.frame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(bench::allocationCount() - before) / double(state.iterations()));
  state.counters["rows_made"] = double(s.list->createdRows());
  state.counters["rows_made_in_run"] = double(s.list->createdRows() - rowsBefore);
  state.counters["rows_on_view"] = double(s.list->VisibleCount());
}

void BM_ScrollFrame(benchmark::State& state) { run(state, nullptr); }
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_ScrollFrameDrawn(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  HeadlessRenderer renderer(HeadlessRenderer::Options{1080, 1920, 540, 960});
  run(state, &renderer);
}
BENCHMARK(BM_ScrollFrameDrawn)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The drawing floor: the same list drawn without scrolling.
void BM_StillFrameDrawn(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  HeadlessRenderer renderer(HeadlessRenderer::Options{1080, 1920, 540, 960});
  run(state, &renderer, true);
}
BENCHMARK(BM_StillFrameDrawn)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Scrolling over rows whose texts are all in the text cache: offsets up to 4,600, about 60 rows.
void BM_ShortScrollFrameDrawn(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  HeadlessRenderer renderer(HeadlessRenderer::Options{1080, 1920, 540, 960});
  run(state, &renderer, false, 4600);
}
BENCHMARK(BM_ShortScrollFrameDrawn)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
