// A child process writes settings and is killed with SIGKILL at random moments; every write it
// reported as done must be there after reopening, and the database must be intact.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/sqlite_settings_store.hpp"
#include "tests/engine/core/temp_folder.hpp"

namespace {

std::string valueFor(int round, int i) {
  std::string v = "value-";
  v += std::to_string(round);
  v += '-';
  v += std::to_string(i);
  v.append(static_cast<std::size_t>(i % 50), '#');
  return v;
}

// "r<round>_<what>[_<i>]", appended piece by piece (chained + trips a false -Wrestrict at -O3).
std::string key(int round, const char* what, int i = -1) {
  std::string k = "r";
  k += std::to_string(round);
  k += '_';
  k += what;
  if (i >= 0) {
    k += '_';
    k += std::to_string(i);
  }
  return k;
}

// Child: write keys forever, reporting each index on the pipe once its write has returned.
[[noreturn]] void writer(const std::filesystem::path& file, int round, int fd) {
  engine::SqliteSettingsStore store(file);
  for (int i = 0;; ++i) {
    store.setInt(key(round, "int", i), i * 7 + round);
    store.setString(key(round, "str", i), valueFor(round, i));
    store.setInt(key(round, "last"), i);  // overwritten every time
    if (i % 3 == 0) store.deleteKey(key(round, "int", i));
    if (write(fd, &i, sizeof i) != sizeof i) _exit(3);
  }
}

// Opened for writing, as the game opens it: a writer killed while it updated the write-ahead
// log's index leaves an index that only a writing connection may rebuild (a read-only one is
// refused then, which says nothing about the data).
std::string integrity(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
      result = std::string("cannot check: ") + sqlite3_errmsg(db);
    sqlite3_finalize(st);
  } else if (db) {
    result = std::string("cannot open: ") + sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  return result;
}

}  // namespace

TEST(SqliteSettingsCrash, KilledWriterLosesNoCommittedWrite) {
  engine::test::TempFolder dir;
  const auto file = dir.path() / "settings.db";
  std::mt19937 rng(20261223);
  constexpr int kRounds = 12;
  int totalAcked = 0;
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      writer(file, round, fds[1]);
    }
    close(fds[1]);
    // Kill after a random time: in even rounds from the fork (sometimes during open), in odd
    // rounds from the first finished write, so a loaded machine still kills busy writers.
    int last = -1, i;
    if (round % 2 == 1 && read(fds[0], &i, sizeof i) == sizeof i) last = i;
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
    while (read(fds[0], &i, sizeof i) == sizeof i) last = i;  // what was written before the kill
    close(fds[0]);

    if (!std::filesystem::exists(file)) {  // killed before the first open made the file
      EXPECT_EQ(last, -1);
      continue;
    }
    ASSERT_EQ(integrity(file), "ok") << "round " << round;
    engine::SqliteSettingsStore store(file);
    ASSERT_TRUE(store.persistent());
    for (int k = 0; k <= last; ++k) {
      if (k % 3 == 0) EXPECT_FALSE(store.hasKey(key(round, "int", k)));
      else EXPECT_EQ(store.getInt(key(round, "int", k), -1), k * 7 + round) << round << " " << k;
      ASSERT_EQ(store.getString(key(round, "str", k)), valueFor(round, k)) << round << " " << k;
    }
    if (last >= 0) {
      EXPECT_GE(store.getInt(key(round, "last"), -1), last);  // the next write may also have landed
    }
    totalAcked += last + 1;
  }
  std::printf("writes acknowledged before the kills: %d in %d rounds\n", totalAcked, kRounds);
  EXPECT_GT(totalAcked, 0);  // the test did kill writers that had written
}
