/*
 * Exercises the in-memory and the SQLite-backed settings stores through the same kinds of call:
 * typed set and get with a default, key lookup and delete. The SQLite cases check what survives on
 * disk by letting one store go out of scope, or leaving it open, and constructing another on the
 * same path. Recovery happens while the store is constructed, so a log capture has to exist before
 * it.
 */
#include "engine/core/settings_store.hpp"
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(MemorySettingsStore, KindsDefaultsAndDelete) {
  engine::MemorySettingsStore s;
  EXPECT_FALSE(s.hasKey("a"));
  EXPECT_EQ(s.getInt("a", 7), 7);
  s.setInt("a", 3);
  s.setString("b", "text");
  EXPECT_EQ(s.getInt("a"), 3);
  EXPECT_EQ(s.getString("a", "d"), "d");  // wrong kind reads as the default
  EXPECT_EQ(s.getInt("b", -1), -1);
  EXPECT_EQ(s.getString("b"), "text");
  s.deleteKey("a");
  EXPECT_FALSE(s.hasKey("a"));
  EXPECT_TRUE(s.hasKey("b"));
}

#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/sqlite_settings_store.hpp"
#include "tests/engine/core/temp_folder.hpp"

namespace {
// Returns bare file names, sorted because directory iteration order is unspecified.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

TEST(SqliteSettingsStore, RoundTripAcrossReopen) {
  engine::test::TempFolder dir;
  const auto file = dir.path() / "data" / "settings.db";  // the folder is made as needed
  {
    // This store must be destroyed before the reopen below, so that the values read there come
    // from the file.
    engine::SqliteSettingsStore s(file);
    ASSERT_TRUE(s.persistent());
    s.setInt("Star_BEGINNER_3", 2);
    s.setInt("Hint", -7);
    s.setInt("max", 2147483647);
    s.setString("gameProgress_currentgame", R"({"blocks":[1,2]})");
    s.setString("name", "曹操");
    s.setString("empty", "");
    // The explicit length 3 keeps the bytes after the NUL; a plain literal would stop at "a".
    s.setString("nul", std::string("a\0b", 3));
    s.setString("Hint2", "x");
    s.setInt("Hint2", 5);  // kind replaced
    s.setInt("gone", 1);
    s.deleteKey("gone");
  }
  engine::SqliteSettingsStore s(file);
  EXPECT_EQ(s.getInt("Star_BEGINNER_3"), 2);
  EXPECT_EQ(s.getInt("Hint"), -7);
  EXPECT_EQ(s.getInt("max"), 2147483647);
  EXPECT_EQ(s.getString("gameProgress_currentgame"), R"({"blocks":[1,2]})");
  EXPECT_EQ(s.getString("name"), "曹操");
  EXPECT_TRUE(s.hasKey("empty"));
  EXPECT_EQ(s.getString("empty", "d"), "");
  EXPECT_EQ(s.getString("nul"), std::string("a\0b", 3));
  EXPECT_EQ(s.getInt("Hint2"), 5);
  EXPECT_EQ(s.getString("Hint2", "d"), "d");     // wrong kind reads as the default
  EXPECT_EQ(s.getInt("name", 9), 9);
  EXPECT_FALSE(s.hasKey("gone"));
  EXPECT_EQ(s.getInt("gone", 4), 4);
  // Nine keys were written and "gone" was deleted, which leaves 8; "Hint2" counts once although it
  // was set as both kinds.
  EXPECT_EQ(s.size(), 8u);
}

TEST(SqliteSettingsStore, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  enum class Damage { Garbage, TruncatedPage, Zeroed };
  for (Damage d : {Damage::Garbage, Damage::TruncatedPage, Damage::Zeroed}) {
    engine::test::TempFolder dir;
    const auto file = dir.path() / "settings.db";
    {
      engine::SqliteSettingsStore s(file);
      for (int i = 0; i < 200; ++i) s.setString("key" + std::to_string(i), std::string(100, 'x'));
      s.save();
    }
    // With the write-ahead log left in place, SQLite could replay good pages over the damage made
    // below.
    std::filesystem::remove(dir.path() / "settings.db-wal");
    std::filesystem::remove(dir.path() / "settings.db-shm");
    auto size = std::filesystem::file_size(file);
    if (d == Damage::Garbage) {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << "this is not a database at all, just text";
    } else if (d == Damage::TruncatedPage) {
      // Half of a whole number of pages plus 100 bytes ends inside a page: 40960 bytes would
      // become 20580, five 4096-byte pages and a fragment.
      std::filesystem::resize_file(file, size / 2 + 100);
    } else {
      // Opening with in and out together keeps the contents, so the size and the database header
      // stay valid and only the middle is wiped.
      std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(static_cast<std::streamoff>(size / 2));
      std::string zeros(4096, '\0');
      f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    engine::LogCapture cap;
    engine::SqliteSettingsStore s(file);
    EXPECT_TRUE(s.persistent()) << static_cast<int>(d);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_TRUE(cap.containsError("moved the damaged database")) << static_cast<int>(d);
    // The log says what was found wrong.
    EXPECT_FALSE(cap.containsError("not an error")) << static_cast<int>(d);
    if (d == Damage::Zeroed) {
      EXPECT_TRUE(cap.containsError("quick check")) << static_cast<int>(d);
    }
    auto files = filesIn(dir.path());
    // rfind with position 0 matches only at the start, making this a prefix test.
    EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const auto& f) { return f.string().rfind("settings.db.damaged-", 0) == 0; }));
    s.setInt("after", 1);
    // The first store is still open here, so its write must already be visible to a second one.
    engine::SqliteSettingsStore again(file);
    EXPECT_EQ(again.getInt("after"), 1);
  }
}

TEST(SqliteSettingsStore, UnusablePathKeepsWorkingInMemory) {
  engine::test::TempFolder dir;
  std::ofstream(dir.path() / "plain-file") << "x";  // a file where the data folder should be
  engine::LogCapture cap;
  // The parent is a regular file, so neither the folder nor the database can be created.
  engine::SqliteSettingsStore s(dir.path() / "plain-file" / "settings.db");
  EXPECT_FALSE(s.persistent());
  EXPECT_TRUE(cap.containsError("running from memory"));
  s.setInt("a", 1);
  EXPECT_EQ(s.getInt("a"), 1);
  // Saving without a file behind the store must simply return.
  s.save();
}
