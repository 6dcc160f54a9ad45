// The play aids on the real play screen with real physics: tap to move, keyboard play and its
// shortcuts, and the live moves-to-goal count. Each moves blocks through the drag's own hold and
// release, so a move is recorded, counted, saved and, during hint playback, checked as a drag's.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/kit/keyboard_focus.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/gameplay/field_moves.hpp"
#include "game/gameplay/keyboard_play.hpp"
#include "game/gameplay/moves_to_goal.hpp"
#include "game/gameplay/tap_mover.hpp"
#include "game/levels/saved_progress_store.hpp"
#include "game/puzzle/klotski_hints.hpp"
#include "game/scene/play_aids.hpp"
#include "game/scene/settings_scene.hpp"
#include "game/ui/setting_screen.hpp"
#include "game/ui/popup_pause.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using engine::Key;
using testing::boardLevel;
using testing::near;
using testing::PlayFixture;

// The classic opening with the two empty cells apart at the bottom corners: the soldier P at
// (1, 0) and Q at (2, 0) each have exactly one cell to go to.
constexpr std::string_view kOneTargetBoard = "HAAIHAAIJBBKJNOK@PQ@";
constexpr std::string_view kTwelveSteps = "N@OPHQBBHIAAJIAAJ@RS";

struct AidsFixture : PlayFixture {
  explicit AidsFixture(std::string_view board, int mini = 10, PlayScreenOptions options = {})
      : PlayFixture({boardLevel(board, mini)}, options) {
    openAndSettle();
  }
  PlayAids& aids() { return *game->aids; }
  TapMover& taps() { return *aids().taps; }
  KeyboardPlay& keys() { return *aids().keys; }
  MovesToGoal& count() { return *aids().count; }

  // A finger's press and release on a field point, then the frames until every block has settled.
  void tapAt(float x, float y) {
    down(x, y);
    clock->frames(1);
    up();
    clock->frames(1);
    settle();
  }
  void key(Key k) {
    input->key(k);
    clock->frames(1);
  }
  // Until no block is held (a slide or a carry ends) and two frames more; the worst overlap of any
  // two bodies on the way.
  float settle() {
    float worst = 0;
    for (int f = 0; f < 120 && BlockObj::islocking; ++f) {
      clock->frames(1);
      worst = std::max(worst, engine::PhysicsWorld::of(*scene).maxOverlap());
    }
    clock->frames(2);
    return worst;
  }
  // The input gate's quarter second after a control.
  void pauseForGate() { clock->advance(0.3); }
  std::size_t indexOf(const BlockObj& b) {
    for (std::size_t i = 0; i < field().blockObjsInGame.size(); ++i)
      if (&block(i) == &b) return i;
    return SIZE_MAX;
  }
  // Frames until the count has its answer for the position on the field (the worker runs in real
  // time beside the virtual clock).
  void waitForCount() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    clock->frames(1);
    while ((count().pending() || count().count() < 0) && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      clock->frames(1);
    }
    ASSERT_FALSE(count().pending());
  }
};

// ---- tap to move ----

TEST(TapToMove, OneReachableCellSlidesThereAsOneMoveThroughThePhysicsAndUndoPutsItBack) {
  AidsFixture fx(kOneTargetBoard);
  int landings = 0;
  fx.field().sounds.secondCollisionSound = [&] { ++landings; };
  BlockObj& p = fx.block(8);
  ASSERT_TRUE(near(p.gameObject().localPosition(), 1, 0));
  fx.down(1.5f, 0.5f);
  fx.clock->frames(1);
  fx.up();
  fx.clock->frames(1);
  const int afterTap = landings;
  // It slides (no jump): part way after a few frames, held by the aid and not yet counted.
  fx.clock->frames(3);
  const float x = p.gameObject().localPosition().x;
  EXPECT_GT(x, 0.05f);
  EXPECT_LT(x, 0.95f);
  EXPECT_TRUE(p.picked());
  EXPECT_EQ(fx.gm->move, 0);
  const float overlap = fx.settle();
  EXPECT_LT(overlap, 0.01f);  // the physics keeps it off its neighbours
  EXPECT_TRUE(near(p.gameObject().localPosition(), 0, 0));
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_EQ(fx.gm->moveText->text, "1");
  ASSERT_EQ(fx.field().undoActions.size(), 1u);
  EXPECT_EQ(landings, afterTap + 1);  // the landing sound of its release
  EXPECT_TRUE(fx.taps().outlines().empty());
  // The saved game holds the move at once.
  std::optional<ProgressData> saved = fx.screen->progressStore->readSavedGame();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->movestep, 1);
  EXPECT_EQ(saved->blocksInGameToSave.blocks[8].localPosition, (Point3{0, 0, 0}));
  // Undo takes it back as any move.
  ASSERT_TRUE(tapControl(*fx.screen->controls[PlayingManager::kUndoControl]));
  fx.clock->frames(1);
  EXPECT_TRUE(near(p.gameObject().localPosition(), 1, 0));
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_TRUE(fx.field().undoActions.empty());
}

TEST(TapToMove, TwoReachableCellsShowTwoOutlinesAndATapOnTheSecondMovesThere) {
  AidsFixture fx(testing::kClassicBoard);
  BlockObj& p = fx.block(8);  // the soldier at (0, 0); (1, 0) and (2, 0) are free
  ASSERT_TRUE(near(p.gameObject().localPosition(), 0, 0));
  fx.tapAt(0.5f, 0.5f);
  EXPECT_TRUE(near(p.gameObject().localPosition(), 0, 0));
  EXPECT_EQ(fx.taps().selected(), &p);
  ASSERT_EQ(fx.taps().outlines().size(), 2u);
  EXPECT_TRUE(near(fx.taps().outlines()[0]->localPosition(), 1, 0));
  EXPECT_TRUE(near(fx.taps().outlines()[1]->localPosition(), 2, 0));
  EXPECT_EQ(fx.gm->move, 0);
  fx.tapAt(2.5f, 0.5f);  // on the second outline, an empty cell
  EXPECT_TRUE(near(p.gameObject().localPosition(), 2, 0));
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_EQ(fx.field().undoActions.size(), 1u);
  EXPECT_TRUE(fx.taps().outlines().empty());
  EXPECT_EQ(fx.taps().selected(), nullptr);
}

TEST(TapToMove, WhereTheOutlinesOfALargeBlockOverlapTheOneWithTheNearestMiddleIsTaken) {
  AidsFixture fx(testing::kOpenBoard);
  BlockObj& main = fx.block(0);  // at (1, 2), free cells all round
  fx.tapAt(2.0f, 3.0f);
  ASSERT_EQ(fx.taps().outlines().size(), 8u);
  // The middle of the target one row up lies on the block itself and on two other targets too.
  fx.tapAt(2.0f, 4.0f);
  EXPECT_TRUE(near(main.gameObject().localPosition(), 1, 3));
  EXPECT_EQ(fx.gm->move, 1);
}

TEST(TapToMove, ATapOffTheOutlinesOrADragTakesThemAwayAndMovesNothing) {
  AidsFixture fx(testing::kClassicBoard);
  std::vector<engine::Vec3> start;
  for (std::size_t i = 0; i < fx.field().blockObjsInGame.size(); ++i) start.push_back(fx.pos(i));
  const struct {
    const char* what;
    std::function<void()> cancel;
  } cases[] = {
      {"the block again", [&] { fx.tapAt(0.5f, 0.5f); }},
      {"another block that could move", [&] { fx.tapAt(3.5f, 0.5f); }},
      {"a block that cannot", [&] { fx.tapAt(2.0f, 3.5f); }},
      {"off the board", [&] { fx.tapAt(-0.4f, 2.0f); }},
      {"a drag of another block back to its place", [&] { fx.drag(3.5f, 0.5f, 2.5f, 0.5f, 0.2); fx.drag(2.5f, 0.5f, 3.5f, 0.5f, 0.2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fx.tapAt(0.5f, 0.5f);
    ASSERT_EQ(fx.taps().outlines().size(), 2u);
    c.cancel();
    EXPECT_TRUE(fx.taps().outlines().empty());
    EXPECT_EQ(fx.taps().selected(), nullptr);
    for (std::size_t i = 0; i < start.size(); ++i) EXPECT_TRUE(near(fx.pos(i), start[i].x, start[i].y)) << "block " << i;
  }
  // Only the drag made moves (there and back); no tap did.
  EXPECT_EQ(fx.gm->move, 2);
}

TEST(TapToMove, DuringHintPlaybackOnlyTheShadowsCellIsTakenAndItTakesTheStep) {
  AidsFixture fx(testing::kClassicBoard, 81, PlayScreenOptions{.testMode = true});
  ASSERT_TRUE(tapControl(*fx.screen->controls[PlayingManager::kHintControl]));
  fx.pauseForGate();
  ASSERT_TRUE(fx.field().isHint);
  const HintInfor step = fx.field().hintSteps()[0];
  BlockObj& moving = fx.block(std::size_t(step.blockIndex));
  const FieldCell from{moving.GetIntPositionX(), moving.GetIntPositionY()};
  const FieldCell shadow{from.x + step.numberMoveCol, from.y + step.numberMoveRow};
  std::vector<FieldCell> cells = reachableCells(fx.field().settledRects(), std::size_t(step.blockIndex));
  ASSERT_GE(cells.size(), 2u) << "the first step's block needs a cell besides the shadow's";
  const FieldCell other = cells.front() == shadow ? cells[1] : cells.front();
  const float cx = float(from.x) + float(moving.width) / 2, cy = float(from.y) + float(moving.height) / 2;
  // A target is tapped at its middle (on the block itself too, where a target covers its cells).
  auto tapTarget = [&](FieldCell c) { fx.tapAt(float(c.x) + float(moving.width) / 2, float(c.y) + float(moving.height) / 2); };
  // Any cell but the shadow's is refused at the tap: the block does not even start.
  fx.tapAt(cx, cy);
  ASSERT_EQ(fx.taps().outlines().size(), cells.size());
  tapTarget(other);
  EXPECT_TRUE(near(moving.gameObject().localPosition(), float(from.x), float(from.y)));
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_EQ(fx.field().countHint, 0);
  EXPECT_TRUE(fx.field().isHint);
  // The shadow's cell takes the step, as a drag onto it does.
  fx.tapAt(cx, cy);
  ASSERT_EQ(fx.taps().selected(), &moving);
  tapTarget(shadow);
  EXPECT_TRUE(near(moving.gameObject().localPosition(), float(shadow.x), float(shadow.y)));
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_EQ(fx.field().countHint, 1);
  EXPECT_EQ(fx.screen->hintStepText->text, "1/" + std::to_string(fx.field().hintSteps().size()));
  EXPECT_EQ(fx.field().shadowBlock->gameObject().activeSelf(), true);  // the next step's
}

// ---- keyboard play ----

TEST(KeyboardPlay, SelectPickUpCarryRoundACornerAndPutDownIsOneMove) {
  const struct {
    const char* how;
    std::function<void(AidsFixture&)> putDown;
  } ways[] = {
      {"Enter", [](AidsFixture& fx) { fx.key(Key::Enter); }},
      {"Space", [](AidsFixture& fx) { fx.key(Key::Space); }},
      {"a pause", [](AidsFixture& fx) { fx.clock->advance(KeyboardPlay::kPutDownPause + 0.2); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    AidsFixture fx(testing::kClassicBoard);
    BlockObj& n = fx.block(6);  // the soldier at (1, 1), over the two free cells
    ASSERT_TRUE(near(n.gameObject().localPosition(), 1, 1));
    EXPECT_FALSE(fx.keys().ringShown());
    for (int i = 0; i < 12 && fx.keys().selected() != &n; ++i) fx.key(Key::Tab);
    ASSERT_EQ(fx.keys().selected(), &n);
    EXPECT_TRUE(fx.keys().ringShown());
    fx.key(Key::Enter);
    ASSERT_TRUE(fx.keys().carrying());
    fx.key(Key::Down);
    fx.clock->advance(0.15);
    fx.key(Key::Left);  // P stands there: refused
    fx.clock->advance(0.15);
    EXPECT_TRUE(near(n.gameObject().localPosition(), 1, 0, 0.02f));
    fx.key(Key::Right);  // round the corner, in the same move
    fx.clock->advance(0.15);
    EXPECT_TRUE(fx.keys().carrying());
    EXPECT_EQ(fx.gm->move, 0);
    way.putDown(fx);
    fx.settle();
    EXPECT_FALSE(fx.keys().carrying());
    EXPECT_TRUE(near(n.gameObject().localPosition(), 2, 0));
    EXPECT_EQ(fx.gm->move, 1);
    EXPECT_EQ(fx.field().undoActions.size(), 1u);
    // A finger on the screen: touch play, without the ring.
    fx.tapAt(-0.4f, 2.0f);
    EXPECT_FALSE(fx.keys().ringShown());
  }
}

TEST(KeyboardPlay, PutDownWhereItWasPickedUpIsNoMoveAndArrowsWithoutACarryOnlySelect) {
  AidsFixture fx(testing::kClassicBoard);
  BlockObj& n = fx.block(6);
  fx.key(Key::Tab);  // the first block in reading order: the general at the top left
  EXPECT_EQ(fx.keys().selected(), &fx.block(1));
  // By position: right is the main block, down from it the general lying under it, then the
  // nearer of the two soldiers under that.
  fx.key(Key::Right);
  EXPECT_EQ(fx.keys().selected(), &fx.block(0));
  fx.key(Key::Down);
  EXPECT_EQ(fx.keys().selected(), &fx.block(4));
  fx.key(Key::Down);
  EXPECT_EQ(fx.keys().selected(), &n);
  EXPECT_EQ(fx.gm->move, 0);
  fx.key(Key::Space);
  fx.key(Key::Down);
  fx.clock->advance(0.15);
  fx.key(Key::Up);
  fx.clock->advance(0.15);
  fx.key(Key::Enter);
  fx.settle();
  EXPECT_TRUE(near(n.gameObject().localPosition(), 1, 1));
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_TRUE(fx.field().undoActions.empty());
}

TEST(KeyboardPlay, TheShortcutsDoWhatTheirControlsDo) {
  AidsFixture fx(kOneTargetBoard, 10, PlayScreenOptions{.testMode = true});
  fx.tapAt(2.5f, 0.5f);  // Q to (3, 0), its one cell
  fx.tapAt(1.5f, 0.5f);  // P: (0, 0) and (2, 0) now
  fx.tapAt(0.5f, 0.5f);  // to (0, 0)
  ASSERT_EQ(fx.gm->move, 2);
  fx.key(Key::U);
  fx.pauseForGate();
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_TRUE(near(fx.pos(8), 1, 0));
  fx.key(Key::Undo);  // Ctrl+Z
  fx.pauseForGate();
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_TRUE(near(fx.pos(9), 2, 0));

  fx.tapAt(1.5f, 0.5f);
  fx.key(Key::R);  // replay: every block back at its start, sliding in again, the count 0
  fx.clock->advance(0.2 * 10 + 0.5 + 0.1);
  EXPECT_EQ(fx.gm->move, 0);
  EXPECT_TRUE(near(fx.pos(8), 1, 0));
  EXPECT_TRUE(BoosterManager::instance->IsMoveBeginGame());

  const int credits = fx.screen->boosters->hintNumber;
  fx.key(Key::H);
  fx.pauseForGate();
  EXPECT_TRUE(fx.field().isHint);
  EXPECT_EQ(fx.screen->boosters->hintNumber, credits - 1);
  ASSERT_TRUE(tapControl(*fx.screen->nextHintButton));  // the step shown, taken
  fx.pauseForGate();
  EXPECT_EQ(fx.gm->move, 1);

  // P pauses and, on the pause popup, continues; Escape, the back key, closes it as before.
  fx.key(Key::P);
  fx.pauseForGate();
  EXPECT_TRUE(fx.screen->popupPause->IsShowing());
  fx.key(Key::P);
  fx.pauseForGate();
  EXPECT_FALSE(fx.screen->popupPause->IsShowing());
  fx.key(Key::P);
  fx.pauseForGate();
  ASSERT_TRUE(fx.screen->popupPause->IsShowing());
  fx.key(Key::Back);
  fx.pauseForGate();
  EXPECT_FALSE(fx.screen->popupPause->IsShowing());
  // A dialog's controls take the keys while it is open: the keyboard does not move blocks under it.
  fx.key(Key::P);
  fx.pauseForGate();
  fx.key(Key::Tab);
  ASSERT_NE(engine::KeyboardFocus::of(*fx.scene).focused(), nullptr);
  EXPECT_TRUE(engine::KeyboardFocus::of(*fx.scene).focused()->gameObject().isChildOf(fx.screen->popupPause->gameObject()));
  EXPECT_FALSE(fx.keys().carrying());
}

// ---- moves to goal ----

TEST(MovesToGoal, FallsByOneAlongAShortestSolutionRisesAfterAWastefulMoveAndFollowsUndoAndReplay) {
  AidsFixture fx(kTwelveSteps, 12);
  // Off by default: nothing shown, nothing worked out.
  EXPECT_FALSE(fx.aids().countView->activeSelf());
  fx.tapAt(0.5f, 4.5f);
  EXPECT_EQ(fx.count().requests(), 0);
  ASSERT_TRUE(tapControl(*fx.screen->controls[PlayingManager::kUndoControl]));
  fx.pauseForGate();
  // The switch on the settings panel turns it on and is stored.
  fx.game->sound->panel->Show();
  fx.pauseForGate();
  ASSERT_TRUE(tapControl(*fx.aids().countSwitch));
  fx.pauseForGate();
  EXPECT_EQ(fx.store.getInt(MovesToGoal::kSettingsKey, 0), 1);
  fx.game->sound->panel->Hide();
  fx.pauseForGate();
  EXPECT_TRUE(fx.aids().countView->activeInHierarchy());
  fx.waitForCount();
  EXPECT_EQ(fx.count().count(), 12);
  EXPECT_EQ(fx.aids().countText->text, "剩余 12 步");

  // A wasteful move makes it grow, marked for a moment; undo brings it back unmarked.
  const std::string startBoard = fx.field().settledBoard();
  bool rose = false;
  for (std::size_t i = 0; i < fx.field().blockObjsInGame.size() && !rose; ++i) {
    for (FieldCell c : reachableCells(fx.field().settledRects(), i)) {
      ASSERT_TRUE(fx.taps().MoveTo(fx.block(i), c));
      fx.settle();
      fx.waitForCount();
      if (fx.count().count() > 12) {
        rose = true;
        break;
      }
      ASSERT_TRUE(tapControl(*fx.screen->controls[PlayingManager::kUndoControl]));
      fx.pauseForGate();
      fx.waitForCount();
    }
  }
  ASSERT_TRUE(rose);
  EXPECT_TRUE(fx.count().rising());
  EXPECT_EQ(fx.aids().countText->text, "剩余 13 步 ↑");
  EXPECT_EQ(fx.aids().countText->color, fx.count().riseColor);
  fx.clock->advance(MovesToGoal::kRiseSeconds + 0.1);
  EXPECT_FALSE(fx.count().rising());
  EXPECT_EQ(fx.aids().countText->text, "剩余 13 步");
  ASSERT_TRUE(tapControl(*fx.screen->controls[PlayingManager::kUndoControl]));
  fx.pauseForGate();
  fx.waitForCount();
  EXPECT_EQ(fx.count().count(), 12);
  EXPECT_FALSE(fx.count().rising());
  ASSERT_EQ(fx.field().settledBoard(), startBoard);

  // Along a shortest solution it falls by exactly one a move, to 0 with the win.
  std::string board = startBoard;
  std::vector<char16_t> letters;
  for (const BlockInfor& r : fx.field().currentLevel->levelData.blockInfors) letters.push_back(r.charName);
  const std::vector<HintInfor> steps = klotskiHints::getHintList(board, klotskiHints::formBlockIndexMap(letters));
  ASSERT_EQ(steps.size(), 12u);
  for (std::size_t s = 0; s < steps.size(); ++s) {
    SCOPED_TRACE(s);
    BlockObj& b = fx.block(std::size_t(steps[s].blockIndex));
    const FieldCell to{b.GetIntPositionX() + steps[s].numberMoveCol, b.GetIntPositionY() + steps[s].numberMoveRow};
    ASSERT_TRUE(fx.taps().MoveTo(b, to));
    fx.settle();
    fx.waitForCount();
    EXPECT_EQ(fx.count().count(), std::int32_t(11 - s));
    EXPECT_FALSE(fx.count().rising());
  }
  EXPECT_TRUE(fx.field().isWinGame);
  EXPECT_EQ(fx.gm->move, 12);

  // Replay: back to the level's start and its full count.
  fx.screen->popups->Hide("win");
  fx.gm->ReplayLevel();
  fx.clock->advance(0.2 * 10 + 0.5 + 0.1);
  fx.waitForCount();
  EXPECT_EQ(fx.count().count(), 12);

  // Off again: moves ask for nothing.
  fx.count().SetShown(false);
  const std::int32_t asked = fx.count().requests();
  fx.tapAt(0.5f, 4.5f);
  fx.clock->frames(5);
  EXPECT_EQ(fx.count().requests(), asked);
  EXPECT_FALSE(fx.aids().countView->activeSelf());
}

// Answers only when the test says, in the order it says.
class ManualSolver final : public DistanceSolver {
 public:
  struct Job {
    std::string board;
    std::function<void(std::int32_t)> done;
  };
  std::deque<Job>* jobs;
  explicit ManualSolver(std::deque<Job>* j) : jobs(j) {}
  void solve(const std::string& board, std::function<void(std::int32_t)> done) override {
    jobs->push_back({board, std::move(done)});
  }
};

TEST(MovesToGoal, TheFigureStaysUntilTheAnswerForThePositionOnTheFieldAndStaleAnswersAreDropped) {
  AidsFixture fx(testing::kClassicBoard);
  std::deque<ManualSolver::Job> jobs;
  engine::GameObject& o = fx.scene->createObject("ManualCount");
  o.setActive(false);
  auto& count = o.addComponent<MovesToGoal>(nullptr, std::make_unique<ManualSolver>(&jobs));
  count.field = &fx.field();
  o.setActive(true);
  count.SetShown(true);
  fx.clock->frames(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].board, fx.field().settledBoard());
  jobs[0].done(81);
  fx.clock->frames(1);
  EXPECT_EQ(count.count(), 81);
  EXPECT_FALSE(count.pending());

  // The soldier P from (0, 0) along the two free cells beside it and back: each tap on it shows its
  // two targets, the next tap takes one.
  auto moveP = [&](float fromX, float toX) {
    fx.tapAt(fromX + 0.5f, 0.5f);
    ASSERT_EQ(fx.taps().outlines().size(), 2u);
    fx.tapAt(toX + 0.5f, 0.5f);
  };
  moveP(0, 1);
  moveP(1, 2);
  ASSERT_EQ(fx.gm->move, 2);
  ASSERT_EQ(jobs.size(), 3u);
  // Until the answer for the position on the field comes, the figure before stays.
  EXPECT_TRUE(count.pending());
  EXPECT_EQ(count.count(), 81);
  // The newest answer comes first, the older one after it: the older one is dropped.
  jobs[2].done(83);
  fx.clock->frames(1);
  EXPECT_EQ(count.count(), 83);
  EXPECT_FALSE(count.pending());
  jobs[1].done(82);
  fx.clock->frames(1);
  EXPECT_EQ(count.count(), 83);
  EXPECT_EQ(count.staleAnswers(), 1);
  // An answer that comes after the switch went off is dropped too, and nothing more is asked.
  moveP(2, 0);
  ASSERT_EQ(jobs.size(), 4u);
  count.SetShown(false);
  jobs[3].done(84);
  fx.clock->frames(3);
  EXPECT_EQ(count.staleAnswers(), 2);
  EXPECT_EQ(jobs.size(), 4u);
}

}  // namespace
}  // namespace klotski
