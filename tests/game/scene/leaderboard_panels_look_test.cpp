// The leaderboard's panels drawn headless in both languages: every text on view measured by the
// renderer against its box (a text that shrinks to fit must fit at half its size), so a longer
// text in a table or a longer name shows up as a text cut off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/headless_renderer.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/online/confirm_display_name.hpp"
#include "game/online/game_leader_board_script.hpp"
#include "game/online/leader_board_data_source_mgr.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/online/play_fab_login.hpp"
#include "game/scene/leaderboard_scene.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"
#include "tests/game/scene/play_fixture.hpp"
#include "tests/game/scene/visible_texts.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kClassicBoard;
using testing::PlayFixture;

using testing::visibleTexts;

constexpr const char* kLongest = "一二三四五六七八九十一二三四五六七八九十一二三四五";  // 25, the most

// For each language and each panel state, opens the panel on the real scene, collects the texts on
// view and measures each one with the renderer against its own box. The fixture and renderer are
// built anew per language, so no panel state carries over from one language to the next.
TEST(LeaderboardPanelsLook, EveryTextFitsItsBoxInBothLanguages) {
  // Set before the renderer is built, since SDL reads its driver choice when it initialises; the 1
  // overwrites a value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 270, 480}};
    PlayFixture fx({boardLevel(kClassicBoard, 81, "横刀立马")}, {},
                   [&](engine::SettingsStore& st) { st.setString("Language", language); }, &renderer);
    LeaderboardScene& lb = *fx.game->leaderboard;
    // Shows the login panel with the given sub-panels on; each call sets all three flags, so what
    // an earlier case left active is switched off.
    auto parts = [&](bool login, bool name, bool confirm) {
      lb.loginPanel->Show();
      lb.login->loginPanel->setActive(login);
      lb.login->inputDisplayNamePanel->setActive(name);
      lb.login->confirmDisplayNamePanel->setActive(confirm);
    };
    struct Case {
      const char* name;
      // The closures hold references to this pass's locals, so they may run only inside the same
      // language pass.
      std::function<void()> open;
    } cases[] = {
        {"login", [&] { parts(true, false, false); }},
        {"name entry", [&] { parts(false, true, false); }},
        {"the longest name typed", [&] {
           parts(false, true, false);
           lb.nameField->setText(kLongest);
         }},
        {"confirmation", [&] {
           parts(false, false, true);
           lb.confirm->setInputName(kLongest);
         }},
        {"board", [&] {
           const char* names[] = {"关羽云长", "Liu Bei 刘备", kLongest, "😀棋手Player", "张飞翼德", "赵云子龙"};
           lb.rows->ClearItem();
           // Scores fall by 400 a row, 2934 down to 934, with ids p0 to p5.
           for (int i = 0; i < 6; ++i) lb.rows->InsertSourceData(i, names[i], 2934 - 400 * i, "p" + std::to_string(i));
           // Matches the id of row 2, the one with the longest name; its score is 2934 - 800 =
           // 2134, the same figures given to SetMyRankData below.
           PlayFabAuthService::Instance().playFabId = "p2";
           lb.board->Show();
           lb.board->ShowBoardData();
           lb.board->SetMyRankData(2, kLongest, 2134);
         }},
    };
    engine::GameObject& canvas = fx.game->ui->canvas->gameObject();
    for (const Case& k : cases) {
      fx.clock->advance(0.3);
      k.open();
      fx.clock->advance(0.5);  // the pop-in has ended
      std::vector<engine::UiText*> texts;
      visibleTexts(canvas, texts);
      if (lb.rankButton) visibleTexts(lb.rankButton->gameObject(), texts);
      // Without this a panel that failed to open would leave few or no texts, and the loop below
      // would pass without checking it.
      EXPECT_GE(texts.size(), 4u) << k.name;
      for (engine::UiText* t : texts) {
        engine::RectF box = t->gameObject().getComponent<engine::RectTransform>()->canvasRect();
        engine::TextStyle style = t->style(1.0f);
        // Integer halving: 45 becomes 22, and the floor of 1 keeps a size of 1 from becoming 0.
        if (t->shrinkToFit) style.size = std::max(1, style.size / 2);  // the most it may shrink
        engine::TextSize size = renderer.measureText(style, t->text, t->wrap ? int(box.w) : 0);
        // The box is cut to whole pixels, so one pixel is allowed: a width of 300.7 accepts up to
        // 301.
        EXPECT_LE(size.width, int(box.w) + 1) << k.name << ": '" << t->text << "' in " << t->gameObject().path();
        EXPECT_LE(size.height, int(box.h) + 1) << k.name << ": '" << t->text << "' in " << t->gameObject().path();
      }
      // Both are hidden whichever the case opened, so its texts are not collected again in the
      // next case.
      lb.loginPanel->Hide();
      lb.board->Hide();
      fx.game->ui->controller->screenStack.clear();
    }
  }
}

}  // namespace
}  // namespace klotski
