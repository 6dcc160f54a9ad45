// The overlay panels drawn headless: each dialog opened with its real texts (from the game's
// localisation table) and every text on view measured by the renderer against its box, so a
// longer text in the table or a smaller box shows up as a text cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/kit/localization.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/scene/settings_scene.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/alert_tips_script.hpp"
#include "game/ui/common_message_screen.hpp"
#include "game/ui/introduce_game_screen.hpp"
#include "game/ui/right_to_left_marquee_player.hpp"
#include "game/ui/shop_screen.hpp"
#include "game/ui/tip_view.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "game/ui/ui_controller.hpp"
#include "tests/game/scene/play_fixture.hpp"
#include "tests/game/scene/visible_texts.hpp"
#include "tests/support/scratch_folder.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kClassicBoard;
using testing::PlayFixture;

using testing::visibleTexts;

// The game on one level, drawn headless on the full-size canvas shown at output × (0: full size).
struct LookGame {
  explicit LookGame(int outputWidth, int outputHeight)
      : renderer((setenv("SDL_VIDEODRIVER", "offscreen", 1), setenv("SDL_AUDIODRIVER", "dummy", 1),
                  engine::HeadlessRenderer::Options{1080, 1920, outputWidth, outputHeight})),
        fx({boardLevel(kClassicBoard, 81, "横刀立马")}, {}, nullptr, &renderer) {}
  engine::HeadlessRenderer renderer;
  PlayFixture fx;
};

TEST(UiPanelsLook, EveryTextOfEveryDialogFitsItsBox) {
  LookGame game(270, 480);
  engine::HeadlessRenderer& renderer = game.renderer;
  PlayFixture& fx = game.fx;
  UiPanels& ui = *fx.game->ui;
  UIController& c = *ui.controller;
  struct Case {
    const char* name;
    std::function<void()> open;
  } cases[] = {
      {"quit", [&] {
         c.Push(UIController::kHomeScreen);
         c.OnBackKey();
       }},
      {"alert", [&] { c.ShowAlertTip("网络连接失败，请检查网络后再试一次。"); }},
      // A message of five lines (a failed login with the service's error report): the dialog grows.
      {"alert-long", [&] {
         c.ShowAlertTip("排行榜登陆失败：/Client/LoginWithAndroidDeviceID: Failed to connect to 127.0.0.1 port 9 "
                        "after 0 ms: Couldn't connect to server ConnectionError");
       }},
      {"alert-two", [&] { c.ShowAlertTipWithNo("这个名字已经有人使用了，换一个名字再试试吧？", "换一个", "取消", nullptr, nullptr); }},
      {"message", [&] { c.ShowMessage("排行榜", "成绩已经上传，继续加油！"); }},
      {"loading", [&] { c.ShowLoadingTip(); }},
      {"hint", [&] {
         ui.toolUse->SetToolReason(ToolUseQueryScript::USE_HINT, nullptr, "");
         ui.toolUse->Show();
       }},
      {"unlock", [&] {
         ui.toolUse->SetToolReason(ToolUseQueryScript::USE_UNLOCK, nullptr, "「横刀立马」");
         ui.toolUse->Show();
       }},
      {"skin", [&] {
         ui.toolUse->SetToolReason(ToolUseQueryScript::USE_SKIN, nullptr, "");
         ui.toolUse->Show();
       }},
      {"shop", [&] { ui.shop->Show(); }},
      {"introduce", [&] { ui.introduce->Show(); }},
      {"settings", [&] { c.settingScreen->Show(); }},
      {"tip", [&] { c.ShowTipAtPosition({540, 330}, {0.5f, 0}, "没有提示次数时，可以看一段视频换一次提示。", 0); }},
      {"marquee", [&] { ui.marquee->gameObject().setActive(true); }},
  };
  engine::GameObject& canvas = ui.canvas->gameObject();
  auto rectOf = [](const engine::GameObject& o) { return o.getComponent<engine::RectTransform>()->canvasRect(); };
  for (const char* language : {"zh", "en"}) {
  for (const Case& k : cases) {
    ASSERT_TRUE(fx.scene->system<engine::Localization>()->loadLanguage(language));
    const std::string where = std::string(language) + " " + k.name;
    fx.clock->advance(0.3);
    k.open();
    fx.clock->advance(0.4);  // the pop-in has ended
    std::vector<engine::UiText*> texts;
    visibleTexts(canvas, texts);
    EXPECT_GE(texts.size(), 1u) << where;
    for (engine::UiText* t : texts) {
      engine::RectF box = t->gameObject().getComponent<engine::RectTransform>()->canvasRect();
      engine::TextStyle style = t->style(1.0f);
      engine::TextSize size = renderer.measureText(style, t->text, t->wrap ? int(box.w) : 0);
      EXPECT_LE(size.width, int(box.w) + 1) << where << ": '" << t->text << "' in " << t->gameObject().path();
      EXPECT_LE(size.height, int(box.h) + 1) << where << ": '" << t->text << "' in " << t->gameObject().path();
    }
    // A message dialog keeps its message clear of the title above and the buttons below, inside
    // its panel, however many lines the message takes.
    for (engine::GameObject* d : {&c.alertTips->gameObject(), &c.commonMessageScreen->gameObject()}) {
      if (!d->activeSelf()) continue;
      engine::GameObject& panel = *d->findChild("Panel");
      const engine::RectF p = rectOf(panel), title = rectOf(*panel.findChild("Title")),
                          message = rectOf(*panel.findChild("Message"));
      EXPECT_GE(title.y, message.y + message.h + 20) << where;
      for (engine::GameObject* b : {panel.findChild("YesButton"), panel.findChild("PositiveButton")})
        if (b) {
          EXPECT_LE(rectOf(*b).y + rectOf(*b).h + 20, message.y) << where;
        }
      EXPECT_LE(title.y + title.h, p.y + p.h - 24) << where;  // inside the gilt line
    }
    // The controls of an open dialog stand above the foot of its panel's gilt line (the introduction's
    // button lay across it). The line lies 4 % of the panel's shorter side inside its edges.
    std::function<void(engine::GameObject&)> panels = [&](engine::GameObject& o) {
      if (!o.activeSelf()) return;
      if (o.name() == "Panel") {
        const engine::RectF p = rectOf(o);
        const float foot = p.y + 0.04f * std::min(p.w, p.h) + 3;
        std::function<void(engine::GameObject&)> controls = [&](engine::GameObject& c) {
          if (!c.activeSelf()) return;
          if (c.getComponent<engine::Button>()) {
            EXPECT_GE(rectOf(c).y, foot + 12) << where << ": " << c.path();
          }
          for (const auto& ch : c.children()) controls(*ch);
        };
        controls(o);
      }
      for (const auto& ch : o.children()) panels(*ch);
    };
    panels(canvas);
    // Close what is open for the next case.
    ui.marquee->gameObject().setActive(false);
    c.HideLoadingTip();
    for (engine::Popup* p : std::vector<engine::Popup*>{ui.toolUse, c.alertTips, c.commonMessageScreen, ui.shop,
                                                        ui.introduce, c.tipView, c.settingScreen})
      if (p->IsShowing()) p->Hide();
    c.screenStack.clear();
  }
  }
}

// The settings rows' controls (the sound pictures, the language control, the switches) end on one
// line at the right (the sound pictures stood 28 units short of the others).
TEST(UiPanelsLook, TheSettingsRowsControlsShareOneRightEdge) {
  LookGame game(270, 480);
  PlayFixture& fx = game.fx;
  fx.game->ui->controller->settingScreen->Show();
  fx.clock->advance(0.5);
  std::vector<float> rights;
  for (engine::GameObject* row : fx.game->sound->rows) {
    if (!row->activeSelf()) continue;
    for (const auto& c : row->children())
      if (c->getComponent<engine::Button>()) {
        const engine::RectF r = c->getComponent<engine::RectTransform>()->canvasRect();
        rights.push_back(r.x + r.w);
      }
  }
  ASSERT_GE(rights.size(), 4u);
  for (float right : rights) EXPECT_NEAR(right, rights.front(), 1.0f);
}

// The dialogs' canvas is drawn over every screen's (the main screen is on view here).
TEST(UiPanelsLook, TheQuitQuestionIsDrawnOverTheMainScreen) {
  LookGame game(540, 960);
  PlayFixture& fx = game.fx;
  UIController& c = *fx.game->ui->controller;
  fx.clock->advance(1.0);
  c.screenStack = {UIController::kHomeScreen};
  c.OnBackKey();
  fx.clock->advance(0.4);
  const test_support::ScratchFolder shots("ui_panels_look_test");
  std::string path = shots.str("quit_over_main_screen.png");
  fx.render->captureNextFrame(path);
  fx.clock->frames(1);
  ASSERT_TRUE(fx.render->lastCaptureOk());
  engine::Image img = engine::Image::loadPng(path);
  ASSERT_FALSE(img.empty());
  // Between the title and the message, on the panel's wood (0x6b3f1d).
  engine::RectF title = c.commonMessageScreen->txtTitle->gameObject().getComponent<engine::RectTransform>()->screenRect();
  engine::Color wood = img.pixel(int(title.x + 10) / 2, int(title.y + title.h + 30) / 2);
  EXPECT_NEAR(wood.r, 0x6b, 24);
  EXPECT_NEAR(wood.g, 0x3f, 24);
  EXPECT_NEAR(wood.b, 0x1d, 24);
}

// What a dialog shows is set and painted in spare frames before it first opens, so its opening
// frame sets only texts that were not known before (an alert's message, the name of the level to
// unlock) and paints nothing; texts known ahead (the quit question, the tool-use reasons) included.
TEST(UiPanelsLook, DialogsOpenWithWhatWasSetAheadOfThem) {
  LookGame game(0, 0);
  engine::HeadlessRenderer& renderer = game.renderer;
  PlayFixture& fx = game.fx;
  UiPanels& ui = *fx.game->ui;
  UIController& c = *ui.controller;
  fx.clock->advance(3.0);
  struct Case {
    const char* name;
    std::function<void()> open;
    uint64_t newTexts;
  } cases[] = {
      {"quit", [&] {
         c.Push(UIController::kHomeScreen);
         c.OnBackKey();
       }, 0},
      {"hint", [&] {
         ui.toolUse->SetToolReason(ToolUseQueryScript::USE_HINT, nullptr, "");
         ui.toolUse->Show();
       }, 0},
      {"unlock", [&] {
         ui.toolUse->SetToolReason(ToolUseQueryScript::USE_UNLOCK, nullptr, "「横刀立马」");
         ui.toolUse->Show();
       }, 1},
      {"shop", [&] { ui.shop->Show(); }, 0},
      {"introduce", [&] { ui.introduce->Show(); }, 0},
      {"alert", [&] { c.ShowAlertTip("网络连接失败，请稍后再试。"); }, 1},
  };
  for (const Case& k : cases) {
    const engine::RenderStats before = renderer.stats();
    k.open();
    fx.clock->frames(1);
    const engine::RenderStats after = renderer.stats();
    EXPECT_EQ(after.textBuilds - before.textBuilds, k.newTexts) << k.name;
    EXPECT_EQ(after.pictureBuilds - before.pictureBuilds, 0u) << k.name;
    for (engine::Popup* p : std::vector<engine::Popup*>{ui.toolUse, c.alertTips, c.commonMessageScreen, ui.shop, ui.introduce})
      if (p->IsShowing()) p->Hide();
    c.screenStack.clear();
    fx.clock->advance(0.5);
  }
}

}  // namespace
}  // namespace klotski
