// The pack list drawn headless with the game's own packs, in both languages: every text on view is measured by the
// renderer against its box, and every box lies inside the plate it is drawn on, so a longer
// figure (a four-digit star requirement) shows up as a text cut off or over the plate's rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "engine/kit/localization.hpp"
#include "engine/kit/screen_manager.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/compliance_panels.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/settings_scene.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/level_screen.hpp"
#include "game/ui/screens/pack_screen.hpp"
#include "game/ui/popup_pause.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "tests/game/scene/play_fixture.hpp"
#include "tests/game/scene/visible_texts.hpp"

namespace klotski {
namespace {

using testing::visibleTexts;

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

// What a screen shows of an element: its rectangle clipped by the masked views above it.
void shownRects(const engine::GameObject& o, engine::RectF clip, std::vector<std::pair<const engine::GameObject*, engine::RectF>>& out) {
  if (!o.activeSelf()) return;
  if (const auto* rt = o.getComponent<engine::RectTransform>()) {
    const engine::RectF r = rt->canvasRect();
    const float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
    const float x1 = std::min(r.x + r.w, clip.x + clip.w), y1 = std::min(r.y + r.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return;  // out of view
    const engine::RectF shown{x0, y0, x1 - x0, y1 - y0};
    if (const auto* g = o.getComponent<engine::Graphic>(); g && g->color.a > 0) out.push_back({&o, shown});  // clear ones take taps only
    if (o.getComponent<engine::RectMask>()) clip = shown;
  }
  for (const auto& c : o.children()) shownRects(*c, clip, out);
}

// The pack list and the level pages keep what they show inside the backdrop's gilt frame, whose
// inner line lies 4 % of the screen's width inside its edges (the header's controls, the pack
// entries and the level cards crossed it; the page number lay on its bottom lines).
TEST(ScreensLook, ThePackListAndTheLevelPagesStayInsideTheFrame) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 270, 480}};
  testing::PlayFixture fx({}, {}, nullptr, &renderer, [](GameSceneOptions& o) { o.packs.clear(); });
  GameScreens& s = *fx.game->screens;
  for (const char* language : {"zh", "en"}) {
    ASSERT_TRUE(fx.scene->system<engine::Localization>()->loadLanguage(language)) << language;
    const GameModeInfor& pack = fx.gm->gameModeInfors.front();
    LevelCatalogue::GAME_MODE = pack.nameGameMode;
    fx.gm->SelectedGameMode(pack.idGameMode);
    for (const char* id : {"packs", "levels"}) {
      s.screens->Show(id, false, true);
      fx.clock->advance(0.5);
      engine::GameObject& screen = std::string(id) == "packs" ? s.packs->gameObject() : s.levels->gameObject();
      const engine::RectF area = screen.getComponent<engine::RectTransform>()->canvasRect();
      const float line = 0.04f * area.w, gap = 8;
      std::vector<std::pair<const engine::GameObject*, engine::RectF>> shown;
      for (const auto& c : screen.children()) shownRects(*c, area, shown);
      ASSERT_GT(shown.size(), 10u) << id;
      for (const auto& [o, r] : shown) {
        const std::string where = std::string(language) + " " + id + ": " + o->path();
        EXPECT_GE(r.x, area.x + line + gap) << where;
        EXPECT_LE(r.x + r.w, area.x + area.w - line - gap) << where;
        EXPECT_GE(r.y, area.y + line + gap) << where;
      }
    }
  }
}

// The labels of the controls, in either language, stand clear of their buttons' rounded edges
// and of the video mark beside the label, and the controls of one row show their labels at one
// size ("How to play", "Pause", "Replay", "下一关" filled their controls to the edges; "Watch
// video" ran into the mark; a row set its longer words smaller than the others).
TEST(ScreensLook, ControlLabelsStandClearOfTheirEdgesAndMarksAndARowSharesOneSize) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 270, 480}};
  testing::PlayFixture fx({testing::boardLevel(testing::kOpenBoard, 10)}, {}, nullptr, &renderer);
  GameScreens& s = *fx.game->screens;
  UiPanels& ui = *fx.game->ui;
  PlayScreen& play = *fx.screen;
  CompliancePanels& c = *fx.game->compliance;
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
  auto row = [&](const std::vector<engine::Button*>& buttons, const std::string& where) {
    ASSERT_FALSE(buttons.empty()) << where;
    for (engine::Button* b : buttons) {
      ASSERT_NE(b, nullptr) << where;
      check(*b, where + " " + b->gameObject().name());
    }
    const float size = buttons.front()->gameObject().getComponentInChildren<engine::UiText>()->fontSize;
    for (engine::Button* b : buttons)
      EXPECT_EQ(b->gameObject().getComponentInChildren<engine::UiText>()->fontSize, size)
          << where << " " << b->gameObject().name();
  };
  fx.openAndSettle();
  for (const char* language : {"zh", "en"}) {
    ASSERT_TRUE(fx.scene->system<engine::Localization>()->loadLanguage(language)) << language;
    const std::string l = language;
    s.screens->Show("main", false, true);
    ui.toolUse->SetToolReason(ToolUseQueryScript::USE_UNLOCK, nullptr, "比翼横空");
    ui.toolUse->Show();
    c.privacy->Show();
    fx.clock->advance(0.5);
    for (engine::Button* b : {s.startButton, s.continueButton}) check(*b, l + " " + b->gameObject().name());
    row({s.settingsButton, s.introButton}, l + " main screen");
    check(*ui.toolVideo, l + " video button");
    row({c.showAgreement, c.showPolicy}, l + " privacy texts");
    row({c.refuse, c.agree}, l + " privacy answer");
    ui.toolUse->Hide();
    c.privacy->Hide();
    s.screens->Show("game", false, true);
    fx.clock->advance(3);  // the level has started again (which closes the play screen's popups)
    play.popups->Show(PopupPause::kId);
    fx.clock->advance(0.5);
    ASSERT_TRUE(play.popupPause->IsShowing()) << l;
    row(play.controls, l + " play controls");
    row({play.pauseLevelListButton, fx.game->sound->pauseSettingsButton, play.resumeButton}, l + " pause popup");
    play.popups->Hide(PopupPause::kId);
    fx.gm->move = 3;
    fx.field().WinGame();
    fx.clock->advance(3);
    row({play.levelListButton, play.backButton, play.nextButton}, l + " result popup");
    fx.openAndSettle();
  }
}

// The play screen's figures keep inside their boxes however long they grow (a best of three digits
// over a goal of three: "188/116"), so neighbours never run into each other.
TEST(ScreensLook, ThePlayScreensFiguresKeepInsideTheirBoxes) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 270, 480}};
  testing::PlayFixture fx({testing::boardLevel(testing::kOpenBoard, 10)}, {}, nullptr, &renderer);
  fx.openAndSettle();
  GameManager& gm = *fx.gm;
  const std::vector<std::pair<engine::UiText*, const char*>> figures{
      {gm.levelText, "120"}, {gm.moveText, "1888"}, {gm.bestMoveText, "188/116"}};
  for (const auto& [text, figure] : figures) {
    ASSERT_NE(text, nullptr);
    text->text = figure;
    fx.clock->frames(2);
    const engine::RectF box = text->gameObject().getComponent<engine::RectTransform>()->canvasRect();
    engine::TextStyle style = text->style(1.0f);
    if (text->shrinkToFit) style.size = std::max(1, style.size / 2);  // the most it may shrink
    EXPECT_LE(renderer.measureText(style, figure, 0).width, int(box.w) + 1) << figure << " in " << text->gameObject().path();
  }
}

// While a hint plays, its step count stands between the previous and the next controls, clear
// of both, and their labels clear of their ends, in either language ("11/22" touched both).
TEST(ScreensLook, TheHintStepCountStandsClearOfThePreviousAndNextControls) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 270, 480}};
  testing::PlayFixture fx({testing::boardLevel(testing::kOpenBoard, 10)}, {}, nullptr, &renderer);
  PlayScreen& play = *fx.screen;
  const float gap = 16, edge = 24;
  for (const char* language : {"zh", "en"}) {
    ASSERT_TRUE(fx.scene->system<engine::Localization>()->loadLanguage(language)) << language;
    fx.openAndSettle();
    fx.field().HintGame();
    fx.clock->advance(1);
    ASSERT_TRUE(play.hintPanel->activeInHierarchy()) << language;
    const engine::RectF prev = play.previousHintButton->gameObject().getComponent<engine::RectTransform>()->canvasRect();
    const engine::RectF next = play.nextHintButton->gameObject().getComponent<engine::RectTransform>()->canvasRect();
    const engine::RectF panel = play.hintPanel->getComponent<engine::RectTransform>()->canvasRect();
    for (const engine::RectF& b : {prev, next}) {
      EXPECT_GE(b.x, panel.x + gap) << language;
      EXPECT_LE(b.x + b.w, panel.x + panel.w - gap) << language;
    }
    for (engine::Button* b : {play.previousHintButton, play.nextHintButton}) {
      const engine::RectF r = b->gameObject().getComponent<engine::RectTransform>()->canvasRect();
      engine::UiText* label = b->gameObject().getComponentInChildren<engine::UiText>();
      float left, right, height;
      drawnSpan(renderer, *label, left, right, height);
      EXPECT_GE(left, r.x + edge) << language << " '" << label->text << "'";
      EXPECT_LE(right, r.x + r.w - edge) << language << " '" << label->text << "'";
    }
    // The count as the level's hint shows it, and the widest counts of two digits.
    const std::vector<std::string> counts{play.hintStepText->text, "11/22", "88/88"};
    for (const std::string& count : counts) {
      ASSERT_FALSE(count.empty());
      play.hintStepText->text = count;
      float left, right, height;
      drawnSpan(renderer, *play.hintStepText, left, right, height);
      EXPECT_GE(left, prev.x + prev.w + gap) << language << " '" << count << "' touches the previous control";
      EXPECT_LE(right, next.x - gap) << language << " '" << count << "' touches the next control";
    }
    fx.field().FinishHintGame();
    fx.clock->advance(1);
  }
}

}  // namespace
}  // namespace klotski
