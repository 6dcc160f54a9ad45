/*
 * These tests cover the saved game: the exact JSON that writeProgressData produces, and how
 * SavedProgressStore saves, reads and deletes it under one settings key. Saving asks the canSave
 * hook for permission and takes the data from progressProvider. Reading leaves a good record in
 * place, but a damaged one is deleted and logged, and the caller gets nullopt. The damaged records
 * are made by altering one valid text, so each differs from a good one in a single respect.
 */
#include "game/levels/progress_data.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/levels/saved_progress_store.hpp"

namespace klotski {
namespace {

// A valid game close to some limits: GameId 20 is accepted, while 21 is refused further down.
// Start positions pair with blocks by index, so the second block began at (3, 3) and now stands at
// (3, 0.5). The damaged records search for pieces of this game's JSON, so a change to these values
// means changing those search texts too.
ProgressData sample() {
  ProgressData p;
  BlockObjToSave a{u'A', 4, 2, 2, true, false, 0, 0, {1, 3, 0}};
  BlockObjToSave h{u'I', 3, 1, 2, false, false, 1, 0, {3, 0.5f, 0}};
  BlockObjToSave n{u'N', 1, 1, 1, false, false, 0, 0, {0, 0, 0}};
  p.blocksInGameToSave.blocks = {a, h, n};
  p.listStartPosition = {{1, 3, 0}, {3, 3, 0}, {0, 0, 0}};
  p.GameMode = "GameMode_LEVEL_3";
  p.GameId = 20;
  p.levelState = 3;
  p.movestep = 7;
  return p;
}

TEST(ProgressData, StoredFormIsCompactWithTheFieldNames) {
  ProgressData p;
  p.blocksInGameToSave.blocks = {BlockObjToSave{u'A', 4, 2, 2, true, false, 0, 0, {1, 3, 0}}};
  p.listStartPosition = {{1.5f, 3, 0}};
  p.GameMode = "GameMode_CLASSIC";
  p.GameId = 0;
  p.levelState = 2;
  p.movestep = 7;
  // The comparison is character by character, so field names, their order and the ".0" on whole
  // coordinates are all fixed. currentScore is written although it was never set here.
  EXPECT_EQ(writeProgressData(p),
            R"({"blocksInGameToSave":{"blocks":[{"charName":"A","blockStyle":4,"width":2,"height":2,)"
            R"("blockMain":true,"isHitSpecial":false,"verticalIndex":0,"horizontalIndex":0,)"
            R"("localPosition":{"x":1.0,"y":3.0,"z":0.0}}]},"listStartPosition":[{"x":1.5,"y":3.0,"z":0.0}],)"
            R"("currentScore":0,"GameMode":"GameMode_CLASSIC","GameId":0,"levelState":2,"movestep":7})");
}

TEST(ProgressData, RoundTripsThroughTheStore) {
  engine::MemorySettingsStore store;
  SavedProgressStore saved(store);
  EXPECT_FALSE(saved.hasSavedGame());
  EXPECT_EQ(saved.readSavedGame(), std::nullopt);

  int calls = 0;
  saved.canSave = [] { return true; };
  saved.progressProvider = [&calls] {
    ++calls;
    return sample();
  };
  engine::LogCapture cap;
  saved.saveGame();
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(saved.hasSavedGame());
  std::string stored = store.getString("gameProgress_currentgame");
  // The debug line must carry exactly the text that went into the store.
  EXPECT_TRUE(cap.contains(engine::LogLevel::Debug, "jsonToSave:" + stored));
  std::optional<ProgressData> back = saved.readSavedGame();
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, sample());
  EXPECT_TRUE(saved.hasSavedGame());  // reading keeps it

  saved.deleteSavedGame();
  EXPECT_FALSE(saved.hasSavedGame());
  EXPECT_FALSE(store.hasKey("gameProgress_currentgame"));
}

TEST(ProgressData, SaveWhileNotAllowedKeepsTheOlderGame) {
  engine::LogCapture cap;
  engine::MemorySettingsStore store;
  SavedProgressStore saved(store);
  bool allowed = true;
  int step = 1;
  saved.canSave = [&allowed] { return allowed; };
  saved.progressProvider = [&step] {
    ProgressData p = sample();
    p.movestep = step;
    return p;
  };
  saved.saveGame();
  allowed = false;
  // If the second save ignored canSave, the stored step would become 2.
  step = 2;
  saved.saveGame();
  ASSERT_TRUE(saved.readSavedGame());
  EXPECT_EQ(saved.readSavedGame()->movestep, 1);

  SavedProgressStore unwired(store);  // no hooks yet: nothing happens
  unwired.saveGame();
  // Calling an empty std::function throws, so saveGame has to test its hooks first. Both objects
  // share one store, and the step of 1 shows that the record was left as it was.
  EXPECT_EQ(unwired.readSavedGame()->movestep, 1);
}

TEST(ProgressData, DamagedRecordsAreDeletedAndLogged) {
  std::string good = writeProgressData(sample());
  // Changes the first match in a fresh copy of the good text. If the search text is not there,
  // std::string::replace throws for the npos position, so a case cannot run on an undamaged
  // record.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string s = good;
    std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    std::string reason;
  };
  // The reason is a part of the expected error. Start positions count from 0, so raising the
  // second block's start from y 3 to 4 is reported as "start position 1". The last case keeps the
  // JSON well formed by moving the old array to an extra key "x", which leaves blocks as the
  // number 5.
  const std::vector<Case> cases = {
      {"", "saved game deleted"},
      {good.substr(0, good.size() / 2), "saved game deleted"},
      {"[]", "expected object"},
      {replaced("\"movestep\":7", "\"movestep\":\"7\""), "movestep"},
      {replaced("\"movestep\":7", "\"movestep\":-1"), "movestep"},
      {replaced("\"GameId\":20", "\"GameId\":21"), "GameId 21"},
      {replaced("\"levelState\":3", "\"levelState\":-4"), "levelState"},
      {replaced("\"charName\":\"I\"", "\"charName\":\"B\""), "blockStyle 2"},
      {replaced("\"charName\":\"I\"", "\"charName\":\"II\""), "charName"},
      {replaced("\"verticalIndex\":1", "\"verticalIndex\":6"), "artwork"},
      {replaced("{\"x\":3.0,\"y\":0.5", "{\"x\":3.75,\"y\":0.5"), "off the board"},
      {replaced("{\"x\":3.0,\"y\":3.0", "{\"x\":3.0,\"y\":4.0"), "start position 1"},
      {replaced("\"listStartPosition\":[{\"x\":1.0,\"y\":3.0,\"z\":0.0},", "\"listStartPosition\":["),
       "2 start positions for 3 blocks"},
      {replaced("\"blocks\":[", "\"blocks\":5,\"x\":["), "blocks"},
  };
  for (const Case& c : cases) {
    engine::MemorySettingsStore store;
    // Written straight into the store, since saveGame would only produce valid records.
    store.setString("gameProgress_currentgame", c.text);
    SavedProgressStore saved(store);
    engine::LogCapture cap;
    EXPECT_EQ(saved.readSavedGame(), std::nullopt) << c.text;
    EXPECT_FALSE(store.hasKey("gameProgress_currentgame")) << c.text;
    EXPECT_TRUE(cap.containsError(c.reason)) << c.text << " -> " << (cap.errors().empty() ? "" : cap.errors()[0]);
  }

  // A key holding a number, not a text, is damaged too.
  engine::MemorySettingsStore store;
  store.setInt("gameProgress_currentgame", 3);
  SavedProgressStore saved(store);
  engine::LogCapture cap;
  EXPECT_EQ(saved.readSavedGame(), std::nullopt);
  EXPECT_FALSE(saved.hasSavedGame());
}

}  // namespace
}  // namespace klotski
