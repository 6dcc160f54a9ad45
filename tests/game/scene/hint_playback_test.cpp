// Hint playback on the real play screen, with real physics: the steps of the shortest solution
// shown one at a time (shadow, hand, dimmed blocks, the step label), taken by dragging or by the
// next control, taken back by the previous control, capped at 30 steps, ended by a win.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/kit/hand_pointer.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/drawable.hpp"
#include "game/puzzle/klotski_solution.hpp"
#include "game/ui/popup_win.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::near;
using testing::PlayFixture;

// Boards with known shortest solutions (right-angle turns).
constexpr std::string_view kTwelveSteps = "N@OPHQBBHIAAJIAAJ@RS";
constexpr std::string_view kFortySteps = "HAA@HAAINOPIQBB@RCCS";

int solutionLength(std::string_view board) {
  klotskiSolution solver;
  solver.init(board, klotskiSolution::RIGHT_ANGLE_TURN);
  FindResult r = solver.find();
  return r.boardList ? int(r.boardList->size()) - 1 : -1;
}

struct HintFixture : PlayFixture {
  explicit HintFixture(std::string_view board, PlayScreenOptions options = {}) : PlayFixture({boardLevel(board, 10)}, options) {
    openAndSettle();
  }
  const std::vector<HintInfor>& steps() { return field().hintSteps(); }
  BlockObj& moving() { return block(std::size_t(steps().at(std::size_t(field().countHint)).blockIndex)); }
  std::string label() { return screen->hintStepText->text; }
  bool shown(engine::GameObject* o) { return o && o->activeInHierarchy(); }
  // A tap on a control as the player makes it, then the input gate's quarter second.
  bool tap(engine::Button* b) {
    bool ran = tapControl(*b);
    clock->advance(0.3);
    return ran;
  }
  bool occupied(int x, int y, const BlockObj* except) {
    for (BlockObj* b : field().blockObjsInGame) {
      if (b == except) continue;
      int bx = b->GetIntPositionX(), by = b->GetIntPositionY();
      if (x >= bx && x < bx + b->width && y >= by && y < by + b->height) return true;
    }
    return false;
  }
  bool fits(const BlockObj& b, int x, int y) {
    if (x < 0 || y < 0 || x + b.width > 4 || y + b.height > 5) return false;
    for (int i = x; i < x + b.width; ++i)
      for (int j = y; j < y + b.height; ++j)
        if (occupied(i, j, &b)) return false;
    return true;
  }
  // Drags the moving block of the shown step onto its shadow, through a free corner on a turn.
  void dragStep() {
    BlockObj& b = moving();
    const HintInfor& s = steps()[std::size_t(field().countHint)];
    const int x = b.GetIntPositionX(), y = b.GetIntPositionY();
    const float hw = float(b.width) / 2, hh = float(b.height) / 2;
    down(float(x) + hw, float(y) + hh);
    clock->frames(1);
    if (s.numberMoveCol != 0 && s.numberMoveRow != 0) {
      if (fits(b, x + s.numberMoveCol, y))
        glide(float(x + s.numberMoveCol) + hw, float(y) + hh);
      else
        glide(float(x) + hw, float(y + s.numberMoveRow) + hh);
    }
    glide(float(x + s.numberMoveCol) + hw, float(y + s.numberMoveRow) + hh);
    up();
    clock->frames(2);
  }
};

TEST(HintPlayback, TwelveStepsDraggedOneByOneEndAtTwelveOfTwelveWithThePanelHiddenAndTheWin) {
  ASSERT_EQ(solutionLength(kTwelveSteps), 12);
  HintFixture fx(kTwelveSteps);
  fx.screen->boosters->AddHint(1);
  ASSERT_TRUE(fx.tap(fx.screen->controls[PlayingManager::kHintControl]));
  ASSERT_TRUE(fx.field().isHint);
  ASSERT_EQ(fx.steps().size(), 12u);
  EXPECT_EQ(fx.label(), "0/12");
  EXPECT_TRUE(fx.shown(fx.screen->hintPanel));
  EXPECT_FALSE(fx.shown(&fx.screen->previousHintButton->gameObject()));
  for (std::size_t c : {PlayingManager::kHintControl, PlayingManager::kUndoControl, PlayingManager::kReplayControl})
    EXPECT_FALSE(fx.screen->controls[c]->interactable()) << c;

  for (int step = 0; step < 12; ++step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(fx.field().isHint);
    EXPECT_EQ(fx.label(), std::to_string(step) + "/12");
    EXPECT_EQ(fx.shown(&fx.screen->previousHintButton->gameObject()), step != 0);
    // Every block but the moving one is dimmed; the shadow stands on the target, seen only as
    // its mark, and cannot be touched; the hand glides from the block to it.
    BlockObj& m = fx.moving();
    const HintInfor& s = fx.steps()[std::size_t(step)];
    for (BlockObj* b : fx.field().blockObjsInGame) EXPECT_EQ(b->fadeObj->activeSelf(), b != &m);
    BlockObj* shadow = fx.field().shadowBlock;
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->gameObject().name(), "Block_Shadow_" + m.gameObject().name());
    EXPECT_TRUE(near(shadow->gameObject().localPosition(), float(m.GetIntPositionX() + s.numberMoveCol),
                     float(m.GetIntPositionY() + s.numberMoveRow)));
    EXPECT_TRUE(shadow->hintObj->activeSelf());
    EXPECT_FALSE(shadow->image->enabled());
    EXPECT_FALSE(shadow->fadeObj->activeSelf());
    EXPECT_FALSE(shadow->collider()->enabled());
    EXPECT_EQ(shadow->width, m.width);
    engine::HandPointer& hand = *fx.screen->handPointer;
    EXPECT_TRUE(hand.IsMoving());
    EXPECT_NEAR(hand.from().x, m.gameObject().localPosition().x + float(m.width) / 2, 1e-4);
    EXPECT_NEAR(hand.to().y, shadow->gameObject().localPosition().y + float(m.height) / 2, 1e-4);
    fx.dragStep();
  }
  // The last step brings the main block to the exit: playback ends, the result popup follows.
  EXPECT_FALSE(fx.field().isHint);
  EXPECT_EQ(fx.label(), "12/12");
  EXPECT_FALSE(fx.shown(fx.screen->hintPanel));
  EXPECT_FALSE(fx.screen->handPointer->IsMoving());
  EXPECT_TRUE(fx.field().isWinGame);
  EXPECT_TRUE(fx.screen->popupWin->IsShowing());
  EXPECT_FALSE(fx.field().shadowBlock->gameObject().activeSelf());
}

TEST(HintPlayback, DimmedBlocksDoNotMoveAReleaseOffTheShadowReturnsAndAWinInTheDragEndsIt) {
  // One step: the main block at (1, 2) straight down two rows onto its goal.
  HintFixture fx(testing::kOpenBoard);
  fx.field().HintGame();
  ASSERT_EQ(fx.steps().size(), 1u);
  ASSERT_EQ(fx.steps()[0], (HintInfor{0, -2, 0}));
  // P at (0, 0) is dimmed: a drag to the free cell beside it does nothing.
  ASSERT_TRUE(fx.block(3).fadeObj->activeSelf());
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  EXPECT_TRUE(near(fx.pos(3), 0, 0));
  EXPECT_EQ(fx.gm->move, 0);
  // The main block dragged up onto free cells that are not the shadow's: it returns, no move.
  fx.drag(2.0f, 3.0f, 2.0f, 4.0f);
  EXPECT_TRUE(near(fx.pos(0), 1, 2));
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_TRUE(fx.field().undoActions.empty());
  EXPECT_TRUE(fx.field().isHint);
  EXPECT_EQ(fx.label(), "0/1");
  // Dragged down onto the shadow it meets the exit on its goal: the win ends playback in the
  // drag, and the result popup follows.
  fx.down(2.0f, 3.0f);
  fx.clock->frames(1);
  fx.glide(2.0f, 1.0f, 0.4);
  fx.glide(2.0f, 0.0f, 0.3);
  EXPECT_TRUE(fx.field().isWinGame);
  EXPECT_FALSE(fx.field().isHint);
  EXPECT_FALSE(fx.shown(fx.screen->hintPanel));
  for (BlockObj* b : fx.field().blockObjsInGame) EXPECT_FALSE(b->fadeObj->activeSelf());
  EXPECT_TRUE(fx.screen->popupWin->IsShowing());
  fx.up();
  fx.clock->frames(2);
}

TEST(HintPlayback, NextCountsAMoveWithUndoDisabledAndPreviousTakesTheLastStepBack) {
  HintFixture fx(kTwelveSteps);
  fx.field().HintGame();
  std::vector<engine::Vec3> before;  // the moving block's cell before each step
  for (int step = 0; step < 3; ++step) {
    before.push_back(fx.moving().gameObject().localPosition());
    ASSERT_TRUE(fx.tap(fx.screen->nextHintButton));
    EXPECT_EQ(fx.gm->move, step + 1);
    EXPECT_EQ(fx.gm->moveText->text, std::to_string(step + 1));
    EXPECT_FALSE(fx.screen->controls[PlayingManager::kUndoControl]->interactable());
  }
  EXPECT_EQ(fx.label(), "3/12");
  ASSERT_TRUE(fx.shown(&fx.screen->previousHintButton->gameObject()));
  // On step 3 the previous control takes back step 2's move and shows step 2 again.
  BlockObj& movedInStep2 = fx.block(std::size_t(fx.steps()[2].blockIndex));
  ASSERT_TRUE(fx.tap(fx.screen->previousHintButton));
  EXPECT_EQ(fx.label(), "2/12");
  EXPECT_EQ(fx.field().countHint, 2);
  EXPECT_EQ(fx.gm->move, 2);
  EXPECT_TRUE(near(movedInStep2.gameObject().localPosition(), before[2].x, before[2].y));
  EXPECT_EQ(&fx.moving(), &movedInStep2);
  EXPECT_EQ(fx.field().undoActions.size(), 2u);
  // Back to step 0: the previous control is hidden again.
  fx.tap(fx.screen->previousHintButton);
  fx.tap(fx.screen->previousHintButton);
  EXPECT_EQ(fx.label(), "0/12");
  EXPECT_FALSE(fx.shown(&fx.screen->previousHintButton->gameObject()));
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_TRUE(near(fx.moving().gameObject().localPosition(), before[0].x, before[0].y));
}

TEST(HintPlayback, AFortyStepSolutionStopsAtThirtyAndANewRequestGoesOnFromThere) {
  ASSERT_EQ(solutionLength(kFortySteps), 40);
  HintFixture fx(kFortySteps);
  fx.field().HintGame();
  ASSERT_EQ(fx.steps().size(), 40u);
  for (int step = 0; step < 30; ++step) fx.field().doTheHint();
  EXPECT_FALSE(fx.field().isHint);
  EXPECT_EQ(fx.label(), "30/40");
  EXPECT_FALSE(fx.shown(fx.screen->hintPanel));
  EXPECT_EQ(fx.gm->move, 30);
  EXPECT_FALSE(fx.field().isWinGame);
  // Every control works again, undo included.
  for (engine::Button* c : fx.screen->controls) EXPECT_TRUE(c->interactable());
  for (BlockObj* b : fx.field().blockObjsInGame) EXPECT_FALSE(b->fadeObj->activeSelf());
  // The next request solves the position reached: the ten steps left.
  fx.field().HintGame();
  EXPECT_EQ(fx.label(), "0/10");
  for (int step = 0; step < 10; ++step) fx.field().doTheHint();
  EXPECT_TRUE(fx.field().isWinGame);
  EXPECT_EQ(fx.gm->move, 40);  // the next control's steps are all counted, the last one too
  EXPECT_TRUE(fx.screen->popupWin->IsShowing());
}

TEST(HintPlayback, ASolvedOrUnsolvablePositionGetsTheOneFallbackStep) {
  struct Case {
    std::string_view board;
    bool solved;
  };
  // The main block on its goal; and a main block walled in by blocks that cannot move.
  const Case cases[] = {{"NOPQHIJKHIJK@AA@@AA@", true}, {"Q@HSUTHPAAINAAI@OBBR", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board));
    ASSERT_EQ(solutionLength(c.board), c.solved ? 0 : -1);
    HintFixture fx(c.board);
    fx.field().HintGame();
    ASSERT_EQ(fx.steps().size(), 1u);
    EXPECT_EQ(fx.steps()[0], (HintInfor{0, -1, 0}));
    EXPECT_EQ(fx.label(), "0/1");
    const engine::Vec3 main = fx.pos(0);
    EXPECT_TRUE(near(fx.field().shadowBlock->gameObject().localPosition(), main.x, main.y - 1));
    // The next control cannot put a block into the wall: on the goal the level is won, elsewhere
    // playback just ends.
    fx.field().doTheHint();
    EXPECT_FALSE(fx.field().isHint);
    EXPECT_EQ(fx.field().isWinGame, c.solved);
    EXPECT_EQ(fx.gm->move, 0);
    if (!c.solved) {
      EXPECT_TRUE(near(fx.pos(0), main.x, main.y));
    }
  }
}

TEST(HintPlayback, EverySettledPositionIsWorkedOutAheadAndARequestTakesThoseSteps) {
  HintFixture fx(kFortySteps);
  // The worker runs in real time; bounded waits.
  auto readyWithin = [&](double seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!fx.field().hintStepsReady()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  ASSERT_TRUE(readyWithin(10));
  // A move: the new position is handed over on the next frame.
  fx.field().HintGame();
  fx.field().doTheHint();
  fx.field().FinishHintGame();
  EXPECT_FALSE(fx.field().hintStepsReady());
  fx.clock->frames(1);
  ASSERT_TRUE(readyWithin(10));
  fx.field().HintGame();
  EXPECT_EQ(fx.label(), "0/39");
  // Without working ahead the request solves the same steps itself.
  const std::vector<HintInfor> ahead = fx.steps();
  fx.field().FinishHintGame();
  fx.field().prepareHintsAhead = false;
  fx.field().HintGame();
  EXPECT_EQ(fx.steps(), ahead);
}

}  // namespace
}  // namespace klotski
