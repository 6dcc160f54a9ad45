// How a drag ends on the real play screen: gestures whatever the frame and physics phase, the
// solver's optimal solutions played by drags and scored, popups that open during a drag, and
// more than one finger.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/levels/settings_keys.hpp"
#include "game/puzzle/klotski_hints.hpp"
#include "game/puzzle/klotski_puzzle.hpp"
#include "game/puzzle/klotski_solution.hpp"
#include "game/ui/popup_pause.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/popup_win.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kOpenBoard;
using testing::near;
using testing::PlayFixture;

struct Point {
  float x, y;
};

// A gesture: the finger goes down on `from`, is at each point of `frames` one frame after the
// other, and the last point comes with the release (as a finger that lifts while moving).
struct Gesture {
  const char* name;
  std::size_t block;
  Point from;
  std::vector<Point> frames;
  float endX, endY;  // the cell the block ends on
  int moves;
};

std::vector<Point> line(Point a, Point b, int frames) {
  std::vector<Point> out;
  for (int f = 1; f <= frames; ++f) {
    float t = float(f) / float(frames);
    out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }
  return out;
}

std::vector<Point> concat(std::vector<Point> a, const std::vector<Point>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DragRelease, AGestureEndsTheSameInEveryPhaseOfFramesAndPhysicsSteps) {
  // On the open board: N (0, 4), O (3, 4), the main block (1, 2), P (0, 0).
  const Gesture gestures[] = {
      {"flick 1.1 cells in 3 frames", 3, {0.5f, 0.5f}, line({0.5f, 0.5f}, {1.6f, 0.5f}, 3), 1, 0, 1},
      {"flick 0.4 cells in 2 frames", 3, {0.5f, 0.5f}, line({0.5f, 0.5f}, {0.9f, 0.5f}, 2), 0, 0, 0},
      {"swipe 2.6 cells in 5 frames", 3, {0.5f, 0.5f}, line({0.5f, 0.5f}, {3.1f, 0.5f}, 5), 3, 0, 1},
      {"flick across the board into the wall", 3, {0.5f, 0.5f}, line({0.5f, 0.5f}, {6.5f, 0.5f}, 2), 3, 0, 1},
      {"slow drag 0.95 cells up in 1 s", 3, {0.5f, 0.5f}, line({0.5f, 0.5f}, {0.5f, 1.45f}, 60), 0, 1, 1},
      {"turn right then up in 8 frames", 3, {0.5f, 0.5f},
       concat(line({0.5f, 0.5f}, {1.5f, 0.5f}, 4), line({1.5f, 0.5f}, {1.5f, 1.5f}, 4)), 1, 1, 1},
      {"quick flick against a neighbour", 1, {0.5f, 4.5f}, line({0.5f, 4.5f}, {0.5f, 0.9f}, 2), 0, 1, 1},
      {"main block flicked down into the exit", 0, {2.0f, 3.0f}, line({2.0f, 3.0f}, {2.0f, 0.6f}, 3), 1, 0, 1},
  };
  for (const Gesture& g : gestures) {
    for (int phase = 0; phase < 6; ++phase) {
      SCOPED_TRACE(std::string(g.name) + ", phase " + std::to_string(phase));
      PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kOpenBoard, 10)});
      fx.openAndSettle();
      // Frames run at 60 a second and physics steps at 50: one frame in six has no step.
      fx.clock->frames(phase);
      fx.down(g.from.x, g.from.y);
      fx.clock->frames(1);
      for (std::size_t i = 0; i < g.frames.size(); ++i) {
        fx.moveTo(g.frames[i].x, g.frames[i].y);
        if (i + 1 == g.frames.size()) fx.up();
        fx.clock->frames(1);
      }
      fx.clock->frames(4);
      const bool win = g.block == 0;
      if (!win) {
        EXPECT_TRUE(near(fx.pos(g.block), g.endX, g.endY)) << fx.pos(g.block).x << "," << fx.pos(g.block).y;
      }
      EXPECT_EQ(fx.gm->move, g.moves);
      EXPECT_EQ(fx.field().isWinGame, win);
      EXPECT_FALSE(BlockObj::islocking);
      EXPECT_FALSE(fx.block(g.block).isDowned);
      EXPECT_TRUE(fx.block(g.block).body()->isKinematic());
    }
  }
}

// Plays the solver's shortest solution of a board by dragging each block along its run, around
// the corner of a turning run on the free side.
void playSolution(PlayFixture& fx, const std::string& board) {
  klotskiSolution solver;
  solver.init(board, klotskiSolution::RIGHT_ANGLE_TURN);
  FindResult found = solver.find();
  ASSERT_TRUE(found.boardList.has_value());
  std::vector<char16_t> letters;
  for (const BlockInfor& b : fx.gm->CurrentLevel->levelData.blockInfors) letters.push_back(b.charName);
  std::string start = board;
  std::vector<HintInfor> steps =
      klotskiHints::stepsOfAnswer(start, *found.boardList, klotskiHints::formBlockIndexMap(letters));
  ASSERT_EQ(steps.size(), found.boardList->size() - 1);
  auto freeFor = [&](std::size_t moving, int x, int y) {
    BlockObj& m = fx.block(moving);
    if (x < 0 || y < 0 || x + m.width > 4 || y + m.height > 5) return false;
    for (std::size_t i = 0; i < fx.field().blockObjsInGame.size(); ++i) {
      if (i == moving) continue;
      BlockObj& o = fx.block(i);
      int ox = o.GetIntPositionX(), oy = o.GetIntPositionY();
      if (x < ox + o.width && ox < x + m.width && y < oy + o.height && oy < y + m.height) return false;
    }
    return true;
  };
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const HintInfor& s = steps[k];
    const std::size_t i = std::size_t(s.blockIndex);
    BlockObj& b = fx.block(i);
    const int x = b.GetIntPositionX(), y = b.GetIntPositionY();
    const float fx0 = float(x) + 0.5f, fy0 = float(y) + 0.5f;
    fx.down(fx0, fy0);
    fx.clock->frames(1);
    const float dx = float(s.numberMoveCol), dy = float(s.numberMoveRow);
    if (dx != 0 && dy != 0 && !freeFor(i, x + s.numberMoveCol, y)) {
      fx.glide(fx0, fy0 + dy, 0.12 * std::fabs(dy));
      fx.glide(fx0 + dx, fy0 + dy, 0.12 * std::fabs(dx));
    } else {
      if (dx != 0) fx.glide(fx0 + dx, fy0, 0.12 * std::fabs(dx));
      if (dy != 0) fx.glide(fx0 + dx, fy0 + dy, 0.12 * std::fabs(dy));
    }
    fx.up();
    fx.clock->frames(2);
    ASSERT_EQ(fx.gm->move, int(k) + 1) << "step " << k;
  }
}

TEST(DragRelease, TheOptimalSolutionPlayedByDragsScoresItsMinimumAndFullStars) {
  struct Case {
    const char* board;
    const char* lastMove;
  };
  const Case cases[] = {
      {"NOBBH@PQH@RIAAJIAAJS", "right into the goal"},
      {"@NOPHBBIHAAIJAAQJ@RS", "down into the goal"},
      {"N@OPHQBBHIAAJIAAJ@RS", "left into the goal"},
      {"BBNHOAAH@AAIJPQIJ@RS", "down, after runs that turn a corner"},
  };
  engine::LogCapture quiet;  // the planner's debug lines
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board) + ": " + c.lastMove);
    klotskiSolution solver;
    solver.init(c.board, klotskiSolution::RIGHT_ANGLE_TURN);
    FindResult found = solver.find();
    ASSERT_TRUE(found.boardList.has_value());
    const int mini = int(found.boardList->size()) - 1;
    PlayFixture fx({boardLevel(c.board, mini), boardLevel(kOpenBoard, 10)});
    fx.openAndSettle();
    playSolution(fx, c.board);
    ASSERT_TRUE(fx.field().isWinGame);
    const int stars = (mini + 9) / 10;
    EXPECT_EQ(fx.gm->move, mini);
    EXPECT_EQ(fx.store.getInt(moveKey(GAME_MODE_ID::CLASSIC, 1)), mini);
    EXPECT_EQ(fx.store.getInt(starKey(GAME_MODE_ID::CLASSIC, 1)), stars);
    EXPECT_EQ(fx.gm->datasSend.getInt(0), stars);
    EXPECT_EQ(fx.gm->datasSend.getInt(1), mini);
    // Played again from its start, the level's figure reads best against target, equal.
    fx.gm->CurrentLevel = fx.gm->winReplayCurrentLevel;
    fx.gm->PlayGame(0);
    EXPECT_EQ(fx.gm->bestMoveText->text, std::to_string(mini) + "/" + std::to_string(mini));
  }
}

// A tap with another finger on an interface element.
void tapWith(PlayFixture& fx, int finger, engine::GameObject& element) {
  float sx, sy;
  PlayScreen::centreOf(element, sx, sy);
  fx.input->pointerDown(finger, sx, sy);
  fx.clock->frames(1);
  fx.input->pointerUp(finger, sx, sy);
  fx.clock->frames(1);
}

TEST(DragRelease, PauseByAnotherFingerEndsTheDragAsAReleaseWould) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  fx.down(0.5f, 0.5f);
  fx.clock->frames(1);
  fx.glide(1.7f, 0.5f, 0.2);
  tapWith(fx, 1, fx.screen->controls[0]->gameObject());
  ASSERT_TRUE(fx.screen->popupPause->IsShowing());
  // P settled on (1, 0) as a release there: one move, the lock is free.
  EXPECT_TRUE(near(fx.pos(3), 1, 0));
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_FALSE(fx.block(3).isDowned);
  EXPECT_FALSE(BlockObj::islocking);
  EXPECT_TRUE(fx.block(3).body()->isKinematic());
  // The first finger goes on under the popup: the block no longer follows it.
  fx.glide(3.5f, 0.5f, 0.2);
  fx.up();
  fx.clock->frames(2);
  EXPECT_TRUE(near(fx.pos(3), 1, 0));
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_EQ(fx.field().undoActions.size(), 1u);
}

TEST(DragRelease, APauseThatEndsTheWinningDragGivesWayToTheResult) {
  PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  // The main block held over its goal, not yet touching the exit.
  fx.down(2.0f, 3.0f);
  fx.clock->frames(1);
  fx.glide(2.0f, 1.3f, 0.3);
  ASSERT_FALSE(fx.field().isWinGame);
  tapWith(fx, 1, fx.screen->controls[0]->gameObject());
  // The drag ended on (1, 0): counted, won; the result popup is up and the pause popup is not.
  EXPECT_TRUE(fx.field().isWinGame);
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_TRUE(fx.screen->popupWin->IsShowing());
  EXPECT_FALSE(fx.screen->popupPause->IsShowing());
  fx.up();
  fx.clock->advance(0.35 + 0.5 + 0.1);
  // Next: the following level opens with no popup of the last one left over it.
  ASSERT_TRUE(tapControl(*fx.screen->nextButton));
  fx.clock->advance(0.06 + 4 * 0.2 + 0.5 + 0.3);
  EXPECT_FALSE(fx.screen->popups->AnyShowing());
  EXPECT_FALSE(fx.field().isWinGame);
}

TEST(DragRelease, ADialogThatOpensDuringADragEndsIt) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  fx.down(0.5f, 0.5f);
  fx.clock->frames(1);
  fx.glide(0.5f, 0.8f, 0.1);  // 0.3 of a cell: it goes back
  ASSERT_NE(UIController::instance, nullptr);
  UIController::instance->ShowAlertTip("提示");
  EXPECT_TRUE(near(fx.pos(3), 0, 0));
  EXPECT_FALSE(fx.block(3).isDowned);
  EXPECT_FALSE(BlockObj::islocking);
  EXPECT_EQ(fx.gm->move, 0);
}

TEST(DragRelease, AnOpenPauseDoesNotOutliveItsLevel) {
  PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  ASSERT_TRUE(tapControl(*fx.screen->controls[0]));
  ASSERT_TRUE(fx.screen->popupPause->IsShowing());
  // The level list opens another level while the pause popup is up.
  fx.openAndSettle(2);
  fx.clock->advance(0.3);
  EXPECT_FALSE(fx.screen->popups->AnyShowing());
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  EXPECT_EQ(fx.gm->move, 1);
}

}  // namespace
}  // namespace klotski
