// CPU to open each dialog of the UI controller over the play screen, headless at the canvas's
// full 1080 × 1920 (what the program draws): the opening call alone; the call with the frame that
// first draws the dialog; a frame of its 0.2 s opening animation; and the first opening in a game
// that has not drawn that dialog yet. BM_PlayScreenFrame is a frame of the play screen alone with
// nothing changing (the headless canvas keeps an unchanged frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_PlayScreenFullRedraw)->Unit(benchmark::kMicrosecond);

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
    d.open(g->ui());
    g->clock->frames(1);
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

void allDialogs(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < dialogs().size(); ++i) b->Arg(int(i));
  b->Unit(benchmark::kMicrosecond);
}
// Each iteration also closes the dialog untimed (about 0.5 ms), so the counts are fixed.
BENCHMARK(BM_OpenDialog)->Apply(allDialogs)->Iterations(2000);
BENCHMARK(BM_OpenDialogAndRunItsFirstFrameUndrawn)->Apply(allDialogs)->Iterations(2000);
BENCHMARK(BM_OpenDialogAndDrawItsFirstFrame)->Apply(allDialogs)->Iterations(500);
BENCHMARK(BM_OpeningAnimationFrame)->Apply(allDialogs)->Iterations(100);
BENCHMARK(BM_FirstOpenInAFreshScene)->Apply(allDialogs)->Iterations(10);

}  // namespace
