// The settings store when the disk lets it down: a file it cannot open for a while, a lock held by
// another program, a full disk, failing writes. Each case ends with a restart that must find
// every value the store acknowledged, and no healthy file may be moved aside.
#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/sqlite_settings_store.hpp"
#include "tests/engine/core/fault_vfs.hpp"
#include "tests/engine/core/small_disk.hpp"
#include "tests/engine/core/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using engine::SqliteSettingsStore;

bool anythingMovedAside(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".damaged-") != std::string::npos) return true;
  }
  return false;
}

std::size_t errorsWith(const engine::LogCapture& cap, const std::string& text) {
  const auto errors = cap.errors();
  return static_cast<std::size_t>(
      std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; }));
}

// A virtual clock for the store's retries.
struct Clock {
  double now = 0;
  SqliteSettingsStore::Options options(int busyMs = 50) {
    SqliteSettingsStore::Options o;
    o.clock = [this] { return now; };
    o.busyTimeoutMs = busyMs;
    o.retryBusyTimeoutMs = 10;
    return o;
  }
};

void writeProgress(const fs::path& file) {
  SqliteSettingsStore s(file);
  ASSERT_TRUE(s.persistent());
  s.setInt("Star_CLASSIC_1", 3);
  s.setInt("TotalStar_CLASSIC", 3);
  s.setString("gameProgress_currentgame", R"({"blocks":[1]})");
}

void expectProgress(const fs::path& file) {
  SqliteSettingsStore s(file);
  EXPECT_TRUE(s.persistent());
  EXPECT_EQ(s.getInt("Star_CLASSIC_1"), 3);
  EXPECT_EQ(s.getInt("TotalStar_CLASSIC"), 3);
  EXPECT_EQ(s.getString("gameProgress_currentgame"), R"({"blocks":[1]})");
}

}  // namespace

// Faults at open or set-up that pass: the file is kept, the game runs from memory meanwhile, and
// once the file opens again it holds both the old progress and what was written in between.
TEST(SettingsStoreFaults, TransientFailureAtOpenKeepsTheFile) {
  enum class Fault { ReadError, OpenError, LockHeld };
  for (Fault fault : {Fault::ReadError, Fault::OpenError, Fault::LockHeld}) {
    SCOPED_TRACE(static_cast<int>(fault));
    engine::test::TempFolder dir;
    const fs::path file = dir.path() / "settings.db";
    writeProgress(file);

    Clock clock;
    engine::test::FaultVfs vfs;
    sqlite3* other = nullptr;
    if (fault == Fault::ReadError) vfs.failMainReads = SQLITE_IOERR_READ;
    if (fault == Fault::OpenError) vfs.failOpens = SQLITE_CANTOPEN;
    if (fault == Fault::LockHeld) {
      ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
    {
      engine::LogCapture cap;
      SqliteSettingsStore s(file, clock.options());
      EXPECT_FALSE(s.persistent());
      EXPECT_FALSE(anythingMovedAside(dir.path()));
      EXPECT_TRUE(cap.containsError("running from memory")) << (cap.errors().empty() ? "" : cap.errors()[0]);
      // A file that can still be read (past a lock) gives the game its progress meanwhile.
      EXPECT_EQ(s.getInt("Star_CLASSIC_1"), fault == Fault::LockHeld ? 3 : 0);
      s.setInt("Star_CLASSIC_2", 1);  // played on meanwhile
      s.setInt("Hint", 4);
      EXPECT_EQ(s.getInt("Star_CLASSIC_2"), 1);
      EXPECT_EQ(errorsWith(cap, "settings store"), 1u) << "one log line for the whole episode";

      vfs.failMainReads = 0;
      vfs.failOpens = 0;
      if (other) {
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
      }
      clock.now += 0.5;
      s.retryPendingWrites();  // before the back-off has passed: still from memory
      EXPECT_FALSE(s.persistent());
      clock.now += 60;
      s.retryPendingWrites();
      EXPECT_TRUE(s.persistent());
      EXPECT_EQ(s.pendingCount(), 0u);
      EXPECT_EQ(s.getInt("Star_CLASSIC_1"), 3);  // the file's values are back
      EXPECT_EQ(s.getInt("Star_CLASSIC_2"), 1);
    }
    EXPECT_FALSE(anythingMovedAside(dir.path()));
    expectProgress(file);
    SqliteSettingsStore again(file);
    EXPECT_EQ(again.getInt("Star_CLASSIC_2"), 1);
    EXPECT_EQ(again.getInt("Hint"), 4);
  }
}

// A write that does not commit stays pending: the same value written again is not skipped as
// already durable, and the retry on the next write, on the timer, at pause or at quit commits it.
TEST(SettingsStoreFaults, FailedWriteStaysPendingUntilItCommits) {
  enum class Retry { NextWrite, SameValueAgain, Timer, Pause, Quit };
  for (Retry retry : {Retry::NextWrite, Retry::SameValueAgain, Retry::Timer, Retry::Pause, Retry::Quit}) {
    SCOPED_TRACE(static_cast<int>(retry));
    engine::test::TempFolder dir;
    const fs::path file = dir.path() / "settings.db";
    writeProgress(file);
    Clock clock;
    {
      engine::test::FaultVfs vfs;
      SqliteSettingsStore s(file, clock.options());
      ASSERT_TRUE(s.persistent());
      engine::LogCapture cap;
      vfs.failWrites = SQLITE_FULL;
      s.setInt("Star_CLASSIC_1", 4);
      s.setInt("Star_CLASSIC_1", 4);  // the same value while still failing
      s.deleteKey("gameProgress_currentgame");
      s.setString("Name", "曹操");
      EXPECT_EQ(s.getInt("Star_CLASSIC_1"), 4);  // the game sees what it wrote
      EXPECT_FALSE(s.hasKey("gameProgress_currentgame"));
      EXPECT_EQ(s.pendingCount(), 3u);
      EXPECT_EQ(errorsWith(cap, "settings store"), 1u) << "one log line for the whole episode";
      EXPECT_TRUE(cap.containsError("Star_CLASSIC_1"));

      vfs.failWrites = 0;  // room again
      switch (retry) {
        case Retry::NextWrite: s.setInt("Hint", 2); break;
        case Retry::SameValueAgain: s.setInt("Star_CLASSIC_1", 4); break;
        case Retry::Timer:
          clock.now += 0.5;
          s.retryPendingWrites();
          EXPECT_EQ(s.pendingCount(), 3u) << "the back-off has not passed yet";
          clock.now += 1;
          s.retryPendingWrites();
          break;
        case Retry::Pause: s.save(); break;
        case Retry::Quit: break;
      }
      if (retry != Retry::Quit) {
        EXPECT_EQ(s.pendingCount(), 0u);
      }
    }
    SqliteSettingsStore again(file);
    EXPECT_EQ(again.getInt("Star_CLASSIC_1"), 4);
    EXPECT_FALSE(again.hasKey("gameProgress_currentgame"));
    EXPECT_EQ(again.getString("Name"), "曹操");
    EXPECT_EQ(again.getInt("TotalStar_CLASSIC"), 3);
  }
}

// Retries while the disk stays full back off: each failed retry waits longer, up to the limit.
TEST(SettingsStoreFaults, RetriesBackOffWhileWritesKeepFailing) {
  engine::test::TempFolder dir;
  Clock clock;
  engine::test::FaultVfs vfs;
  SqliteSettingsStore s(dir.path() / "settings.db", clock.options());
  ASSERT_TRUE(s.persistent());
  engine::LogCapture cap;
  vfs.failWrites = SQLITE_FULL;
  s.setInt("a", 1);
  std::vector<double> attempts;
  for (int step = 0; step < 4000; ++step) {  // 400 s of frames at 0.1 s
    clock.now += 0.1;
    const int before = vfs.writeCalls;
    s.retryPendingWrites();
    if (vfs.writeCalls != before) attempts.push_back(clock.now);
  }
  ASSERT_GE(attempts.size(), 5u);
  for (std::size_t i = 2; i < attempts.size(); ++i) {
    const double gap = attempts[i] - attempts[i - 1];
    const double previous = attempts[i - 1] - attempts[i - 2];
    EXPECT_GE(gap + 0.25, std::min(previous * 2, 60.0)) << "attempt " << i;
    EXPECT_LE(gap, 60.2) << "attempt " << i;
  }
  EXPECT_EQ(errorsWith(cap, "settings store"), 1u);
  vfs.failWrites = 0;
  s.save();
  EXPECT_EQ(s.pendingCount(), 0u);
}

// A real full disk in the middle of a game, then at a restart, then space coming back.
TEST(SettingsStoreFaults, FullDiskMidGameLosesNothingOnceSpaceReturns) {
  engine::test::SmallDisk disk(2 << 20);
  if (!disk.ok()) GTEST_SKIP() << "no small file system to fill: " << disk.why();
  const fs::path file = disk.path() / "settings.db";
  const std::string bigGame(300 * 1024, 'g');  // needs more room than the log file has
  Clock clock;
  {
    SqliteSettingsStore s(file, clock.options());
    ASSERT_TRUE(s.persistent());
    s.setInt("Star_CLASSIC_1", 3);
    s.setInt("TotalStar_CLASSIC", 5);
    s.setString("gameProgress_currentgame", "small");
    s.save();
    ASSERT_TRUE(disk.fill());
    engine::LogCapture cap;
    s.setString("gameProgress_currentgame", bigGame);
    s.setInt("Star_CLASSIC_2", 2);
    EXPECT_GE(s.pendingCount(), 1u);
    EXPECT_TRUE(cap.containsError("settings store"));
    EXPECT_EQ(s.getString("gameProgress_currentgame"), bigGame);
    disk.freeSpace();
    clock.now += 61;
    s.retryPendingWrites();
    EXPECT_EQ(s.pendingCount(), 0u);
  }
  // A restart on a full disk: nothing is moved aside, and the game still reads the progress it
  // builds on.
  ASSERT_TRUE(disk.fill());
  {
    SqliteSettingsStore s(file, clock.options());
    EXPECT_FALSE(anythingMovedAside(disk.path()));
    EXPECT_EQ(s.getInt("Star_CLASSIC_1"), 3);
    EXPECT_EQ(s.getInt("Star_CLASSIC_2"), 2);
    s.setInt("TotalStar_CLASSIC", s.getInt("TotalStar_CLASSIC", 0) + 1);  // a win adds to the pack's total
    s.setInt("Star_CLASSIC_3", 1);
    s.setString("gameProgress_currentgame", bigGame + "!");
    EXPECT_EQ(s.getInt("Star_CLASSIC_3"), 1);
    disk.freeSpace();
  }  // quit: what is pending is committed now that there is room
  SqliteSettingsStore s(file);
  EXPECT_FALSE(anythingMovedAside(disk.path()));
  EXPECT_EQ(s.getInt("Star_CLASSIC_1"), 3);
  EXPECT_EQ(s.getInt("Star_CLASSIC_2"), 2);
  EXPECT_EQ(s.getInt("Star_CLASSIC_3"), 1);
  EXPECT_EQ(s.getInt("TotalStar_CLASSIC"), 6);
  EXPECT_EQ(s.getString("gameProgress_currentgame"), bigGame + "!");
}

// A settings.db that is a link to a missing file would make the database wherever the link
// points: the store refuses it and keeps the settings in memory.
TEST(SettingsStoreFaults, DanglingLinkIsRefused) {
  engine::test::TempFolder dir;
  engine::test::TempFolder elsewhere;
  const fs::path target = elsewhere.path() / "planted.db";
  fs::create_symlink(target, dir.path() / "settings.db");
  engine::LogCapture cap;
  SqliteSettingsStore s(dir.path() / "settings.db");
  EXPECT_FALSE(s.persistent());
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(cap.containsError("link")) << (cap.errors().empty() ? "" : cap.errors()[0]);
  s.setInt("a", 1);
  EXPECT_EQ(s.getInt("a"), 1);
  s.save();
  EXPECT_FALSE(fs::exists(target));
}

// A link to an existing database is followed (someone keeps the file elsewhere on purpose).
TEST(SettingsStoreFaults, LinkToAnExistingDatabaseIsUsed) {
  engine::test::TempFolder dir;
  engine::test::TempFolder elsewhere;
  writeProgress(elsewhere.path() / "kept.db");
  fs::create_symlink(elsewhere.path() / "kept.db", dir.path() / "settings.db");
  expectProgress(dir.path() / "settings.db");
}
