// The game flow around a level on the play screen: texts, stars, the pack's progress, the result
// popup's timing and the interstitial offer.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/render/drawable.hpp"
#include "game/levels/settings_keys.hpp"
#include "game/ui/popup_ad_tips.hpp"
#include "game/ui/popup_win.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kOpenBoard;
using testing::PlayFixture;

// Wins the level on the field with the given move count, as the main block at the exit does.
void winWith(PlayFixture& fx, int moves) {
  // The count is set first because WinGame scores the level from it. No block is dragged, so the
  // board still stands at its start when the level is won.
  fx.gm->move = moves;
  fx.field().WinGame();
}

TEST(GameFlowStars, OnePerStartedTenAboveTheMinimumAtLeastOne) {
  struct Case {
    int mini, moves, stars;
  };
  // The total is the minimum divided by ten, rounded up, and each started ten above the minimum
  // takes one away. For 25 the total is 3: 35 moves are 10 over and leave 2, 36 are 11 over and
  // leave 1, and 200 stop at 1. Fewer moves than the minimum earn nothing extra: 12 against 30
  // gives 3.
  const Case cases[] = {{25, 25, 3}, {25, 30, 2}, {25, 35, 2}, {25, 36, 1}, {25, 200, 1}, {45, 45, 5},
                        {8, 8, 1},   {8, 30, 1},  {8, 7, 1},   {27, 31, 2}, {30, 12, 3}};
  for (const Case& c : cases) {
    PlayFixture fx({boardLevel(kOpenBoard, c.mini)});
    fx.openAndSettle();
    fx.gm->move = c.moves;
    EXPECT_EQ(fx.gm->CaculatorStarLevel(), c.stars) << c.mini << " " << c.moves;
  }
}

TEST(GameFlowStars, TheTwoLogLines) {
  PlayFixture fx({boardLevel(kOpenBoard, 25)});
  fx.openAndSettle();
  fx.gm->move = 36;
  // Capturing starts after the level has opened, so the lines found below come from the one
  // calculation.
  engine::LogCapture log;
  EXPECT_EQ(fx.gm->CaculatorStarLevel(), 1);
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "CaculatorStarLevel:move:36-->limitMove:25 totalStar:3"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "CaculatorStarLevel:exceeded:11-->minusStar:2 finalStar:1"));
}

TEST(GameFlowTexts, LevelNumberTitleMovesAndBest) {
  PlayFixture fx({boardLevel(kOpenBoard, 27, "一"), boardLevel(kOpenBoard, 27, "二")});
  fx.openAndSettle(2);
  EXPECT_EQ(fx.gm->levelText->text, "2");
  EXPECT_EQ(fx.gm->blockTitleText->text, "二");
  EXPECT_EQ(fx.gm->moveText->text, "0");
  // Without a stored best, the minimum is hidden too: "?" stands where 27 appears once the level
  // has a record.
  EXPECT_EQ(fx.gm->bestMoveText->text, "--/?");
  // False counts a move and true takes one back, as an undo does: 0 + 1 + 1 - 1 leaves 1.
  fx.gm->UpdateMove(false);
  fx.gm->UpdateMove(false);
  fx.gm->UpdateMove(true);
  EXPECT_EQ(fx.gm->moveText->text, "1");
  // The record is written straight to the store, without a win; starting the level again then
  // reads it into the text and sets the count back to 0.
  fx.store.setInt(moveKey(GAME_MODE_ID::CLASSIC, 2), 31);
  fx.gm->PlayGame(0);
  EXPECT_EQ(fx.gm->bestMoveText->text, "31/27");
  EXPECT_EQ(fx.gm->moveText->text, "0");
}

TEST(GameFlowWin, BestMovesOnlyImprove) {
  PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kOpenBoard, 10)});
  fx.openAndSettle(1);
  winWith(fx, 14);
  EXPECT_EQ(fx.store.getInt(moveKey(GAME_MODE_ID::CLASSIC, 1)), 14);
  // Level 1 is opened by number each time, because the win before it has moved the current level
  // on to 2.
  fx.openAndSettle(1);
  winWith(fx, 20);
  EXPECT_EQ(fx.store.getInt(moveKey(GAME_MODE_ID::CLASSIC, 1)), 14);
  // Slot 2 of the result data carries the best count, which stays at 14, not the 20 moves just
  // played.
  EXPECT_EQ(fx.gm->datasSend.getInt(2), 14);
  fx.openAndSettle(1);
  winWith(fx, 11);
  EXPECT_EQ(fx.store.getInt(moveKey(GAME_MODE_ID::CLASSIC, 1)), 11);
  // One star throughout: a minimum of 10 gives a total of 1, and the one move over would take it
  // away, but the score does not go below 1.
  EXPECT_EQ(fx.store.getInt(starKey(GAME_MODE_ID::CLASSIC, 1)), 1);
}

TEST(GameFlowProgress, CurrentLevelMovesToTheFirstUnsolvedAndNeverBack) {
  const std::string t = boardLevel(kOpenBoard, 10);
  {
    // Fresh pack: winning level 1 moves the pointer to 2; winning 1 again keeps it there.
    PlayFixture fx({t, t, t});
    fx.openAndSettle(1);
    winWith(fx, 10);
    EXPECT_EQ(fx.store.getInt(modeKey(GAME_MODE_ID::CLASSIC)), 2);
    EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 2);
    // The default is true, so this passes only if the flag was really written as false; a missing
    // entry would fail.
    EXPECT_FALSE(fx.gm->datasSend.getBool(3, true));
    fx.openAndSettle(1);
    winWith(fx, 10);
    EXPECT_EQ(fx.store.getInt(modeKey(GAME_MODE_ID::CLASSIC)), 2);
    EXPECT_EQ(fx.gm->getNextLevel()->levelStage, 2);
  }
  {
    // Levels 1 and 3 solved, 2 won with the pointer at 2: it runs past 3 and stays at 3.
    PlayFixture fx({t, t, t}, {}, [](engine::SettingsStore& s) {
      // A stored star count is what marks a level as solved, so these two entries make 1 and 3
      // solved before the game is built.
      s.setInt(starKey(GAME_MODE_ID::CLASSIC, 1), 1);
      s.setInt(starKey(GAME_MODE_ID::CLASSIC, 3), 1);
      s.setInt(modeKey(GAME_MODE_ID::CLASSIC), 2);
    });
    fx.openAndSettle(2);
    winWith(fx, 10);
    // Winning 2 leaves no unsolved level, so the search runs to the end of the pack and rests on
    // its last level, not on a number beyond it.
    EXPECT_EQ(fx.store.getInt(modeKey(GAME_MODE_ID::CLASSIC)), 3);
    EXPECT_FALSE(fx.gm->datasSend.getBool(3, true));  // the won level was not the last
    // One star is won, so the controls open after 0.35 + 0.5 = 0.85 s; a full second is enough to
    // press next.
    fx.clock->advance(1.0);
    ASSERT_TRUE(fx.screen->nextButton->interactable());
    ASSERT_TRUE(tapControl(*fx.screen->nextButton));
    EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 3);
    // Now level 3 won with all three solved: the last-level flag locks next.
    fx.clock->advance(0.06 + 4 * 0.2 + 0.6);
    winWith(fx, 10);
    EXPECT_TRUE(fx.gm->datasSend.getBool(3));
    EXPECT_FALSE(fx.screen->nextButton->interactable());
    EXPECT_EQ(fx.store.getInt(modeKey(GAME_MODE_ID::CLASSIC)), 3);
  }
}

TEST(GameFlowProgress, AStoredPointerOutsideThePackIsKeptInside) {
  const std::string t = boardLevel(kOpenBoard, 10);
  // A damaged or stale "Mode_CLASSIC" naming level 9 of a pack of two.
  PlayFixture fx({t, t}, {}, [](engine::SettingsStore& s) { s.setInt(modeKey(GAME_MODE_ID::CLASSIC), 9); });
  // The stored number is loaded as it is. It is brought back into the pack only when a win moves
  // the pointer, here to level 2, the first unsolved one.
  ASSERT_EQ(fx.gm->gameModeInfors[0].currentLevel, 9);
  fx.openAndSettle(1);
  winWith(fx, 10);
  EXPECT_EQ(fx.store.getInt(modeKey(GAME_MODE_ID::CLASSIC)), 2);
  EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 2);
}

TEST(GameFlowReplay, ReplayAfterAWinRestoresTheWonLevel) {
  const std::string t = boardLevel(kOpenBoard, 10, "甲");
  PlayFixture fx({t, boardLevel(kOpenBoard, 10, "乙")});
  fx.openAndSettle(1);
  winWith(fx, 12);
  ASSERT_EQ(fx.gm->CurrentLevel->levelStage, 2);
  // The win kept the won level aside and made level 2 current. Replay takes the kept level back
  // and clears it, so a second replay would no longer find one there.
  fx.gm->RePlayGame(0);
  EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 1);
  EXPECT_EQ(fx.gm->winReplayCurrentLevel, nullptr);
  EXPECT_EQ(fx.gm->moveText->text, "0");
  EXPECT_EQ(fx.gm->bestMoveText->text, "12/10");
  EXPECT_EQ(fx.gm->blockTitleText->text, "甲");
}

TEST(ResultPopup, StarsFillInTurnAndControlsWaitForThem) {
  PlayFixture fx({boardLevel(kOpenBoard, 25), boardLevel(kOpenBoard, 25)});
  fx.openAndSettle();
  winWith(fx, 30);  // 2 stars of 3
  PopupWin& win = *fx.screen->popupWin;
  ASSERT_TRUE(win.IsShowing());
  // The fill lies two parents below its slot. Slots show how many stars the level can give, fills
  // how many were won, so a slot can be shown with its star still empty.
  auto slotShown = [&](int i) { return win.stars[i]->parent()->parent()->activeSelf(); };
  EXPECT_TRUE(slotShown(0) && slotShown(1) && slotShown(2));
  EXPECT_FALSE(slotShown(3));
  EXPECT_EQ(win.moveText->text, "步数：30");
  EXPECT_EQ(win.bestMoveText->text, "最佳：30");
  const double opened = fx.scene->clock().time;
  // -1 means not seen yet, so each time is taken once, at the first frame that shows the change.
  // The 120 frames cover 2 s, well past the expected 1.2 s.
  double star0 = -1, star1 = -1, controls = -1;
  for (int f = 0; f < 120; ++f) {
    fx.clock->frames(1);
    double t = fx.scene->clock().time - opened;
    if (star0 < 0 && win.stars[0]->activeSelf()) star0 = t;
    if (star1 < 0 && win.stars[1]->activeSelf()) star1 = t;
    // Asks the canvas group above the button, which holds the controls back during the stars; the
    // button's own interactable flag is a separate matter and locks next after the last level.
    if (controls < 0 && engine::CanvasGroup::allowsInteraction(fx.screen->nextButton->gameObject())) controls = t;
  }
  const double frame = 1.0 / 60;
  EXPECT_NEAR(star0, 0.35, frame + 1e-6);
  EXPECT_NEAR(star1, 0.70, frame + 1e-6);
  // Two stars at 0.35 s each and a further 0.5 s make 1.2 s. Times are sampled once a frame, hence
  // the tolerance in frames.
  EXPECT_NEAR(controls, 0.35 * 2 + 0.5, 2 * frame + 1e-6);
  EXPECT_FALSE(win.stars[2]->activeSelf());
  EXPECT_FLOAT_EQ(win.buttonsGroup->alpha(), 1.0f);
  EXPECT_TRUE(fx.screen->nextButton->interactable());
}

TEST(ResultPopup, ALowMinimumShowsOneSlotAndOneStar) {
  PlayFixture fx({boardLevel(kOpenBoard, 8), boardLevel(kOpenBoard, 8)});
  fx.openAndSettle();
  // 32 moves over the minimum would cost four stars of a total of one; the floor still leaves one
  // to fill.
  winWith(fx, 40);
  PopupWin& win = *fx.screen->popupWin;
  EXPECT_TRUE(win.stars[0]->parent()->parent()->activeSelf());
  EXPECT_FALSE(win.stars[1]->parent()->parent()->activeSelf());
  fx.clock->advance(0.35 + 0.5 + 0.1);
  EXPECT_TRUE(win.stars[0]->activeSelf());
  // Shown again for the next win, the stars start empty.
  fx.screen->popups->Hide(PopupWin::kId);
  fx.openAndSettle(2);
  winWith(fx, 8);
  // Checked straight after the win, before a frame runs, so a star left over from the first win
  // would be seen here.
  EXPECT_FALSE(win.stars[0]->activeSelf());
  EXPECT_FALSE(engine::CanvasGroup::allowsInteraction(fx.screen->nextButton->gameObject()));
}

// An ad manager with an interstitial always ready, counting what it is asked.
class ReadyAds : public InterstitialAds {
 public:
  int asked = 0, shown = 0;
  bool IsInterstitialAvailable() override {
    ++asked;
    return true;
  }
  // The ad closes within the call, so what the game does on closing has run by the time this
  // returns. An empty callback is allowed and skipped.
  void ShowInterstitial(std::function<void()> onClose) override {
    ++shown;
    if (onClose) onClose();
  }
};

TEST(AdOffer, EveryThirdWinWithAnInterstitialReadyAndEveryThirdOfferEarnsAHint) {
  // The third offer completes the cycle from 2. A stored 5 is already beyond it and must end the
  // same way: "3/3", one hint and a count of 0.
  for (int stored : {2, 5}) {
    const std::string t = boardLevel(kOpenBoard, 10);
    PlayFixture fx({t, t, t, t});
    fx.store.setInt(GameManager::kInterAdWatchTimeKey, stored);
    // The value was stored after the game had been built, so the manager has to load it again.
    fx.gm->LoadInterAdWatchTime();
    ReadyAds ads;
    fx.gm->ads = &ads;
    fx.openAndSettle(1);
    winWith(fx, 10);
    fx.clock->advance(4);
    fx.openAndSettle(1);
    winWith(fx, 10);
    fx.clock->advance(4);
    // An interstitial was ready for both wins, and each was given 4 s, so it is the win count
    // alone that held the offer back.
    EXPECT_EQ(ads.shown, 0);
    EXPECT_FALSE(fx.screen->popupAdTips->IsShowing());
    const int hintsBefore = BoosterManager::instance->hintNumber;
    engine::LogCapture log;
    fx.openAndSettle(1);
    winWith(fx, 10);
    // The count starts over at the win itself; the popup is only looked for 0.25 s later.
    EXPECT_EQ(fx.gm->countInterstitial, 0);
    fx.clock->advance(0.25);
    ASSERT_TRUE(fx.screen->popupAdTips->IsShowing());
    EXPECT_EQ(fx.screen->popupAdTips->processTxt->text, "3/3");
    // The ad is due by 1.75 s after the win, and the popup has to be gone by 3.35 s, with the hint
    // credited.
    fx.clock->advance(1.5);
    EXPECT_EQ(ads.shown, 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "interAd Close not Reward"));
    fx.clock->advance(1.6);
    EXPECT_FALSE(fx.screen->popupAdTips->IsShowing());
    EXPECT_EQ(BoosterManager::instance->hintNumber, hintsBefore + 1);
    EXPECT_EQ(fx.store.getInt("Hint"), hintsBefore + 1);
    // The default of -1 tells a count that was stored as 0 from one that is missing.
    EXPECT_EQ(fx.store.getInt(GameManager::kInterAdWatchTimeKey, -1), 0);
    EXPECT_TRUE(fx.gm->isReward);
  }
}

TEST(AdOffer, NoneWithoutAReadyInterstitialTheCountKeepsGrowing) {
  const std::string t = boardLevel(kOpenBoard, 10);
  PlayFixture fx({t, t});
  for (int i = 0; i < 4; ++i) {
    fx.openAndSettle(1);
    winWith(fx, 10);
    fx.clock->advance(3.5);
  }
  // The third win found no ad ready, so the count was not set back and the fourth win added to it.
  EXPECT_EQ(fx.gm->countInterstitial, 4);
  EXPECT_FALSE(fx.screen->popupAdTips->IsShowing());
  // The watch count belongs to offers made, so without an offer its key is never written.
  EXPECT_FALSE(fx.store.hasKey(GameManager::kInterAdWatchTimeKey));
}

}  // namespace
}  // namespace klotski
