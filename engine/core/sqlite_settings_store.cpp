#include "engine/core/sqlite_settings_store.hpp"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <system_error>

#include "engine/core/log.hpp"

namespace engine {
namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (openDatabase() && load()) return;
  // Damaged or unreadable: keep the old file for inspection and start again.
  close();
  cache_.clear();
  moveAside();
  if (openDatabase() && load()) return;
  close();
  cache_.clear();
  log::error("settings store: cannot use '" + file_.string() + "'; settings are kept in memory only");
}

SqliteSettingsStore::~SqliteSettingsStore() {
  save();
  close();
}

void SqliteSettingsStore::fail(const std::string& what) {
  log::error("settings store '" + file_.string() + "': " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database"));
}

bool SqliteSettingsStore::openDatabase() {
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    fail("cannot open");
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  sqlite3_extended_result_codes(db_, 1);
  // WAL with FULL sync: each commit is on disk when it returns, and a crash mid-write leaves the
  // last commit whole.
  if (!exec(db_, "PRAGMA journal_mode=WAL") || !exec(db_, "PRAGMA synchronous=FULL")) {
    fail("cannot set up");
    return false;
  }
  sqlite3_stmt* check = nullptr;
  bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (!ok) {
    fail("damaged database");
    return false;
  }
  if (!exec(db_, kSchema) ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) {
    fail("cannot prepare");
    return false;
  }
  return true;
}

bool SqliteSettingsStore::load() {
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &all, nullptr) != SQLITE_OK) {
    fail("cannot read");
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(all, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
    if (sqlite3_column_type(all, 1) == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(all, 1);
      if (v >= INT_MIN && v <= INT_MAX) cache_.setInt(key, static_cast<int>(v));
      else log::error("settings store: key '" + key + "' holds an integer out of range; ignored");
    } else {
      const void* text = sqlite3_column_blob(all, 1);
      std::size_t n = static_cast<std::size_t>(sqlite3_column_bytes(all, 1));
      cache_.setString(key, text ? std::string_view(static_cast<const char*>(text), n) : std::string_view{});
    }
  }
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) {
    fail("cannot read");
    return false;
  }
  return true;
}

void SqliteSettingsStore::close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteSettingsStore::moveAside() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside = file_;
  aside += ".damaged-" + std::to_string(stamp);
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    log::error("settings store: cannot move '" + file_.string() + "' aside: " + ec.message());
    return;
  }
  log::error("settings store: moved the damaged database to '" + aside.string() + "' and started empty");
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = file_;
    side += suffix;
    std::filesystem::path sideAside = aside;
    sideAside += suffix;
    if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideAside, ec);
  }
}

bool SqliteSettingsStore::write(std::string_view key, const int* i, std::string_view s) {
  if (!db_) return false;
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (i) sqlite3_bind_int(upsert_, 2, *i);
  else sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  if (rc != SQLITE_DONE) {
    fail("cannot write '" + std::string(key) + "'");
    return false;
  }
  return true;
}

int SqliteSettingsStore::getInt(std::string_view key, int defaultValue) const { return cache_.getInt(key, defaultValue); }

std::string SqliteSettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
  return cache_.getString(key, defaultValue);
}

bool SqliteSettingsStore::hasKey(std::string_view key) const { return cache_.hasKey(key); }

void SqliteSettingsStore::setInt(std::string_view key, int value) {
  // The same value of the same kind is already durable.
  if (const auto* v = cache_.find(key); v && std::holds_alternative<int>(*v) && std::get<int>(*v) == value) return;
  cache_.setInt(key, value);
  write(key, &value, {});
}

void SqliteSettingsStore::setString(std::string_view key, std::string_view value) {
  if (const auto* v = cache_.find(key); v && std::holds_alternative<std::string>(*v) && std::get<std::string>(*v) == value)
    return;
  cache_.setString(key, value);
  write(key, nullptr, value);
}

void SqliteSettingsStore::deleteKey(std::string_view key) {
  if (!cache_.hasKey(key)) return;
  cache_.deleteKey(key);
  if (!db_) return;
  sqlite3_reset(erase_);
  sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(erase_);
  sqlite3_reset(erase_);
  if (rc != SQLITE_DONE) fail("cannot delete '" + std::string(key) + "'");
}

void SqliteSettingsStore::save() {
  if (!db_) return;
  // Every write is already committed; fold the WAL into the database so the file stands alone.
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK)
    fail("cannot checkpoint");
}

}  // namespace engine
