// The play field on the real play screen: entry, hand-out of the generals, dragging, snapping,
// move counting, the win at the exit, saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/drawable.hpp"
#include "game/levels/progress_data.hpp"
#include "game/levels/settings_keys.hpp"
#include "game/scene/block_art.hpp"
#include "game/ui/popup_pause.hpp"
#include "game/ui/popup_win.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kClassicBoard;
using testing::kOpenBoard;
using testing::near;
using testing::PlayFixture;

std::string nameOn(BlockObj& b) {
  std::string t = b.image->text;
  std::erase(t, '\n');
  return t;
}

TEST(PlayFieldEntry, BlocksArriveInTurnAndTouchOpensWhenTheLastIsIn) {
  PlayFixture fx({boardLevel(kClassicBoard, 81)});
  ASSERT_TRUE(openLevel(*fx.screen, GAME_MODE_ID::CLASSIC, 1));
  // The set-up runs 0.06 s later; find the frame it ran in.
  while (fx.field().blockObjsInGame.empty()) fx.clock->frames(1);
  const double setUp = fx.scene->clock().time;
  const std::size_t n = fx.field().blockObjsInGame.size();
  ASSERT_EQ(n, 10u);
  std::vector<double> arrived(n, -1);
  double touchOpen = -1;
  std::vector<engine::Vec3> starts = fx.field().listStartPosition;
  for (int f = 0; f < 200; ++f) {
    fx.clock->frames(1);
    double t = fx.scene->clock().time - setUp;
    for (std::size_t i = 0; i < n; ++i) {
      // The entry ends exactly on the cell (the ease only approaches it before).
      if (arrived[i] < 0 && fx.pos(i) == starts[i]) arrived[i] = t;
    }
    if (touchOpen < 0 && BoosterManager::instance->IsMoveBeginGame()) {
      touchOpen = t;
      for (engine::Button* c : fx.screen->controls) EXPECT_TRUE(c->interactable());
      EXPECT_TRUE(engine::InputGate::of(*fx.scene).touchEnabled());
    }
    if (touchOpen < 0) {
      for (engine::Button* c : fx.screen->controls) EXPECT_FALSE(c->interactable());
      EXPECT_FALSE(engine::InputGate::of(*fx.scene).touchEnabled());
    }
  }
  const double frame = 1.0 / 60;
  for (std::size_t i = 0; i < n; ++i) {
    double expected = double(i + 1) * 0.2 + 0.5;
    EXPECT_NEAR(arrived[i], expected, frame + 1e-6) << "block " << i;
  }
  EXPECT_NEAR(touchOpen, 10 * 0.2 + 0.5, frame + 1e-6);
  // Every block came from 10 units to the right and sits on its cell now.
  EXPECT_TRUE(near(fx.pos(0), 1, 3));
  EXPECT_EQ(fx.block(0).gameObject().name(), "Block_0");
  EXPECT_EQ(fx.block(9).gameObject().name(), "Block_9");
}

TEST(PlayFieldEntry, TouchesDuringTheEntryAreIgnored) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  ASSERT_TRUE(openLevel(*fx.screen, GAME_MODE_ID::CLASSIC, 1));
  fx.clock->advance(GameScreen::kShowFieldDelay + 0.06 + 2 * 0.2 + 0.5 + 0.05);  // N is in, P still slides
  ASSERT_FALSE(BoosterManager::instance->IsMoveBeginGame());
  ASSERT_TRUE(near(fx.pos(1), 0, 4));
  // A tap on P while it still slides in leaves its settled cell, and so the saved game, alone.
  const float px = fx.pos(3).x;
  ASSERT_GT(px, 0.05f);
  ASSERT_LT(px, 3.0f);
  fx.down(px + 0.5f, 0.5f);
  fx.clock->frames(1);
  fx.up();
  fx.clock->frames(1);
  fx.drag(0.5f, 4.5f, 1.5f, 4.5f, 0.2);
  EXPECT_TRUE(near(fx.pos(1), 0, 4));
  EXPECT_FALSE(fx.block(1).isDowned);
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_FALSE(BlockObj::islocking);
  fx.clock->advance(1.0);
  ASSERT_TRUE(BoosterManager::instance->IsMoveBeginGame());
  EXPECT_TRUE(near(fx.block(3).savePosition, 0, 0));
  fx.scene->applicationPause(true);
  auto saved = parseProgressData(fx.store.getString(kSavedGameKey));
  ASSERT_TRUE(saved) << saved.error;
  EXPECT_EQ(saved.value.blocksInGameToSave.blocks[3].localPosition, (Point3{0, 0, 0}));
}

struct HeroCase {
  const char* board;
  std::vector<std::string> names;  // in record order after the main block
};

TEST(PlayFieldHeroes, EachGeneralOnceInHandOutOrder) {
  const HeroCase cases[] = {
      // Four 1 × 2 before one 2 × 1, and the reverse: the 2 × 1 always shows the first general.
      {"HIJKHIJKAABBAA@@@@@@", {"张飞", "赵云", "马超", "黄忠", "关羽"}},
      {"BB@@HIJKHIJKAA@@AA@@", {"关羽", "张飞", "赵云", "马超", "黄忠"}},
      // Two 2 × 1 then three 1 × 2.
      {"BBCCHIJ@HIJ@AA@@AA@@", {"关羽", "张飞", "赵云", "马超", "黄忠"}},
  };
  for (const HeroCase& c : cases) {
    PlayFixture fx({boardLevel(c.board, 10)});
    fx.openAndSettle();
    ASSERT_EQ(fx.field().blockObjsInGame.size(), c.names.size() + 1) << c.board;
    EXPECT_EQ(nameOn(fx.block(0)), "曹操");
    for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(nameOn(fx.block(i + 1)), c.names[i]) << c.board << " " << i;
    EXPECT_EQ(fx.field().isHeroUsed.size(), 5u);
  }
}

TEST(PlayFieldHeroes, PoolsAreReusedAcrossLevels) {
  PlayFixture fx({boardLevel(kClassicBoard, 81), boardLevel(kClassicBoard, 81)});
  fx.openAndSettle(1);
  std::vector<BlockObj*> first = fx.field().blockObjsInGame;
  fx.field().HideAllBlock();
  fx.openAndSettle(2);
  EXPECT_EQ(fx.field().blockObjsInGame.size(), first.size());
  for (BlockObj* b : fx.field().blockObjsInGame) EXPECT_NE(std::find(first.begin(), first.end(), b), first.end());
  EXPECT_EQ(fx.field().blockObjsWidth1.size(), 4u);
  EXPECT_EQ(fx.field().blockObjSpeicals.size(), 1u);
}

TEST(PlayFieldLayout, FirstRecordIsLaidOutAsTheMainBlockAndHighRowsAreClamped) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  Level& level = fx.gm->AllLevels[GAME_MODE_ID::CLASSIC][0];
  level.LoadBlock();
  level.levelData.blockInfors[0].blockMain = false;
  level.levelData.blockInfors[1].y = 7;  // N
  fx.openAndSettle();
  BlockObj& main = fx.block(0);
  EXPECT_TRUE(main.blockMain);
  EXPECT_EQ(main.gameObject().tag(), BlockObj::kMainBlockTag);
  ASSERT_EQ(fx.field().blockObjSpeicals.size(), 1u);
  EXPECT_EQ(fx.field().blockObjSpeicals[0], &main);
  EXPECT_TRUE(level.levelData.blockInfors[0].blockMain);
  EXPECT_TRUE(near(fx.pos(1), 0, 5));
  EXPECT_EQ(level.levelData.blockInfors[1].y, 5);
  EXPECT_EQ(fx.field().listStartPosition[1].y, 5);
}

TEST(PlayFieldDrag, ReleaseSnapsAndCountsOnlyRealMoves) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  BlockObj& p = fx.block(3);  // P at (0, 0)
  ASSERT_TRUE(near(fx.pos(3), 0, 0));
  // 0.4 of a cell: back to the start, no move.
  fx.drag(0.5f, 0.5f, 0.9f, 0.5f);
  EXPECT_TRUE(near(fx.pos(3), 0, 0));
  EXPECT_EQ(fx.gm->move, 0);
  // There and back in one drag: no move, nothing to undo.
  fx.down(0.5f, 0.5f);
  fx.clock->frames(1);
  fx.glide(1.5f, 0.5f);
  EXPECT_GT(fx.pos(3).x, 0.8f);  // it did travel
  fx.glide(0.5f, 0.5f);
  fx.up();
  fx.clock->frames(2);
  EXPECT_TRUE(near(fx.pos(3), 0, 0));
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_TRUE(fx.field().undoActions.empty());
  // 0.95 of a cell: the neighbouring cell, one move.
  fx.drag(0.5f, 0.5f, 1.45f, 0.5f);
  EXPECT_TRUE(near(fx.pos(3), 1, 0));
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_EQ(fx.gm->moveText->text, "1");
  ASSERT_EQ(fx.field().undoActions.size(), 1u);
  EXPECT_EQ(fx.field().undoActions[0].currentBlockObj, &p);
  EXPECT_TRUE(near(fx.field().undoActions[0].prevPosition, 0, 0));
  EXPECT_TRUE(fx.screen->controls[PlayingManager::kUndoControl]->interactable());
  EXPECT_TRUE(near(p.savePosition, 1, 0));
  EXPECT_TRUE(p.body()->isKinematic());
  EXPECT_FALSE(BlockObj::islocking);
}

TEST(PlayFieldDrag, AroundACornerInOneDragIsOneMove) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  fx.down(0.5f, 0.5f);
  fx.clock->frames(1);
  fx.glide(1.5f, 0.5f);
  fx.glide(1.5f, 1.5f);
  fx.up();
  fx.clock->frames(2);
  EXPECT_TRUE(near(fx.pos(3), 1, 1));
  EXPECT_EQ(fx.gm->move, 1);
}

TEST(PlayFieldDrag, BlocksStopAgainstOthersAndTheWalls) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  // N (0, 4) pushed down through (0, 3) .. (0, 0) meets P at (0, 0): it stops on (0, 1).
  fx.drag(0.5f, 4.5f, 0.5f, -1.0f, 0.6);
  EXPECT_TRUE(near(fx.pos(1), 0, 1));
  // O (3, 4) pushed right into the wall stays; pushed up stays.
  fx.drag(3.5f, 4.5f, 5.5f, 6.0f);
  EXPECT_TRUE(near(fx.pos(2), 3, 4));
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_LT(engine::PhysicsWorld::of(*fx.scene).maxOverlap(), 0.005f);
}

TEST(PlayFieldDrag, OneBlockMovesAtATimeWhateverTheOtherFingersDo) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  fx.down(0.5f, 0.5f, 0);  // P held
  fx.clock->frames(1);
  ASSERT_TRUE(fx.block(3).isDowned);
  // A second finger taps O and lifts: O stays, and the lock stays with P.
  fx.down(3.5f, 4.5f, 1);
  fx.clock->frames(1);
  EXPECT_FALSE(fx.block(2).isDowned);
  fx.glide(2.5f, 3.5f, 0.3, 1);
  fx.up(1);
  fx.clock->frames(2);
  EXPECT_TRUE(near(fx.pos(2), 3, 4));
  EXPECT_TRUE(fx.block(2).body()->isKinematic());
  EXPECT_TRUE(BlockObj::islocking);
  // A third finger then cannot move N while P is held.
  fx.down(0.5f, 4.5f, 3);
  fx.clock->frames(1);
  fx.glide(1.5f, 4.5f, 0.2, 3);
  fx.up(3);
  fx.clock->frames(2);
  EXPECT_TRUE(near(fx.pos(1), 0, 4));
  EXPECT_EQ(fx.gm->move, 0);
  // A second finger on P itself neither moves it nor ends the drag.
  fx.down(0.5f, 0.5f, 2);
  fx.clock->frames(1);
  fx.glide(0.5f, 2.5f, 0.2, 2);
  fx.up(2);
  fx.clock->frames(2);
  EXPECT_TRUE(fx.block(3).isDowned);
  EXPECT_TRUE(near(fx.pos(3), 0, 0, 0.02f));
  // The first finger goes on and makes the one move.
  fx.glide(1.5f, 0.5f, 0.3, 0);
  fx.up(0);
  fx.clock->frames(2);
  EXPECT_TRUE(near(fx.pos(3), 1, 0));
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_FALSE(BlockObj::islocking);
}

TEST(PlayFieldWin, TheExitWinsOnlyWithinToleranceOfTheGoal) {
  for (float offset : {0.0f, 0.05f}) {
    engine::LogCapture log;
    PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kOpenBoard, 10)});
    fx.openAndSettle();
    fx.down(2.0f, 3.0f);
    fx.clock->frames(1);
    fx.glide(2.0f + offset, 1.0f, 0.4);
    fx.glide(2.0f + offset, 0.0f, 0.3);
    EXPECT_TRUE(fx.field().isWinGame) << offset;
    EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "Distance:")) << offset;
    // The winning drag ends there as a release on the goal: one recorded move, then the win
    // hides the blocks and the popup is up.
    EXPECT_EQ(fx.gm->move, 1);
    EXPECT_EQ(fx.field().undoActions.size(), 1u);
    EXPECT_FALSE(fx.block(0).gameObject().activeSelf());
    EXPECT_TRUE(fx.screen->popupWin->IsShowing());
    EXPECT_FALSE(BlockObj::islocking);
    fx.up();
    fx.clock->frames(2);
    EXPECT_EQ(fx.gm->move, 1);
  }
}

TEST(PlayFieldWin, OffTheGoalAtContactThenReleasedOntoItWins) {
  PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  fx.down(2.0f, 3.0f);
  fx.clock->frames(1);
  fx.glide(2.1f, 1.0f, 0.4);
  fx.glide(2.1f, -0.5f, 0.3);
  // Touching the exit at x ≈ 1.1: no win yet.
  EXPECT_NEAR(fx.pos(0).x, 1.1f, 0.02f);
  EXPECT_NEAR(fx.pos(0).y, 0.0f, 0.03f);
  EXPECT_FALSE(fx.field().isWinGame);
  // Sliding onto the goal while the contact lasts starts no new contact.
  fx.glide(2.0f, -0.5f, 0.2);
  EXPECT_FALSE(fx.field().isWinGame);
  fx.up();
  fx.clock->frames(2);
  // The release puts it on (1, 0): one move, then the win.
  EXPECT_TRUE(fx.field().isWinGame);
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_EQ(fx.gm->datasSend.getInt(1), 1);
  EXPECT_EQ(fx.store.getInt(moveKey(GAME_MODE_ID::CLASSIC, 1)), 1);
  EXPECT_FALSE(BlockObj::islocking);
}

TEST(PlayFieldWin, TwentyReleasesAndTheWinningDragScoreTwentyOneMoves) {
  PlayFixture fx({boardLevel(kOpenBoard, 18), boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  for (int i = 0; i < 20; ++i) {
    if (i % 2 == 0) fx.drag(0.5f, 4.5f, 1.5f, 4.5f, 0.2);  // N right
    else fx.drag(1.5f, 4.5f, 0.5f, 4.5f, 0.2);             // and back
  }
  ASSERT_EQ(fx.gm->move, 20);
  fx.down(2.0f, 3.0f);
  fx.clock->frames(1);
  fx.glide(2.0f, -0.5f, 0.5);
  ASSERT_TRUE(fx.field().isWinGame);
  fx.up();
  fx.clock->frames(2);
  EXPECT_EQ(fx.gm->move, 21);
  EXPECT_EQ(fx.gm->datasSend.getInt(1), 21);
  EXPECT_EQ(fx.gm->datasSend.getInt(0), 1);  // mini 18: 2 full, 3 above → 1
  EXPECT_EQ(fx.store.getInt(moveKey(GAME_MODE_ID::CLASSIC, 1)), 21);
  EXPECT_EQ(fx.store.getInt(starKey(GAME_MODE_ID::CLASSIC, 1)), 1);
  EXPECT_EQ(fx.store.getInt(modeKey(GAME_MODE_ID::CLASSIC)), 2);
  EXPECT_EQ(fx.store.getInt(totalStarKey(GAME_MODE_ID::CLASSIC)), 1);
}

TEST(PlayFieldWin, NextOpensTheFollowingLevelAfterTheStars) {
  PlayFixture fx({boardLevel(kOpenBoard, 10, "甲"), boardLevel(kClassicBoard, 81, "乙")});
  fx.openAndSettle();
  fx.drag(2.0f, 3.0f, 2.0f, -0.5f, 0.5);
  ASSERT_TRUE(fx.field().isWinGame);
  // The controls work only after the stars are in.
  EXPECT_FALSE(tapControl(*fx.screen->nextButton));
  fx.clock->advance(0.35 * 1 + 0.5 + 0.1);
  ASSERT_TRUE(tapControl(*fx.screen->nextButton));
  EXPECT_FALSE(fx.screen->popupWin->IsShowing());
  EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 2);
  EXPECT_EQ(fx.gm->blockTitleText->text, "乙");
  EXPECT_EQ(fx.gm->levelText->text, "2");
  EXPECT_EQ(fx.gm->moveText->text, "0");
  fx.clock->advance(GameScreen::kShowFieldDelay + 0.06 + 10 * 0.2 + 0.5 + 0.05);
  EXPECT_TRUE(BoosterManager::instance->IsMoveBeginGame());
  EXPECT_EQ(fx.field().blockObjsInGame.size(), 10u);
  EXPECT_TRUE(fx.block(0).gameObject().activeSelf());
  EXPECT_FALSE(fx.field().isWinGame);
  EXPECT_FALSE(BlockObj::islocking);
}

TEST(PlayFieldSaving, PauseAndHideSaveBeforeAWinNothingAfter) {
  PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  EXPECT_FALSE(fx.store.hasKey(kSavedGameKey));
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  // A block half dragged when the app goes to the background: its last settled cell is saved.
  fx.down(3.5f, 4.5f);
  fx.clock->frames(1);
  fx.glide(2.9f, 4.5f);
  fx.scene->applicationPause(true);
  ASSERT_TRUE(fx.store.hasKey(kSavedGameKey));
  auto saved = parseProgressData(fx.store.getString(kSavedGameKey));
  ASSERT_TRUE(saved) << saved.error;
  EXPECT_EQ(saved.value.movestep, 1);
  EXPECT_EQ(saved.value.GameMode, "GameMode_CLASSIC");
  EXPECT_EQ(saved.value.GameId, 0);
  EXPECT_EQ(saved.value.levelState, 0);
  ASSERT_EQ(saved.value.blocksInGameToSave.blocks.size(), 4u);
  EXPECT_EQ(saved.value.blocksInGameToSave.blocks[3].localPosition, (Point3{1, 0, 0}));
  EXPECT_EQ(saved.value.blocksInGameToSave.blocks[2].localPosition, (Point3{3, 4, 0}));
  EXPECT_EQ(saved.value.listStartPosition[3], (Point3{0, 0, 0}));
  fx.up();
  fx.clock->frames(2);
  // Coming back restores nothing; hiding the screen saves again.
  fx.scene->applicationPause(false);
  fx.store.deleteKey(kSavedGameKey);
  fx.field().HideAllBlock();
  EXPECT_TRUE(fx.store.hasKey(kSavedGameKey));
  EXPECT_FALSE(fx.block(0).gameObject().activeSelf());

  // The set-up of another level deletes the saved game; a win deletes the one saved since and
  // saves nothing after.
  fx.openAndSettle(2);
  EXPECT_FALSE(fx.store.hasKey(kSavedGameKey));
  fx.scene->applicationPause(true);
  fx.scene->applicationPause(false);
  ASSERT_TRUE(fx.store.hasKey(kSavedGameKey));
  fx.drag(2.0f, 3.0f, 2.0f, -0.5f, 0.5);
  ASSERT_TRUE(fx.field().isWinGame);
  EXPECT_FALSE(fx.store.hasKey(kSavedGameKey));
  fx.scene->applicationPause(true);
  fx.field().HideAllBlock();
  EXPECT_FALSE(fx.store.hasKey(kSavedGameKey));
  EXPECT_FALSE(BoosterManager::instance->isCanSave);
}

TEST(PlayFieldControls, ResetLocksEveryControlAndItsTaskOpensThemAll) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  ASSERT_TRUE(fx.screen->controls[PlayingManager::kUndoControl]->interactable());
  fx.field().Reset(false);
  for (engine::Button* c : fx.screen->controls) EXPECT_FALSE(c->interactable());
  EXPECT_TRUE(fx.field().undoActions.empty());
  fx.clock->advance(4 * 0.2 + 0.5 + 0.02);
  for (engine::Button* c : fx.screen->controls) EXPECT_TRUE(c->interactable());  // undo too, with an empty list
  fx.field().ClearAllGrid();
  for (const GridContainer& row : fx.field().gridInGame)
    for (engine::GameObject* cell : row.grids) EXPECT_EQ(cell, nullptr);
}

}  // namespace
}  // namespace klotski

namespace klotski {
namespace {

TEST(PlayScreenControls, PauseOpensOverTheFieldAndContinueClosesIt) {
  PlayFixture fx({testing::boardLevel(testing::kOpenBoard, 10)});
  fx.openAndSettle();
  auto tapAt = [&](engine::GameObject& element) {
    float sx, sy;
    PlayScreen::centreOf(element, sx, sy);
    fx.input->pointerDown(0, sx, sy);
    fx.clock->frames(1);
    fx.input->pointerUp(0, sx, sy);
    fx.clock->frames(1);
  };
  tapAt(fx.screen->controls[0]->gameObject());
  ASSERT_TRUE(fx.screen->popupPause->IsShowing());
  fx.clock->advance(0.3);
  // The popup's dim layer takes the finger: no block under it moves.
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  EXPECT_TRUE(testing::near(fx.pos(3), 0, 0));
  EXPECT_EQ(fx.gm->move, 0);
  tapAt(fx.screen->resumeButton->gameObject());
  EXPECT_FALSE(fx.screen->popupPause->IsShowing());
  fx.clock->advance(0.3);
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  EXPECT_TRUE(testing::near(fx.pos(3), 1, 0));
  EXPECT_EQ(fx.gm->move, 1);
}

TEST(PlayScreenControls, ControlsRefuseTapsWhileTheFieldEnters) {
  PlayFixture fx({testing::boardLevel(testing::kOpenBoard, 10)});
  ASSERT_TRUE(openLevel(*fx.screen, GAME_MODE_ID::CLASSIC, 1));
  fx.clock->advance(0.5);
  EXPECT_FALSE(tapControl(*fx.screen->controls[0]));
  EXPECT_FALSE(fx.screen->popupPause->IsShowing());
  fx.clock->advance(1.5);
  EXPECT_TRUE(tapControl(*fx.screen->controls[0]));
  EXPECT_TRUE(fx.screen->popupPause->IsShowing());
}

}  // namespace
}  // namespace klotski

namespace klotski {
namespace {

TEST(PlayFieldDrag, ABlockDimmedWhileHeldStopsAndCountsNothing) {
  PlayFixture fx({testing::boardLevel(testing::kOpenBoard, 10)});
  fx.openAndSettle();
  BlockObj& p = fx.block(3);
  fx.down(0.5f, 0.5f);
  fx.clock->frames(1);
  for (int f = 1; f <= 10; ++f) {  // moving at 3 cells a second
    fx.moveTo(0.5f + 0.05f * float(f), 0.5f);
    fx.clock->frames(1);
  }
  p.fadeObj->setActive(true);  // as a hint dims it, mid-drag
  fx.clock->frames(3);
  fx.up();
  fx.clock->frames(2);
  EXPECT_TRUE(p.body()->isKinematic());
  EXPECT_EQ(p.body()->velocityX(), 0.0f);
  engine::Vec3 at = fx.pos(3);
  fx.clock->advance(0.5);
  EXPECT_EQ(fx.pos(3), at);  // no drift
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_FALSE(BlockObj::islocking);
  EXPECT_EQ(p.savePosition, at);
}

}  // namespace
}  // namespace klotski

namespace klotski {
namespace {

TEST(PlayFieldDrag, AHeldBlockFollowsTheFingerOneToOne) {
  for (float cellsPerSecond : {0.5f, 2.0f, 6.0f}) {
    PlayFixture fx({testing::boardLevel(testing::kOpenBoard, 10)});
    fx.openAndSettle();
    // P from (0, 0) up column 0 to (0, 2): the finger holds it at its centre.
    fx.down(0.5f, 0.5f);
    fx.clock->frames(1);
    const int frames = int(std::lround(2.0f / cellsPerSecond * 60));
    float worst = 0;
    for (int f = 1; f <= frames; ++f) {
      float fingerY = 0.5f + 2.0f * float(f) / float(frames);
      fx.moveTo(0.5f, fingerY);
      fx.clock->frames(1);
      if (f > 3) worst = std::max(worst, std::fabs(fx.pos(3).y + 0.5f - fingerY));
    }
    fx.clock->frames(6);
    // It comes to rest where the finger's path took it, however the frames fell between steps.
    EXPECT_NEAR(fx.pos(3).y, 2.0f, 0.002f) << cellsPerSecond;
    EXPECT_NEAR(fx.pos(3).x, 0.0f, 0.002f) << cellsPerSecond;
    // Input comes every frame and physics steps 50 times a second, so the block trails by at most
    // two frames' worth of finger movement (a frame without a step and the one before it).
    EXPECT_LT(worst, cellsPerSecond / 60.0f * 2.0f + 0.005f) << cellsPerSecond;
    fx.up();
    fx.clock->frames(2);
    EXPECT_TRUE(testing::near(fx.pos(3), 0, 2));
  }
}

TEST(PlayFieldDrag, SlowDragsPastCornersDoNotCatch) {
  struct Case {
    float x0, y0, x1, y1;  // the finger, from the block's centre
    std::size_t block;
    float endX, endY;
  };
  const Case cases[] = {
      // P along the bottom row, pressed onto the floor, over the seams of the bottom walls and
      // the exit body at x = 1 and x = 3, to the right wall.
      {0.5f, 0.5f, 4.0f, 0.38f, 3, 3, 0},
      // N along the top row, pressed up into the top wall and past the main block's corner,
      // against O.
      {0.5f, 4.5f, 3.0f, 4.62f, 1, 2, 4},
  };
  // N pulled a little down first (the cell below it is free), then right into the one-cell gap
  // over the main block: it meets the main block's corner a few hundredths low.
  for (float cellsPerSecond : {0.25f, 0.75f, 1.5f}) {
    PlayFixture fx({testing::boardLevel(testing::kOpenBoard, 10)});
    fx.openAndSettle();
    fx.down(0.5f, 4.5f);
    fx.clock->frames(1);
    fx.glide(0.5f, 4.45f, 0.1);
    ASSERT_LT(fx.pos(1).y, 3.99f);
    fx.glide(3.0f, 4.45f, 2.5 / cellsPerSecond);
    EXPECT_GT(fx.pos(1).x, 1.9f) << cellsPerSecond;
    fx.up();
    fx.clock->frames(2);
    EXPECT_TRUE(testing::near(fx.pos(1), 2, 4)) << cellsPerSecond;
  }
  for (const Case& c : cases)
    for (float cellsPerSecond : {0.25f, 0.75f, 1.5f}) {
      PlayFixture fx({testing::boardLevel(testing::kOpenBoard, 10)});
      fx.openAndSettle();
      fx.down(c.x0, c.y0);
      fx.clock->frames(1);
      fx.glide(c.x1, c.y1, double(c.x1 - c.x0) / cellsPerSecond);
      EXPECT_NEAR(fx.pos(c.block).x, c.endX, 0.03f) << c.block << " " << cellsPerSecond;
      EXPECT_NEAR(fx.pos(c.block).y, c.endY, 0.03f) << c.block << " " << cellsPerSecond;
      fx.up();
      fx.clock->frames(2);
      EXPECT_TRUE(testing::near(fx.pos(c.block), c.endX, c.endY)) << c.block << " " << cellsPerSecond;
    }
}

}  // namespace
}  // namespace klotski
