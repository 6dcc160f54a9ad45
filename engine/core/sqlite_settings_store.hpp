#pragma once
// The settings store on SQLite, in the user data folder.
//
//   engine::SqliteSettingsStore store(dataFolder / "settings.db");
//   store.setInt("Music", 1);                 // durable when it returns, unless the disk fails
//   int music = store.getInt("Music", 1);
//   store.retryPendingWrites();               // once a frame (the device calls it)
//   store.save();                             // on pause and quit (the application calls it)
//
// Every write is its own durable commit (WAL, synchronous=FULL), chosen over one commit per frame
// because the game writes settings rarely, at moments a player notices (a win, a toggle), and a
// crash or a kill from the system must never lose one; a commit is then an append to the WAL and
// one sync, and the store needs no hook into the frame loop. save() checkpoints the WAL into the
// database file. Writing the value a key already holds (committed) is skipped.
// Reads come from an in-memory copy loaded at open.
//
// When the disk lets it down the game goes on and nothing acknowledged is dropped:
//   - A write that does not commit (full disk, I/O error, a lock held elsewhere) stays pending in
//     memory; the game reads what it wrote. Pending writes are retried, all in one commit, on the
//     next write, on a timer with back-off (retryPendingWrites), at pause and at quit, until they
//     commit.
//   - A file that cannot be opened for a passing reason (I/O error, full disk, lock) is kept:
//     the store runs from memory, retries with back-off, and goes back to the file when it opens;
//     the file's values are loaded then and what was written meanwhile is laid over them. Until
//     then the game reads the values the file holds as it stands, when it can be read at all
//     (a full disk lets it be read though not opened for writing), so that what the game writes
//     meanwhile builds on the player's progress and not on an empty store.
//   - Only real damage, found by the quick check or the file header, moves the file aside as
//     "<name>.damaged-<time>"; a fresh file then takes the values the store holds.
//   - A "settings.db" that is a symbolic link to a missing file is refused (it would make the
//     database wherever the link points); the store runs from memory.
// Each episode of trouble is one line in the error log, and its end one debug line.
// Main thread only.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/settings_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteSettingsStore final : public SettingsStore {
 public:
  struct Options {
    // Seconds on a steady clock; empty: the system's. Tests pass a virtual one.
    std::function<double()> clock;
    // How long opening or a write waits for a lock another program holds.
    int busyTimeoutMs = 2000;
    // The same wait for retries made from the frame loop (on the timer and on the next write)
    // while the store is in trouble, so that a held lock does not stall frames.
    int retryBusyTimeoutMs = 50;
    // The wait before the first retry; it doubles after each failed retry, up to the limit.
    double firstRetrySeconds = 1;
    double maxRetrySeconds = 60;
  };

  explicit SqliteSettingsStore(std::filesystem::path file);
  SqliteSettingsStore(std::filesystem::path file, Options options);
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  int getInt(std::string_view key, int defaultValue = 0) const override;
  void setInt(std::string_view key, int value) override;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
  void setString(std::string_view key, std::string_view value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  // Commits what is pending (waiting the full lock time, back-off or not), then checkpoints.
  void save() override;
  void retryPendingWrites() override;

  // The file is open (false while running from memory).
  bool persistent() const { return db_ != nullptr; }
  // Writes acknowledged to the game that have not committed yet.
  std::size_t pendingCount() const { return pending_.size(); }
  const std::filesystem::path& file() const { return file_; }
  std::size_t size() const { return cache_.size(); }

 private:
  using Value = MemorySettingsStore::Value;
  enum class Outcome { Ok, Damaged, Unusable };

  Outcome openDatabase(int busyMs, MemorySettingsStore& loaded, std::string& why);
  Outcome load(MemorySettingsStore& loaded, std::string& why);
  // Reads the file without opening it for writing; the number of settings read.
  std::size_t loadSnapshot();
  Outcome commitPending(int busyMs, int& rc, std::string& why);
  // Opens the file when it is closed and commits what is pending; false while in trouble.
  bool flush(int busyMs);
  bool reconnect(int busyMs);
  void close();
  bool moveAside();
  void put(std::string_view key, std::optional<Value> value);
  void trouble(const std::string& what);
  std::string pendingKeys() const;
  void recovered();
  double now() const;

  std::filesystem::path file_;
  Options options_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  MemorySettingsStore cache_;
  // Key -> value to write (none: delete), in key order.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  // The memory copy holds the file's values (false while the file has never opened).
  bool loaded_ = false;
  bool inTrouble_ = false;
  bool refused_ = false;  // the last open was refused (a link to a missing file)
  double nextRetry_ = 0;
  double backoff_ = 0;
};

}  // namespace engine
