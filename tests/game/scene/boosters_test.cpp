// The booster controls on the real play screen: hint credits and their badge, undo, replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/ui_text.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/popup_win.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kOpenBoard;
using testing::near;
using testing::PlayFixture;

bool tap(PlayFixture& fx, engine::Button* b) {
  bool ran = tapControl(*b);
  fx.clock->advance(0.3);
  return ran;
}

engine::Button* control(PlayFixture& fx, std::size_t i) { return fx.screen->controls[i]; }

TEST(BoosterCredits, FirstRunBadgeAndTestModeCredits) {
  struct Case {
    bool testMode;
    const char* badge;
    int stored;
  };
  for (const Case c : {Case{false, "AD", 0}, Case{true, "300", 300}}) {
    PlayFixture fx({boardLevel(kOpenBoard, 10)}, PlayScreenOptions{.testMode = c.testMode});
    EXPECT_EQ(fx.screen->hintBadge->text, c.badge) << c.testMode;
    EXPECT_EQ(fx.store.getInt(BoosterManager::kHintKey, -1), c.stored) << c.testMode;
  }
  // Credits earned before are kept, test mode or not.
  PlayFixture fx({boardLevel(kOpenBoard, 10)}, PlayScreenOptions{.testMode = true},
                 [](engine::SettingsStore& s) { s.setInt(BoosterManager::kHintKey, 4); });
  EXPECT_EQ(fx.screen->hintBadge->text, "4");
}

TEST(BoosterCredits, AHintSpendsOneStoredAtOnceAndWithNoneLeftTheToolUseDialogPaysForOne) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)}, {},
                 [](engine::SettingsStore& s) { s.setInt(BoosterManager::kHintKey, 2); });
  ToolUseQueryScript& dialog = *fx.game->ui->toolUse;
  fx.openAndSettle();
  EXPECT_EQ(fx.screen->hintBadge->text, "2");
  ASSERT_TRUE(tap(fx, control(fx, PlayingManager::kHintControl)));
  EXPECT_TRUE(fx.field().isHint);
  EXPECT_EQ(fx.store.getInt(BoosterManager::kHintKey, -1), 1);
  EXPECT_EQ(fx.screen->hintBadge->text, "1");
  // While it plays, the hint control is disabled: no second credit goes.
  EXPECT_FALSE(tap(fx, control(fx, PlayingManager::kHintControl)));
  fx.field().FinishHintGame();
  ASSERT_TRUE(tap(fx, control(fx, PlayingManager::kHintControl)));
  fx.field().FinishHintGame();
  EXPECT_EQ(fx.screen->hintBadge->text, "AD");
  EXPECT_FALSE(dialog.IsShowing());
  // None left: the tool-use dialog for the hint, no playback, nothing spent.
  ASSERT_TRUE(tap(fx, control(fx, PlayingManager::kHintControl)));
  EXPECT_TRUE(dialog.IsShowing());
  EXPECT_EQ(dialog.toolVideoTag, "USE_HINT");
  EXPECT_FALSE(fx.field().isHint);
  EXPECT_EQ(fx.store.getInt(BoosterManager::kHintKey, -1), 0);
  // The video's reward starts the hint without a credit.
  fx.game->rewardedAds->OnRewardedAdRewardedEvent.invoke("USE_HINT");
  EXPECT_TRUE(fx.field().isHint);
  EXPECT_FALSE(dialog.IsShowing());
  EXPECT_EQ(fx.store.getInt(BoosterManager::kHintKey, -1), 0);
  fx.field().FinishHintGame();
  // A credit from the ad offer raises the badge.
  fx.screen->boosters->AddHint(1);
  EXPECT_EQ(fx.screen->hintBadge->text, "1");
}

TEST(BoosterUndo, ThreeUndosAfterTwoMoves) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);  // P (0, 0) → (1, 0)
  fx.drag(3.5f, 4.5f, 3.5f, 3.5f);  // O (3, 4) → (3, 3)
  ASSERT_EQ(fx.gm->move, 2);
  ASSERT_TRUE(tap(fx, control(fx, PlayingManager::kUndoControl)));
  EXPECT_TRUE(near(fx.pos(2), 3, 4));
  EXPECT_TRUE(near(fx.block(2).savePosition, 3, 4));
  EXPECT_EQ(fx.gm->moveText->text, "1");
  EXPECT_TRUE(control(fx, PlayingManager::kUndoControl)->interactable());
  ASSERT_TRUE(tap(fx, control(fx, PlayingManager::kUndoControl)));
  EXPECT_TRUE(near(fx.pos(3), 0, 0));
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_FALSE(control(fx, PlayingManager::kUndoControl)->interactable());
  // The third press is refused by the disabled control; undo itself would do nothing either.
  EXPECT_FALSE(tap(fx, control(fx, PlayingManager::kUndoControl)));
  fx.field().UndoGame();
  EXPECT_EQ(fx.gm->move, 0);
  // The blocks moved back really stand there: the cell P left is free again.
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  EXPECT_TRUE(near(fx.pos(3), 1, 0));
}

TEST(BoosterUndo, IgnoredWhileABlockIsHeld) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  fx.down(3.5f, 4.5f);
  fx.clock->frames(1);
  fx.field().UndoGame();
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_TRUE(near(fx.pos(3), 1, 0));
  fx.up();
  fx.clock->frames(2);
  fx.field().UndoGame();
  EXPECT_EQ(fx.gm->move, 0);
}

TEST(BoosterReplay, AfterAWinTheWonLevelSlidesInAgainFromItsStart) {
  PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  fx.drag(0.5f, 0.5f, 0.5f, 1.5f);  // P up a row, then the main block down to the exit
  fx.drag(2.0f, 3.0f, 2.0f, -0.5f, 0.5);
  ASSERT_TRUE(fx.field().isWinGame);
  ASSERT_EQ(fx.gm->CurrentLevel->levelStage, 2);  // the win moved the pack on
  ASSERT_TRUE(fx.screen->popupWin->IsShowing());
  // The result popup's way back, once its stars are in, replays the won level.
  fx.clock->advance(2.0);
  ASSERT_TRUE(tap(fx, fx.screen->backButton));
  const double replayed = fx.scene->clock().time - 0.3;
  EXPECT_FALSE(fx.screen->popupWin->IsShowing());
  EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 1);
  EXPECT_EQ(fx.gm->moveText->text, "0");
  EXPECT_FALSE(fx.field().isWinGame);
  EXPECT_TRUE(fx.block(0).gameObject().activeSelf());
  EXPECT_TRUE(fx.field().undoActions.empty());
  // The blocks slide in from the right again; touches come back after 4 × 0.2 + 0.5 s.
  EXPECT_GT(fx.pos(3).x, 5.0f);
  EXPECT_FALSE(BoosterManager::instance->IsMoveBeginGame());
  ASSERT_TRUE(fx.clock->advanceUntil([] { return BoosterManager::instance->IsMoveBeginGame(); }, 3.0));
  EXPECT_NEAR(fx.scene->clock().time - replayed, 4 * 0.2 + 0.5, 1.0 / 60 + 1e-6);
  for (engine::Button* c : fx.screen->controls) EXPECT_TRUE(c->interactable());
  const std::vector<engine::Vec3> starts = {{1, 2, 0}, {0, 4, 0}, {3, 4, 0}, {0, 0, 0}};
  for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_TRUE(near(fx.pos(i), starts[i].x, starts[i].y)) << i;
  // And it plays: winning it again scores it again.
  fx.drag(2.0f, 3.0f, 2.0f, -0.5f, 0.5);
  EXPECT_TRUE(fx.field().isWinGame);
}

TEST(BoosterReplay, TheReplayControlPutsEveryBlockBackAtItsStartWithTheCountAtZero) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  fx.drag(0.5f, 4.5f, 0.5f, 2.5f);
  ASSERT_EQ(fx.gm->move, 2);
  ASSERT_TRUE(tap(fx, control(fx, PlayingManager::kReplayControl)));
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_FALSE(control(fx, PlayingManager::kUndoControl)->interactable());
  fx.clock->advance(4 * 0.2 + 0.5);
  EXPECT_TRUE(near(fx.pos(1), 0, 4));
  EXPECT_TRUE(near(fx.pos(3), 0, 0));
  EXPECT_TRUE(BoosterManager::instance->IsMoveBeginGame());
}

}  // namespace
}  // namespace klotski
