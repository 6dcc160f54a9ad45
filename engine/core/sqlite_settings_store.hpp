#pragma once
// The settings store on SQLite, in the user data folder.
//
//   engine::SqliteSettingsStore store(dataFolder / "settings.db");
//   store.setInt("Music", 1);                 // durable when it returns
//   int music = store.getInt("Music", 1);
//   store.save();                             // on pause and quit (the application calls it)
//
// Every write is its own durable commit (WAL, synchronous=FULL), chosen over one commit per frame
// because the game writes settings rarely, at moments a player notices (a win, a toggle), and a
// crash or a kill from the system must never lose one; a commit is then an append to the WAL and
// one sync, and the store needs no hook into the frame loop. save() checkpoints the WAL into the
// database file. Writing the value a key already holds is skipped.
// Reads come from an in-memory copy loaded at open. A damaged or unreadable database does not
// stop the game: the error is logged, the file is moved aside as "<name>.damaged-<time>" and the
// store starts empty; if no database can be made at all it keeps working in memory only
// (persistent() is false). Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/settings_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteSettingsStore final : public SettingsStore {
 public:
  explicit SqliteSettingsStore(std::filesystem::path file);
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  int getInt(std::string_view key, int defaultValue = 0) const override;
  void setInt(std::string_view key, int value) override;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
  void setString(std::string_view key, std::string_view value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  void save() override;

  bool persistent() const { return db_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }
  std::size_t size() const { return cache_.size(); }

 private:
  bool openDatabase();
  bool load();
  void close();
  void moveAside();
  void fail(const std::string& what);
  bool write(std::string_view key, const int* i, std::string_view s);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  MemorySettingsStore cache_;
};

}  // namespace engine
