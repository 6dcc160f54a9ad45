/*
 * Checks the catalogue that GameManager builds from a list of packs: level numbering, progress
 * read from a settings store, paging, lock rules and the instance pointer. Each test makes its own
 * in-memory store, writes any keys it needs, and only then constructs the manager, so the stored
 * values are there when it loads. The packs come from two helpers, and the expected figures follow
 * from their sizes of 10, 20 and 5 levels. Managers are locals, so one test's instance is gone
 * before the next test starts.
 */
#include "game/ui/game_manager.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace klotski {
namespace {

// Texts are numbered from 1, so a level's text carries the same number as its levelStage. The star
// maximum is ten per text: 10 texts give the 100 seen in "12/100".
GameModeInfor pack(GAME_MODE_ID id, int texts, int starRequest = 0) {
  GameModeInfor m;
  m.idGameMode = id;
  m.nameGameMode = "GameMode_" + std::string(gameModeName(id));
  m.GAME_MODE_STAR = 10 * texts;
  m.starRequest = starRequest;
  for (int i = 1; i <= texts; ++i) m.datas.push_back("text " + std::to_string(i));
  return m;
}

// Running numbers are 1 to 10, 11 to 30 and 31 to 35 in this order. Changing a size or the order
// shifts the expectations in most tests below.
std::vector<GameModeInfor> threePacks() {
  return {pack(GAME_MODE_ID::LEVEL_1, 10), pack(GAME_MODE_ID::LEVEL_3, 20, 15), pack(GAME_MODE_ID::CLASSIC, 5, 40)};
}

// levelStage restarts at 1 in each pack while levelShowStage runs on: CLASSIC starts at 10 + 20 +
// 1 = 31. An id that is not listed yields null, so the result may be dereferenced only for listed
// packs.
TEST(GameManagerCatalogue, NumbersLevelsWithinAndAcrossPacks) {
  engine::MemorySettingsStore store;
  GameManager gm(store, threePacks(), false);
  ASSERT_EQ(gm.AllLevels.size(), 3u);
  const std::vector<Level>& third = *gm.GetLevelGameMode(GAME_MODE_ID::CLASSIC);
  ASSERT_EQ(third.size(), 5u);
  EXPECT_EQ(third.front().levelStage, 1);
  EXPECT_EQ(third.front().levelShowStage, 31);
  EXPECT_EQ(third.back().levelStage, 5);
  EXPECT_EQ(third.back().levelShowStage, 35);
  const std::vector<Level>& second = *gm.GetLevelGameMode(GAME_MODE_ID::LEVEL_3);
  EXPECT_EQ(second.front().levelShowStage, 11);
  EXPECT_EQ(second[6].levelStage, 7);
  EXPECT_EQ(second[6].gameMode, GAME_MODE_ID::LEVEL_3);
  EXPECT_EQ(second[6].data, "text 7");
  EXPECT_TRUE(second[6].levelData.blockInfors.empty());  // texts are not parsed when building
  EXPECT_TRUE(second[6].hintContainer.hints.empty());
  EXPECT_EQ(gm.GetLevelGameMode(GAME_MODE_ID::BLINDBOX), nullptr);
  EXPECT_EQ(gm.GetAllGameMode().size(), 3u);
}

TEST(GameManagerCatalogue, FirstRunAndStoredProgress) {
  engine::MemorySettingsStore store;
  {
    GameManager gm(store, threePacks(), false);
    for (const GameModeInfor& m : gm.gameModeInfors) {
      EXPECT_EQ(m.currentLevel, 1);
      EXPECT_EQ(m.totalStarInMode, 0);
    }
    EXPECT_EQ(gm.GetTotalStarEarnAllMode(), 0);
    // The 2934 does not come from these packs, whose maxima add up to 100 + 200 + 50 = 350; only
    // the per-pack text uses a pack's own maximum.
    EXPECT_EQ(gm.TotalStarInAllMode(), "0/2934");
    EXPECT_EQ(gm.TotalStarInGameMode(GAME_MODE_ID::LEVEL_3), "0/200");
    EXPECT_EQ(store.size(), 0u);  // loading writes nothing
  }
  // Keys are built from the pack's name. The earned sum is 12 + 5 = 17; counting the numbered key
  // as well would give 116.
  store.setInt("TotalStar_LEVEL_1", 12);
  store.setInt("TotalStar_CLASSIC", 5);
  store.setInt("TotalStar_10", 99);  // a key by number is not this pack's
  store.setInt("Mode_LEVEL_3", 7);
  GameManager gm(store, threePacks(), false);
  EXPECT_EQ(gm.GetTotalStarEarnAllMode(), 17);
  EXPECT_EQ(gm.TotalStarInAllMode(), "17/2934");
  EXPECT_EQ(gm.TotalStarInGameMode(GAME_MODE_ID::LEVEL_1), "12/100");
  EXPECT_EQ(gm.GetLevelCompleteMode(GAME_MODE_ID::LEVEL_3), 7);
  // A listed pack without a stored value starts at level 1, while an unlisted one reports 0.
  EXPECT_EQ(gm.GetLevelCompleteMode(GAME_MODE_ID::LEVEL_1), 1);
  EXPECT_EQ(gm.GetLevelCompleteMode(GAME_MODE_ID::LEVEL_7), 0);
  EXPECT_EQ(gm.TotalStarInGameMode(GAME_MODE_ID::LEVEL_7), "");
}

TEST(GameManagerCatalogue, TestModeOpensEverything) {
  engine::MemorySettingsStore store;
  store.setInt("TotalStar_LEVEL_1", 12);
  store.setInt("Mode_LEVEL_1", 2);
  GameManager gm(store, threePacks(), true);
  EXPECT_EQ(gm.GetTotalStarEarnAllMode(), 1000);
  EXPECT_EQ(gm.TotalStarInAllMode(), "1000/2934");
  for (const GameModeInfor& m : gm.gameModeInfors) {
    EXPECT_EQ(gm.GetLevelCompleteMode(m.idGameMode), 1000);
    EXPECT_FALSE(gm.isGameModeLocked(m));
    // The level list's stage is 1000 for every rule: each level counts as completed, none as
    // current (not even the pack's stored current level 2).
    for (const Level& level : *gm.GetLevelGameMode(m.idGameMode)) {
      EXPECT_FALSE(gm.isLevelLocked(level));
      EXPECT_TRUE(gm.isLevelCompleted(level)) << level.levelShowStage;
      EXPECT_FALSE(gm.isLevelCurrent(level)) << level.levelShowStage;
    }
  }
}

// Pages count from 0 and the last may be short: 10 levels make 9 + 1, and 20 make 9 + 9 + 2. A
// page outside the range is empty.
TEST(GameManagerCatalogue, SelectionAndPagesOfNine) {
  engine::MemorySettingsStore store;
  GameManager gm(store, threePacks(), false);
  EXPECT_TRUE(gm.GetListLevelPage(0).empty());  // nothing selected yet
  EXPECT_EQ(gm.GetTotalPageMode(), 0);

  gm.SelectedGameMode(GAME_MODE_ID::LEVEL_1);
  ASSERT_NE(gm.CurrentGameMode, nullptr);
  EXPECT_EQ(gm.CurrentGameMode->idGameMode, GAME_MODE_ID::LEVEL_1);
  EXPECT_EQ(gm.levelGameMode, GAME_MODE_ID::LEVEL_1);
  EXPECT_EQ(gm.CurrentLevelsInGameMode, gm.GetLevelGameMode(GAME_MODE_ID::LEVEL_1));
  EXPECT_EQ(gm.GetTotalPageMode(), 2);
  std::vector<Level*> first = gm.GetListLevelPage(0);
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(first.front()->levelStage, 1);
  EXPECT_EQ(first.back()->levelStage, 9);
  std::vector<Level*> second = gm.GetListLevelPage(1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->levelStage, 10);
  EXPECT_EQ(second[0], &gm.AllLevels[GAME_MODE_ID::LEVEL_1][9]);  // the catalogue's level, not a copy
  EXPECT_TRUE(gm.GetListLevelPage(2).empty());
  EXPECT_TRUE(gm.GetListLevelPage(-1).empty());

  gm.SelectedGameMode(GAME_MODE_ID::LEVEL_3);
  EXPECT_EQ(gm.GetTotalPageMode(), 3);
  EXPECT_EQ(gm.GetListLevelPage(2).size(), 2u);

  // The capture has to exist before the call whose error it should hold.
  engine::LogCapture cap;
  gm.SelectedGameMode(GAME_MODE_ID::BLINDBOX);  // not listed: the selection stays
  EXPECT_EQ(gm.levelGameMode, GAME_MODE_ID::LEVEL_3);
  EXPECT_TRUE(cap.containsError("BLINDBOX"));
}

TEST(GameManagerCatalogue, LockCompletedAndCurrentRules) {
  engine::MemorySettingsStore store;
  store.setInt("Mode_LEVEL_1", 3);
  store.setInt("Star_LEVEL_1_5", 2);   // solved ahead of the pointer
  store.setInt("Unlock_LEVEL_1_8", 1); // opened by a video
  store.setInt("TotalStar_LEVEL_1", 15);
  GameManager gm(store, threePacks(), false);
  const std::vector<Level>& levels = *gm.GetLevelGameMode(GAME_MODE_ID::LEVEL_1);
  std::string locked, completed, current;
  for (const Level& l : levels) {
    locked += gm.isLevelLocked(l) ? 'L' : '.';
    completed += gm.isLevelCompleted(l) ? 'C' : '.';
    current += gm.isLevelCurrent(l) ? '>' : '.';
  }
  // Levels up to the pointer at 3 are open, and so is 8 through its unlock key. Level 5 counts as
  // completed because it has stars, yet stays locked: stars alone do not open a level.
  EXPECT_EQ(locked, "...LLLL.LL");
  EXPECT_EQ(completed, "CC..C.....");
  EXPECT_EQ(current, "..>.......");

  EXPECT_FALSE(gm.isGameModeLocked(gm.gameModeInfors[0]));  // 0 needed
  // Earning exactly the requested number is enough to open a pack.
  EXPECT_FALSE(gm.isGameModeLocked(gm.gameModeInfors[1]));  // 15 needed, 15 earned
  EXPECT_TRUE(gm.isGameModeLocked(gm.gameModeInfors[2]));   // 40 needed
}

TEST(GameManagerCatalogue, InstanceIsSetWhileItLives) {
  engine::MemorySettingsStore store;
  EXPECT_EQ(GameManager::instance, nullptr);
  {
    GameManager gm(store, threePacks(), false);
    EXPECT_EQ(GameManager::instance, &gm);
  }
  EXPECT_EQ(GameManager::instance, nullptr);
}

TEST(GameManagerCatalogue, ADuplicatePackIdIsLeftOut) {
  engine::MemorySettingsStore store;
  engine::LogCapture cap;
  std::vector<GameModeInfor> packs = threePacks();
  // The repeat goes in second with 4 texts, so the first entry must win with its 10 levels.
  // CLASSIC still starting at 31, not 35, shows that the dropped pack uses up no running numbers.
  packs.insert(packs.begin() + 1, pack(GAME_MODE_ID::LEVEL_1, 4));
  GameManager gm(store, packs, false);
  EXPECT_TRUE(cap.containsError("LEVEL_1 is listed twice"));
  ASSERT_EQ(gm.gameModeInfors.size(), 3u);
  EXPECT_EQ(gm.GetLevelGameMode(GAME_MODE_ID::LEVEL_1)->size(), 10u);
  EXPECT_EQ(gm.GetLevelGameMode(GAME_MODE_ID::CLASSIC)->front().levelShowStage, 31);
}

}  // namespace
}  // namespace klotski
