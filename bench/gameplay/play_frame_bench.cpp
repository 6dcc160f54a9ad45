// CPU per frame of the play screen while a block is dragged: the frame's input, physics step,
// block velocity, tasks and drawing, headless. One iteration is one 1/60 s frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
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
#include "game/levels/level_text.hpp"
#include "game/scene/play_screen.hpp"
#include "game/ui/game_manager.hpp"

namespace {

using namespace klotski;

struct Screen {
  explicit Screen(bool draw) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::setStderrEnabled(false);
    GameModeInfor pack;
    pack.idGameMode = GAME_MODE_ID::CLASSIC;
    pack.nameGameMode = "GameMode_CLASSIC";
    // The classic opening with the two bottom-middle cells free: the soldier at (0, 0) can slide.
    pack.datas.push_back(writeLevelText(levelDataOfBoard("HAAIHAAIJBBKJNOKP@@Q", "横刀立马", 81)));
    gm = std::make_unique<GameManager>(store, std::vector<GameModeInfor>{pack}, false);
    scene = std::make_unique<engine::Scene>();
    clock = std::make_unique<engine::testing::VirtualClock>(*scene);
    input = &scene->addSystem<engine::InputRouter>(*scene);
    if (draw) {
      renderer = std::make_unique<engine::HeadlessRenderer>();
      scene->addSystem<engine::RenderSystem>(*scene, *renderer);
    }
    screen = &buildPlayScreen(*scene, *gm, store);
    openLevel(*screen, GAME_MODE_ID::CLASSIC, 1);
    clock->advance(3.0);
    point(0.5f, 0.5f, true);  // hold the soldier at (0, 0)
    clock->frames(1);
  }
  ~Screen() { scene.reset(); }
  void point(float x, float y, bool down = false) {
    float sx, sy;
    screen->toScreen(x, y, sx, sy);
    if (down) input->pointerDown(0, sx, sy);
    else input->pointerMove(0, sx, sy);
  }
  engine::MemorySettingsStore store;
  std::unique_ptr<engine::HeadlessRenderer> renderer;
  std::unique_ptr<GameManager> gm;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<engine::testing::VirtualClock> clock;
  engine::InputRouter* input = nullptr;
  PlayScreen* screen = nullptr;
};

void runDrag(benchmark::State& state, bool draw) {
  Screen s(draw);
  // The finger sweeps the soldier at (0, 0) across the free cells and back, 1.5 cells a second.
  int f = 0;
  for (auto _ : state) {
    float phase = float(f++ % 120) / 60.0f;
    float x = 0.5f + (phase < 1 ? phase : 2 - phase) * 1.5f;
    s.point(x, 0.5f);
    s.clock->frames(1);
  }
  state.counters["blockX"] = s.screen->playing->blockObjsInGame[8]->gameObject().localPosition().x;
}

void BM_PlayScreenDragFrame(benchmark::State& state) { runDrag(state, true); }
void BM_PlayScreenDragFrameNoDrawing(benchmark::State& state) { runDrag(state, false); }

BENCHMARK(BM_PlayScreenDragFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayScreenDragFrameNoDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
