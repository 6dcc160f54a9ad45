/*
 * Checks that progress of levels and packs is kept in a settings store under keys built from the
 * pack's name, and that a level's blocks are parsed from its text on request. The tests save
 * through the objects and read the raw keys back from an in-memory store, so a changed spelling,
 * which would lose players' saved progress, fails here. The objects are given the store's address,
 * so each test declares the store before them. LoadBlock has to run before the title, the minimum
 * or the blocks hold anything.
 */
#include "game/levels/level.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/levels/game_mode_infor.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/settings_keys.hpp"

namespace klotski {
namespace {

// The level keeps the address of the store, which must outlive it. Tests that look at progress
// alone leave the text empty.
Level makeLevel(engine::SettingsStore& store, GAME_MODE_ID mode, int stage, std::string text = {}) {
  Level level;
  level.gameMode = mode;
  level.levelStage = stage;
  level.levelShowStage = stage;
  level.settings = &store;
  level.data = std::move(text);
  return level;
}

TEST(LevelKeys, NameThePackByItsEnumeratorName) {
  EXPECT_EQ(modeKey(GAME_MODE_ID::CLASSIC), "Mode_CLASSIC");
  EXPECT_EQ(totalStarKey(GAME_MODE_ID::LEVEL_3), "TotalStar_LEVEL_3");
  EXPECT_EQ(starKey(GAME_MODE_ID::LEVEL_1, 12), "Star_LEVEL_1_12");
  EXPECT_EQ(moveKey(GAME_MODE_ID::BLINDBOX, 7), "Move_BLINDBOX_7");
  EXPECT_EQ(unlockKey(GAME_MODE_ID::LEVEL_2, 30), "Unlock_LEVEL_2_30");

  for (GAME_MODE_ID id : kAllGameModeIds) {
    EXPECT_EQ(gameModeFromName(gameModeName(id)), id);
    EXPECT_EQ(gameModeFromValue(gameModeValue(id)), id);
  }
  // Names are matched exactly, including case, and an unknown name or value gives nullopt instead
  // of some default pack.
  EXPECT_EQ(gameModeFromName("LEVEL_8"), std::nullopt);
  EXPECT_EQ(gameModeFromName("level_1"), std::nullopt);
  EXPECT_EQ(gameModeFromValue(5), std::nullopt);
  // The value is unrelated to the digit in the name, so one cannot be computed from the other.
  EXPECT_EQ(gameModeValue(GAME_MODE_ID::LEVEL_3), 20);
}

TEST(Level, ProgressIsStoredUnderTheLevelsKeys) {
  engine::MemorySettingsStore store;
  Level level = makeLevel(store, GAME_MODE_ID::LEVEL_3, 4);
  EXPECT_EQ(level.GetStar(), 0);
  EXPECT_EQ(level.LoadBestMove(), 0);
  EXPECT_EQ(level.GetUnlock(), 0);

  level.SaveStar(2);
  level.SaveBestMove(31);
  level.SetUnlock();
  EXPECT_EQ(store.getInt("Star_LEVEL_3_4"), 2);
  // 20 is the numeric value of LEVEL_3; the key must carry the name instead.
  EXPECT_FALSE(store.hasKey("Star_20_4"));
  EXPECT_EQ(store.getInt("Move_LEVEL_3_4"), 31);
  EXPECT_EQ(store.getInt("Unlock_LEVEL_3_4"), 1);
  // Three saves, three keys: the reads at the top returned their zeros without storing them.
  EXPECT_EQ(store.size(), 3u);
  EXPECT_EQ(level.GetStar(), 2);
  EXPECT_EQ(level.LoadBestMove(), 31);
  EXPECT_EQ(level.GetUnlock(), 1);

  level.SaveBestMove(40);  // the caller decides; no comparison here
  EXPECT_EQ(level.LoadBestMove(), 40);
}

TEST(Level, SaveStarStoresOnlyAGainAndReportsIt) {
  struct Case {
    int stored;  // -1: no key
    int earned;
    int expectStored;
    int expectAdded;
  };
  // In order: a worse result keeps the stored 3; 3 over 1 stores 3 and reports a gain of 2; a
  // first star counts from 0; an equal result gains nothing; zero stars on a fresh level create no
  // key.
  for (Case c : {Case{3, 2, 3, 0}, Case{1, 3, 3, 2}, Case{-1, 1, 1, 1}, Case{2, 2, 2, 0}, Case{-1, 0, -1, 0}}) {
    engine::MemorySettingsStore store;
    if (c.stored >= 0) store.setInt("Star_LEVEL_1_5", c.stored);
    Level level = makeLevel(store, GAME_MODE_ID::LEVEL_1, 5);
    // A leftover value that no case expects, to show that SaveStar also resets the field to 0 when
    // nothing was gained.
    level.valueAddTotalStar = 99;
    level.SaveStar(c.earned);
    EXPECT_EQ(level.valueAddTotalStar, c.expectAdded) << c.stored << " " << c.earned;
    if (c.expectStored < 0) {
      EXPECT_FALSE(store.hasKey("Star_LEVEL_1_5"));
    } else {
      // The fallback of -7 tells a missing key from a stored number.
      EXPECT_EQ(store.getInt("Star_LEVEL_1_5", -7), c.expectStored) << c.stored << " " << c.earned;
    }
  }
}

TEST(GameModeInfor, LoadsDefaultsAndStoresByName) {
  engine::MemorySettingsStore store;
  GameModeInfor mode;
  mode.idGameMode = GAME_MODE_ID::LEVEL_5;
  mode.settings = &store;
  // Both start at 9 so that the defaults, level 1 and 0 stars, are seen to be written by the
  // loads.
  mode.currentLevel = 9;
  mode.totalStarInMode = 9;
  mode.LoadLevel();
  mode.LoadTotalStar();
  EXPECT_EQ(mode.currentLevel, 1);
  EXPECT_EQ(mode.totalStarInMode, 0);
  mode.currentLevel = 4;
  mode.totalStarInMode = 17;
  mode.SaveLevel();
  mode.SaveTotalStar();
  EXPECT_EQ(store.getInt("Mode_LEVEL_5"), 4);
  EXPECT_EQ(store.getInt("TotalStar_LEVEL_5"), 17);
  // A second object shares nothing with the first but the id and the store, so its values must
  // come from the keys.
  GameModeInfor again;
  again.idGameMode = GAME_MODE_ID::LEVEL_5;
  again.settings = &store;
  again.LoadLevel();
  again.LoadTotalStar();
  EXPECT_EQ(again.currentLevel, 4);
  EXPECT_EQ(again.totalStarInMode, 17);
}

TEST(Level, LoadBlockParsesOnce) {
  engine::MemorySettingsStore store;
  std::string text = writeLevelText(levelDataOfBoard("HAAIHAAIJBBKJNOKP@@Q", "横刀立马", 81));
  Level level = makeLevel(store, GAME_MODE_ID::CLASSIC, 1, text);
  EXPECT_TRUE(level.levelData.blockInfors.empty());
  level.LoadBlock();
  ASSERT_EQ(level.levelData.blockInfors.size(), 10u);
  // The main block is parsed at x 1, so a second parse would undo the 2.
  level.levelData.blockInfors[0].x = 2;  // the play field's in-memory changes survive a second call
  level.LoadBlock();
  EXPECT_EQ(level.levelData.blockInfors.size(), 10u);
  EXPECT_EQ(level.levelData.blockInfors[0].x, 2);
  EXPECT_EQ(level.title(), "横刀立马");
  EXPECT_EQ(level.mini(), 81);
}

TEST(Level, UnusableTextIsLoggedWithPackAndLevelAndLeavesNoBlocks) {
  engine::MemorySettingsStore store;
  engine::LogCapture cap;
  Level level = makeLevel(store, GAME_MODE_ID::LEVEL_2, 17, R"({"blocks":[]})");
  level.LoadBlock();
  EXPECT_TRUE(level.levelData.blockInfors.empty());
  EXPECT_TRUE(cap.containsError("LEVEL_2 17")) << (cap.errors().empty() ? "" : cap.errors()[0]);
  EXPECT_TRUE(cap.containsError("private_ad"));
  EXPECT_EQ(level.title(), "");
  EXPECT_EQ(level.mini(), 0);
  // An empty block list looks the same before loading and after a failure, so the failed attempt
  // has to be remembered in some other way.
  level.LoadBlock();  // reported once, not on every use
  EXPECT_EQ(cap.errors().size(), 1u);
}

}  // namespace
}  // namespace klotski
