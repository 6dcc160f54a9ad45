// CPU to open each dialog of the UI controller over the play screen, headless at the canvas's
// full 1080 × 1920 (what the program draws): the opening call alone; the call with the frame that
// first draws the dialog; a frame of its 0.2 s opening animation; and the first opening in a game
// that has not drawn that dialog yet. BM_PlayScreenFrame is a frame of the play screen alone with
// nothing changing (the headless canvas keeps an unchanged frame).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <tuple>
#include <utility>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/iterations.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/input/input_router.hpp"
#include "engine/kit/localization.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "game/levels/level_text.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/play_screen.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/alert_tips_script.hpp"
#include "game/ui/common_message_screen.hpp"
#include "game/ui/introduce_game_screen.hpp"
#include "game/ui/loading_tips_script.hpp"
#include "game/ui/shop_screen.hpp"
#include "game/ui/tip_view.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "game/ui/ui_controller.hpp"

namespace {

using namespace klotski;

struct Dialog {
  const char* name;
  std::function<void(UiPanels&)> open;
};

const std::vector<Dialog>& dialogs() {
  static const std::vector<Dialog> all = {
      {"alert", [](UiPanels& ui) { ui.controller->ShowAlertTip("网络连接失败，请稍后再试。"); }},
      {"alertTwoButtons",
       [](UiPanels& ui) { ui.controller->ShowAlertTipWithNo("换一个名字再试试吧？", "换一个", "取消", [] {}, [] {}); }},
      {"loading", [](UiPanels& ui) { ui.controller->ShowLoadingTip(); }},
      {"toolUseUnlock",
       [](UiPanels& ui) {
         ui.toolUse->SetToolReason(ToolUseQueryScript::USE_UNLOCK, [] {}, "「横刀立马」");
         ui.toolUse->Show();
       }},
      {"quitConfirmation",
       [](UiPanels& ui) {
         ui.controller->Push(UIController::kHomeScreen);
         ui.controller->OnBackKey();
       }},
      {"message", [](UiPanels& ui) { ui.controller->ShowMessage("排行榜", "成绩已经上传，继续加油！"); }},
      {"tip", [](UiPanels& ui) { ui.controller->ShowTipAtPosition({540, 330}, {0.5f, 0}, "看一段视频换一次提示。", 0); }},
      {"introduction", [](UiPanels& ui) { ui.introduce->Show(); }},
      {"shop", [](UiPanels& ui) { ui.shop->Show(); }},
  };
  return all;
}

struct Game {
  Game() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::setStderrEnabled(false);
    scene = std::make_unique<engine::Scene>();
    clock = std::make_unique<engine::testing::VirtualClock>(*scene);
    scene->addSystem<engine::InputRouter>(*scene);
    scene->addSystem<engine::Localization>().loadFile(std::string(KLOTSKI_SOURCE_DIR) + "/assets/i18n/zh.json");
    renderer = std::make_unique<engine::HeadlessRenderer>();
    render = &scene->addSystem<engine::RenderSystem>(*scene, *renderer);
    GameSceneOptions options;
    options.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
    GameModeInfor pack;
    pack.idGameMode = GAME_MODE_ID::CLASSIC;
    pack.nameGameMode = "GameMode_CLASSIC";
    pack.datas.push_back(writeLevelText(levelDataOfBoard("HAAIHAAIJBBKJNOKP@@Q", "横刀立马", 81)));
    options.packs = {pack};
    game = buildGameScene(*scene, store, options);
    openLevel(*game->play, GAME_MODE_ID::CLASSIC, 1);
    clock->advance(3.0);
  }
  ~Game() { scene.reset(); }
  UiPanels& ui() { return *game->ui; }
  // Closes every dialog at once (no closing animation) and lets the input gate reopen.
  void closeAll() {
    UIController& c = *ui().controller;
    c.HideLoadingTip();
    for (engine::Popup* p : std::vector<engine::Popup*>{ui().toolUse, c.alertTips, c.commonMessageScreen, ui().shop,
                                                        ui().introduce, c.tipView, c.loadingTips}) {
      float seconds = p->animationSeconds;
      p->animationSeconds = 0;
      p->Hide();
      p->animationSeconds = seconds;
    }
    c.screenStack.clear();
    // The play screen is drawn again without the dialog, so the next opening's frame differs from
    // the last one drawn (an unchanged frame is kept and would cost nothing); the other frames that
    // let the input gate reopen need no drawing.
    clock->frames(1);
    render->setEnabled(false);
    clock->advance(0.3);
    render->setEnabled(true);
  }

  engine::MemorySettingsStore store;
  std::unique_ptr<engine::HeadlessRenderer> renderer;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<engine::testing::VirtualClock> clock;
  std::unique_ptr<GameScene> game;
  engine::RenderSystem* render = nullptr;
};

void BM_PlayScreenFrame(benchmark::State& state) {
  Game g;
  for (auto _ : state) g.clock->frames(1);
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMicrosecond)->Apply(bench::iterations<>);

// A frame that redraws the whole play screen (its background colour changes), as the first frame
// of a dialog does, since its dim layer covers the whole screen.
void BM_PlayScreenFullRedraw(benchmark::State& state) {
  Game g;
  engine::Camera* camera = g.game->play->camera;
  int f = 0;
  for (auto _ : state) {
    camera->clearColor = engine::Color::rgb(0x1c2b2d + (++f & 1));
    g.clock->frames(1);
  }
}
BENCHMARK(BM_PlayScreenFullRedraw)->Unit(benchmark::kMicrosecond)->Apply(bench::iterations<>);

void BM_OpenDialog(benchmark::State& state) {
  const Dialog& d = dialogs()[std::size_t(state.range(0))];
  state.SetLabel(d.name);
  Game g;
  for (auto _ : state) {
    d.open(g.ui());
    state.PauseTiming();
    g.closeAll();
    state.ResumeTiming();
  }
}

void BM_OpenDialogAndDrawItsFirstFrame(benchmark::State& state) {
  const Dialog& d = dialogs()[std::size_t(state.range(0))];
  state.SetLabel(d.name);
  Game g;
  for (auto _ : state) {
    d.open(g.ui());
    g.clock->frames(1);
    state.PauseTiming();
    g.closeAll();
    state.ResumeTiming();
  }
}

// The opening call and its first frame (a function of its own, so `--toggle-collect` can count it).
[[gnu::noinline]] void openAndDraw(Game& g, const Dialog& d) {
  d.open(g.ui());
  g.clock->frames(1);
}

// The first opening in a running game: the play screen has been drawn (fonts open, its pictures
// painted) but this dialog never was, so its pictures are painted and its texts set for the first
// time. Each iteration builds a fresh game with its own renderer (untimed).
void BM_FirstOpenInAFreshScene(benchmark::State& state) {
  const Dialog& d = dialogs()[std::size_t(state.range(0))];
  state.SetLabel(d.name);
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<Game>();
    state.ResumeTiming();
    openAndDraw(*g, d);
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
}

// The opening call and the logic of its first frame, without drawing.
void BM_OpenDialogAndRunItsFirstFrameUndrawn(benchmark::State& state) {
  const Dialog& d = dialogs()[std::size_t(state.range(0))];
  state.SetLabel(d.name);
  Game g;
  g.render->setEnabled(false);
  for (auto _ : state) {
    d.open(g.ui());
    g.clock->frames(1);
    state.PauseTiming();
    g.closeAll();
    g.render->setEnabled(false);
    state.ResumeTiming();
  }
}

// A frame of the opening animation (the dim layer fading in under the panel), averaged over the
// animation's frames; the dialog was opened before, so its pictures and texts are painted.
void BM_OpeningAnimationFrame(benchmark::State& state) {
  const Dialog& d = dialogs()[std::size_t(state.range(0))];
  state.SetLabel(d.name);
  Game g;
  const int frames = 12;  // 0.2 s
  for (auto _ : state) {
    d.open(g.ui());
    g.clock->frames(frames);
    state.PauseTiming();
    g.closeAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * frames);  // items per second: frames per second
}

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9) * 1000;
}

constexpr int kOpeningFrames = 14;  // the 0.2 s animation and a frame after it

// The CPU time of each frame of an opening, the opening call with the first frame.
[[gnu::noinline]] std::array<double, kOpeningFrames> timedOpening(Game& g, const Dialog& d) {
  std::array<double, kOpeningFrames> ms{};
  for (int f = 0; f < kOpeningFrames; ++f) {
    const double t0 = cpuMs();
    if (f == 0) d.open(g.ui());
    g.scene->frame(engine::testing::VirtualClock::kFrame);
    ms[std::size_t(f)] = cpuMs() - t0;
  }
  return ms;
}

// Every frame of an opening, the opening call with the first: the frame's CPU time, its largest
// (max_ms, at frame max_at; 0 is the first), the first frame (first_ms) and the mean of all; the
// texts set and pictures painted in an opening, and its frames begun from a kept canvas. /0: a
// fresh game for each opening (untimed), so each is the first opening of that dialog; /1: the same
// game opening the dialog again and again (after an opening not counted), its frames shifted by a varying part of a frame (as a
// real clock's frames fall), so the animation passes through sizes it has not drawn before.
void BM_EveryFrameOfAnOpening(benchmark::State& state) {
  const Dialog& d = dialogs()[std::size_t(state.range(0))];
  const bool fresh = state.range(1) == 0;
  state.SetLabel(std::string(d.name) + (fresh ? " first" : " again"));
  std::unique_ptr<Game> g;
  double maxMs = 0, firstMs = 0, sum = 0, textBuilds = 0, pictureBuilds = 0, keptFrames = 0;
  int maxAt = 0, frames = 0, openings = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (fresh || !g) g = std::make_unique<Game>();
    if (!fresh && openings == 0) {  // the first opening, not counted
      d.open(g->ui());
      g->clock->frames(kOpeningFrames);
      g->closeAll();
    }
    const double shift = fresh ? 0.0 : double(openings % 7) / 7.0 * engine::testing::VirtualClock::kFrame;
    if (shift > 0) g->scene->frame(shift);
    state.ResumeTiming();
    const engine::RenderStats before = g->renderer->stats();
    const std::array<double, kOpeningFrames> ms = timedOpening(*g, d);
    const engine::RenderStats after = g->renderer->stats();
    textBuilds += double(after.textBuilds - before.textBuilds);
    pictureBuilds += double(after.pictureBuilds - before.pictureBuilds);
    keptFrames += double(after.keptPrefixFrames - before.keptPrefixFrames);
    for (int f = 0; f < kOpeningFrames; ++f) {
      if (f == 0) firstMs += ms[f];
      if (ms[f] > maxMs) std::tie(maxMs, maxAt) = std::pair(ms[f], f);
      sum += ms[f];
      ++frames;
    }
    ++openings;
    state.PauseTiming();
    if (fresh) g.reset();
    else g->closeAll();
    state.ResumeTiming();
  }
  state.counters["first_ms"] = firstMs / std::max(1, openings);
  state.counters["mean_ms"] = sum / std::max(1, frames);
  state.counters["max_ms"] = maxMs;
  state.counters["max_at"] = maxAt;
  // Per opening: texts set and pictures painted during it, and frames begun from the kept canvas.
  state.counters["texts_set"] = textBuilds / std::max(1, openings);
  state.counters["pictures_painted"] = pictureBuilds / std::max(1, openings);
  state.counters["kept_canvas_frames"] = keptFrames / std::max(1, openings);
}

void allDialogs(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < dialogs().size(); ++i) b->Arg(int(i));
  b->Unit(benchmark::kMicrosecond);
}
// Each iteration also closes the dialog untimed (about 0.5 ms), so the counts are fixed.
BENCHMARK(BM_OpenDialog)->Apply(allDialogs)->Apply(bench::iterations<2000>);
BENCHMARK(BM_OpenDialogAndRunItsFirstFrameUndrawn)->Apply(allDialogs)->Apply(bench::iterations<2000>);
BENCHMARK(BM_OpenDialogAndDrawItsFirstFrame)->Apply(allDialogs)->Apply(bench::iterations<500>);
BENCHMARK(BM_OpeningAnimationFrame)->Apply(allDialogs)->Apply(bench::iterations<100>);
BENCHMARK(BM_EveryFrameOfAnOpening)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(dialogs().size()) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::iterations<10>);
BENCHMARK(BM_FirstOpenInAFreshScene)->Apply(allDialogs)->Apply(bench::iterations<10>);

}  // namespace
