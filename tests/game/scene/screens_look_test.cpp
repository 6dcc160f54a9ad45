// The pack list drawn headless with the game's own packs, in both languages: every text on view is measured by the
// renderer against its box, and every box lies inside the plate it is drawn on, so a longer
// figure (a four-digit star requirement) shows up as a text cut off or over the plate's rim.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/kit/localization.hpp"
#include "engine/kit/screen_manager.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/level_screen.hpp"
#include "game/ui/screens/pack_screen.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

void visibleTexts(engine::GameObject& o, std::vector<engine::UiText*>& out) {
  if (!o.activeSelf()) return;
  if (auto* t = o.getComponent<engine::UiText>(); t && !t->text.empty()) out.push_back(t);
  for (const auto& c : o.children()) visibleTexts(*c, out);
}

// The canvas span a one-line text takes in its box, by its alignment.
void drawnSpan(engine::HeadlessRenderer& renderer, const engine::UiText& t, float& left, float& right, float& height) {
  const engine::RectF box = t.gameObject().getComponent<engine::RectTransform>()->canvasRect();
  const engine::TextSize size = renderer.measureText(t.style(1.0f), t.text, 0);
  left = box.x;
  if (t.align == engine::TextAlign::Center) left += (box.w - float(size.width)) / 2;
  if (t.align == engine::TextAlign::Right) left += box.w - float(size.width);
  right = left + float(size.width);
  height = float(size.height);
}

TEST(ScreensLook, EveryPackEntryTextFitsItsBoxInsideTheBadgeOrProgressPlate) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 270, 480}};
  // No packs given: the game's own, whose last one needs 1095 stars.
  testing::PlayFixture fx({}, {}, nullptr, &renderer, [](GameSceneOptions& o) { o.packs.clear(); });
  GameScreens& s = *fx.game->screens;
  const auto& packs = fx.gm->gameModeInfors;
  ASSERT_GE(packs.size(), 2u);
  // The plate's rounded rim: a text kept this far inside the plate's edges reads clear of it.
  const float rim = 12;
  for (const char* language : {"zh", "en"}) {
    ASSERT_TRUE(fx.scene->system<engine::Localization>()->loadLanguage(language)) << language;
    s.screens->Show("main", false, true);
    s.screens->Show("packs", false, true);  // every showing sets the entries up again
    fx.clock->advance(0.5);
    for (std::size_t i = 0; i < packs.size(); ++i) {
      auto* entry = static_cast<PackListItem*>(s.packs->expandableListHandler->item(i));
      ASSERT_NE(entry, nullptr);
      for (engine::GameObject* plate : {entry->locked, entry->showLevel}) {
        if (!plate->activeSelf()) continue;
        const engine::RectF p = plate->getComponent<engine::RectTransform>()->canvasRect();
        std::vector<engine::UiText*> texts;
        visibleTexts(*plate, texts);
        ASSERT_FALSE(texts.empty()) << packs[i].nameGameMode;
        for (engine::UiText* t : texts) {
          const engine::RectF box = t->gameObject().getComponent<engine::RectTransform>()->canvasRect();
          const engine::TextSize size = renderer.measureText(t->style(1.0f), t->text, 0);
          const std::string where =
              std::string(language) + " " + packs[i].nameGameMode + ": '" + t->text + "' in " + t->gameObject().path();
          EXPECT_LE(size.width, int(box.w) + 1) << where;
          EXPECT_LE(size.height, int(box.h) + 1) << where;
          // Where the text is drawn in its box (left, centre or right).
          float left = box.x;
          if (t->align == engine::TextAlign::Center) left += (box.w - float(size.width)) / 2;
          if (t->align == engine::TextAlign::Right) left += box.w - float(size.width);
          EXPECT_GE(left, p.x + rim) << where;
          EXPECT_LE(left + float(size.width), p.x + p.w - rim) << where;
        }
      }
    }
  }
  // The last pack is closed on a first run: its badge and requirement were measured.
  EXPECT_TRUE(static_cast<PackListItem*>(s.packs->expandableListHandler->item(packs.size() - 1))->locked->activeSelf());
}

// The header of the pack list and of every pack's level pages: the title, in either language,
// stands between the back control and the star count, clear of both ("Choose a Level" ran under
// the star count).
TEST(ScreensLook, HeaderTitlesStandBetweenTheBackControlAndTheStarCount) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 270, 480}};
  testing::PlayFixture fx({}, {}, nullptr, &renderer, [](GameSceneOptions& o) { o.packs.clear(); });
  GameScreens& s = *fx.game->screens;
  const float gap = 8;
  auto check = [&](engine::Button& back, engine::UiText& title, engine::UiText& stars, const std::string& where) {
    const engine::RectF b = back.gameObject().getComponent<engine::RectTransform>()->canvasRect();
    const engine::RectF plate = stars.gameObject().parent()->getComponent<engine::RectTransform>()->canvasRect();
    const engine::RectF box = title.gameObject().getComponent<engine::RectTransform>()->canvasRect();
    float left, right, height;
    drawnSpan(renderer, title, left, right, height);
    EXPECT_GE(left, b.x + b.w + gap) << where << ": '" << title.text << "'";
    EXPECT_LE(right, plate.x - gap) << where << ": '" << title.text << "'";
    EXPECT_LE(height, box.h + 1) << where << ": '" << title.text << "'";
  };
  for (const char* language : {"zh", "en"}) {
    ASSERT_TRUE(fx.scene->system<engine::Localization>()->loadLanguage(language)) << language;
    s.screens->Show("packs", false, true);
    fx.clock->advance(0.1);
    engine::GameObject& packScreen = s.packs->gameObject();
    check(*s.packBackButton, *packScreen.findChild("Title")->getComponentInChildren<engine::UiText>(),
          *s.packs->starAllModeText, std::string(language) + " pack list");
    for (const GameModeInfor& pack : fx.gm->gameModeInfors) {
      LevelCatalogue::GAME_MODE = pack.nameGameMode;
      fx.gm->SelectedGameMode(pack.idGameMode);
      s.screens->Show("levels", false, true);
      fx.clock->advance(0.1);
      check(*s.levelBackButton, *s.levels->title, *s.levels->starInGameMode,
            std::string(language) + " " + pack.nameGameMode);
    }
  }
}

// The labels of the main screen's controls and of the tool-use dialog's video button, in either
// language, stand clear of their buttons' rounded edges and of the video mark beside the label
// ("How to play" filled its control to the edges; "Watch video" ran into the mark).
TEST(ScreensLook, ControlLabelsStandClearOfTheirEdgesAndMarks) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 270, 480}};
  testing::PlayFixture fx({}, {}, nullptr, &renderer, [](GameSceneOptions& o) { o.packs.clear(); });
  GameScreens& s = *fx.game->screens;
  UiPanels& ui = *fx.game->ui;
  const float edge = 24;  // the rounded rim and the shade of a wooden control
  auto check = [&](engine::Button& button, const std::string& where) {
    const engine::RectF b = button.gameObject().getComponent<engine::RectTransform>()->canvasRect();
    engine::UiText* label = button.gameObject().getComponentInChildren<engine::UiText>();
    ASSERT_NE(label, nullptr) << where;
    float left, right, height;
    drawnSpan(renderer, *label, left, right, height);
    EXPECT_GE(left, b.x + edge) << where << ": '" << label->text << "'";
    EXPECT_LE(right, b.x + b.w - edge) << where << ": '" << label->text << "'";
    if (engine::GameObject* mark = button.gameObject().findChild("VideoMark")) {
      const engine::RectF m = mark->getComponent<engine::RectTransform>()->canvasRect();
      EXPECT_GE(left, m.x + m.w + 8) << where << ": '" << label->text << "' runs into the mark";
    }
  };
  for (const char* language : {"zh", "en"}) {
    ASSERT_TRUE(fx.scene->system<engine::Localization>()->loadLanguage(language)) << language;
    s.screens->Show("main", false, true);
    ui.toolUse->SetToolReason(ToolUseQueryScript::USE_UNLOCK, nullptr, "比翼横空");
    ui.toolUse->Show();
    fx.clock->advance(0.5);
    const std::string l = language;
    for (engine::Button* b : {s.startButton, s.continueButton, s.leaderboardButton, s.settingsButton, s.introButton})
      check(*b, l + " " + b->gameObject().name());
    check(*ui.toolVideo, l + " video button");
    ui.toolUse->Hide();
  }
}

}  // namespace
}  // namespace klotski
