// The saved game on the real play screen: written on background, on leaving the play screen and
// after every counted move; resumed when its level is opened again; deleted by another level's
// set-up and by a win; a record that no longer fits is deleted and its level starts fresh.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/levels/progress_data.hpp"
#include "game/levels/settings_keys.hpp"
#include "game/scene/game_screens.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kClassicBoard;
using testing::kOpenBoard;
using testing::near;
using testing::PlayFixture;

std::optional<ProgressData> savedGame(engine::SettingsStore& store) {
  if (!store.hasKey(kSavedGameKey)) return std::nullopt;
  auto r = parseProgressData(store.getString(kSavedGameKey));
  if (!r) return std::nullopt;
  return r.value;
}

// A later run of the game on the same stored settings (the saved game and the credits).
std::function<void(engine::SettingsStore&)> carriedOver(engine::SettingsStore& from) {
  std::string saved = from.getString(kSavedGameKey);
  bool has = from.hasKey(kSavedGameKey);
  return [saved, has](engine::SettingsStore& to) {
    if (has) to.setString(kSavedGameKey, saved);
  };
}

// Seven moves on the open board: P and N shuttled, O down; P ends at (1, 0), N at (0, 3), O at (3, 3).
void sevenMoves(PlayFixture& fx) {
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);  // P → (1, 0)
  fx.drag(1.5f, 0.5f, 0.5f, 0.5f);  // P → (0, 0)
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);  // P → (1, 0)
  fx.drag(0.5f, 4.5f, 0.5f, 2.5f);  // N → (0, 2)
  fx.drag(0.5f, 2.5f, 0.5f, 3.5f);  // N → (0, 3)
  fx.drag(3.5f, 4.5f, 3.5f, 2.5f);  // O → (3, 2)
  fx.drag(3.5f, 2.5f, 3.5f, 3.5f);  // O → (3, 3)
}

TEST(SavedGame, EveryCountedMoveIsStoredAtOnceWithItsCountAndCells) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)});
  fx.openAndSettle();
  EXPECT_FALSE(fx.store.hasKey(kSavedGameKey));
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  auto saved = savedGame(fx.store);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->movestep, 1);
  EXPECT_EQ(saved->blocksInGameToSave.blocks[3].localPosition, (Point3{1, 0, 0}));
  // A release that is no move writes nothing new; an undo writes the count and cell it leaves.
  fx.drag(3.5f, 4.5f, 3.5f, 4.2f);
  EXPECT_EQ(savedGame(fx.store)->movestep, 1);
  fx.field().UndoGame();
  saved = savedGame(fx.store);
  EXPECT_EQ(saved->movestep, 0);
  EXPECT_EQ(saved->blocksInGameToSave.blocks[3].localPosition, (Point3{0, 0, 0}));
}

TEST(SavedGame, LeftAfterSevenMovesWithABlockHalfDraggedItResumesWithTheCountAndTheCells) {
  PlayFixture first({boardLevel(kOpenBoard, 10), boardLevel(kClassicBoard, 81)});
  first.openAndSettle();
  sevenMoves(first);
  // P half dragged when the play screen closes: its last settled cell is what is kept.
  first.down(1.5f, 0.5f);
  first.clock->frames(1);
  first.glide(2.1f, 0.5f);
  ASSERT_TRUE(first.game->screens->Back());  // the play screen closes under the finger (选关)
  first.clock->frames(2);
  ASSERT_NE(first.game->screens->currentScreen(), "game");
  auto saved = savedGame(first.store);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->movestep, 7);
  EXPECT_EQ(saved->blocksInGameToSave.blocks[3].localPosition, (Point3{1, 0, 0}));
  // Saved again from the screen it went back to (the app to the background): still the cell.
  first.scene->applicationPause(true);
  EXPECT_EQ(savedGame(first.store)->blocksInGameToSave.blocks[3].localPosition, (Point3{1, 0, 0}));

  // The next run opens the level again: the blocks slide in to the saved cells, the count is 7,
  // undo is disabled, and the saved game stays until another set-up or a win.
  PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kClassicBoard, 81)}, {}, carriedOver(first.store));
  ASSERT_TRUE(openLevel(*fx.screen, GAME_MODE_ID::CLASSIC, 1));
  fx.clock->advance(0.06 + 0.1);
  EXPECT_GT(fx.pos(3).x, 5.0f);  // still sliding in
  EXPECT_EQ(fx.gm->moveText->text, "7");
  fx.clock->advance(4 * 0.2 + 0.5);
  ASSERT_TRUE(BoosterManager::instance->IsMoveBeginGame());
  EXPECT_TRUE(near(fx.pos(3), 1, 0));
  EXPECT_TRUE(near(fx.pos(1), 0, 3));
  EXPECT_TRUE(near(fx.pos(2), 3, 3));
  EXPECT_TRUE(near(fx.pos(0), 1, 2));
  EXPECT_EQ(fx.gm->move, 7);
  EXPECT_EQ(fx.gm->levelText->text, "1");
  EXPECT_TRUE(fx.field().undoActions.empty());
  fx.field().UndoGame();
  EXPECT_EQ(fx.gm->move, 7);
  EXPECT_FALSE(fx.screen->controls[PlayingManager::kUndoControl]->interactable());
  EXPECT_TRUE(fx.store.hasKey(kSavedGameKey));
  // The field is playable as it was left: P goes back to (0, 0) as move 8.
  fx.drag(1.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_TRUE(near(fx.pos(3), 0, 0));
  EXPECT_EQ(fx.gm->move, 8);

  // Replay after resuming: back to the start positions the record carried, count 0.
  fx.field().ReplayGame(true);
  fx.clock->advance(4 * 0.2 + 0.5 + 0.05);
  EXPECT_TRUE(near(fx.pos(1), 0, 4));
  EXPECT_TRUE(near(fx.pos(2), 3, 4));
  EXPECT_EQ(fx.gm->move, 0);
}

TEST(SavedGame, AnotherLevelsSetUpDeletesItSoTheFirstLevelStartsFresh) {
  PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kClassicBoard, 81)});
  fx.openAndSettle(1);
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  ASSERT_TRUE(fx.store.hasKey(kSavedGameKey));
  fx.field().HideAllBlock();
  ASSERT_TRUE(openLevel(*fx.screen, GAME_MODE_ID::CLASSIC, 2));
  EXPECT_TRUE(fx.store.hasKey(kSavedGameKey));  // until the set-up runs
  fx.clock->advance(0.1);
  EXPECT_FALSE(fx.store.hasKey(kSavedGameKey));
  fx.field().HideAllBlock();
  fx.store.deleteKey(kSavedGameKey);  // the classic level left untouched
  fx.openAndSettle(1);
  EXPECT_TRUE(near(fx.pos(3), 0, 0));
  EXPECT_EQ(fx.gm->move, 0);
}

TEST(SavedGame, WinningAResumedLevelDeletesItAndABackgroundRightAfterSavesNothing) {
  PlayFixture first({boardLevel(kOpenBoard, 10)});
  first.openAndSettle();
  first.drag(0.5f, 0.5f, 0.5f, 1.5f);  // P up a row
  PlayFixture fx({boardLevel(kOpenBoard, 10)}, {}, carriedOver(first.store));
  fx.openAndSettle();
  ASSERT_TRUE(near(fx.pos(3), 0, 1));
  ASSERT_EQ(fx.gm->move, 1);
  fx.drag(2.0f, 3.0f, 2.0f, -0.5f, 0.5);
  ASSERT_TRUE(fx.field().isWinGame);
  EXPECT_FALSE(fx.store.hasKey(kSavedGameKey));
  // The resumed count goes on: the saved move and the winning drag.
  EXPECT_EQ(fx.store.getInt(moveKey(GAME_MODE_ID::CLASSIC, 1), -1), 2);
  fx.scene->applicationPause(true);
  EXPECT_FALSE(fx.store.hasKey(kSavedGameKey));
}

TEST(SavedGame, SavedAgainAfterAnotherPackIsPickedItStillNamesTheLevelItHolds) {
  auto twoPacks = [](GameSceneOptions& o) {
    o.packs.push_back(testing::packOf(GAME_MODE_ID::LEVEL_1, {boardLevel(kClassicBoard, 81)}));
  };
  PlayFixture fx({boardLevel(kOpenBoard, 10)}, {}, nullptr, nullptr, twoPacks);
  fx.openAndSettle();
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  fx.input->key(engine::Key::Back);  // to the level pages, then to the pack list
  fx.clock->advance(1);
  // Another pack picked, then the game goes to the background (or closes) from the list.
  LevelCatalogue::GAME_MODE = "GameMode_LEVEL_1";
  fx.gm->SelectedGameMode(GAME_MODE_ID::LEVEL_1);
  fx.scene->applicationPause(true);
  auto saved = savedGame(fx.store);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->GameId, gameModeValue(GAME_MODE_ID::CLASSIC));
  EXPECT_EQ(saved->GameMode, "GameMode_CLASSIC");
  EXPECT_EQ(saved->levelState, 0);
  EXPECT_TRUE(fx.gm->IsSavedLevel(GAME_MODE_ID::CLASSIC, 1));
}

TEST(SavedGame, ContinueResumesTheSavedLevelWhicheverIsCurrent) {
  PlayFixture first({boardLevel(kOpenBoard, 10), boardLevel(kClassicBoard, 81)});
  first.openAndSettle(2);
  first.drag(1.5f, 1.5f, 1.5f, 0.5f);  // the soldier at (1, 1) down into the free cell below it
  ASSERT_TRUE(first.store.hasKey(kSavedGameKey));
  PlayFixture fx({boardLevel(kOpenBoard, 10), boardLevel(kClassicBoard, 81)}, {}, carriedOver(first.store));
  EXPECT_TRUE(fx.gm->IsSavedLevel(GAME_MODE_ID::CLASSIC, 2));
  EXPECT_FALSE(fx.gm->IsSavedLevel(GAME_MODE_ID::CLASSIC, 1));
  ASSERT_TRUE(fx.gm->ResumeLevel());
  fx.clock->advance(0.06 + 10 * 0.2 + 0.5 + 0.05);
  EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 2);
  EXPECT_EQ(fx.gm->move, first.gm->move);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(fx.pos(i), first.pos(i)) << i;
}

TEST(SavedGame, ARecordThatNoLongerFitsIsDeletedWithTheReasonAndTheLevelStartsFresh) {
  // A record saved on the open board, then changed as a damaged or outdated one would be.
  PlayFixture first({boardLevel(kOpenBoard, 10)});
  first.openAndSettle();
  first.drag(0.5f, 0.5f, 1.5f, 0.5f);
  const ProgressData good = *savedGame(first.store);
  struct Case {
    const char* what;
    std::function<std::string(ProgressData)> record;
    const char* reason;
  };
  const Case cases[] = {
      {"damaged JSON", [](ProgressData p) { return writeProgressData(p).substr(0, 40); }, "saved game deleted"},
      {"level gone", [](ProgressData p) { p.levelState = 5; return writeProgressData(p); }, "does not have"},
      {"pack gone", [](ProgressData p) { p.GameId = gameModeValue(GAME_MODE_ID::LEVEL_7); return writeProgressData(p); },
       "does not have"},
      {"block count changed",
       [](ProgressData p) {
         p.blocksInGameToSave.blocks.pop_back();
         p.listStartPosition.pop_back();
         return writeProgressData(p);
       },
       "3 blocks, the level 4"},
      {"other blocks",
       [](ProgressData p) {
         p.blocksInGameToSave.blocks[3].charName = u'Q';
         return writeProgressData(p);
       },
       "not the level's block 3"},
      {"off the board",
       [](ProgressData p) {
         p.blocksInGameToSave.blocks[2].localPosition = {7, 4, 0};
         return writeProgressData(p);
       },
       "off the board"},
      {"overlapping",
       [](ProgressData p) {
         p.blocksInGameToSave.blocks[3].localPosition = {1, 2, 0};
         return writeProgressData(p);
       },
       "overlaps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    const std::string text = c.record(good);
    PlayFixture fx({boardLevel(kOpenBoard, 10)}, {},
                   [&](engine::SettingsStore& s) { s.setString(kSavedGameKey, text); });
    fx.openAndSettle();
    EXPECT_TRUE(log.containsError(c.reason));
    EXPECT_TRUE(log.containsError("saved game deleted"));
    EXPECT_FALSE(fx.store.hasKey(kSavedGameKey));
    EXPECT_TRUE(near(fx.pos(3), 0, 0));
    EXPECT_EQ(fx.gm->move, 0);
    // Continue has nothing left to resume.
    EXPECT_FALSE(fx.gm->ResumeLevel());
  }
}

}  // namespace
}  // namespace klotski
