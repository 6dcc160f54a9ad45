/*
 * Serves settings from an in-memory copy and mirrors each change into one SQLite table. A changed
 * value goes first into cache_, which answers the getters, and into pending_, which flush()
 * commits at once when the file is open. A failed commit or open leaves the entries in pending_
 * and starts an episode of trouble, during which retryPendingWrites() tries again on a growing
 * delay. reconnect() brings a closed file back: it opens and checks it, loads its rows, lays
 * pending_ over them and hands over to flush(). A null db_ means the store is running from memory.
 */
#include "engine/core/sqlite_settings_store.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <system_error>
#include <vector>

#include "engine/core/log.hpp"

namespace engine {
namespace {
// The value column has no declared type, so SQLite applies no conversion: the integer 3 stays an
// integer and the text "3" stays text. load() relies on this to tell the two kinds apart; a TEXT
// column would turn every integer into a string.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// Damage is what the file header or the quick check report; everything else (I/O errors, a full
// disk, locks, a file that cannot be opened) may pass.
bool isDamage(int rc) {
  // Extended result codes carry the primary code in their low byte, so the mask lets one
  // comparison cover a whole family: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11,
  // SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Failures after which the open connection is still sound; after any other the connection is
// closed and the next retry opens (and checks) the file afresh.
bool keepsConnection(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void assign(MemorySettingsStore& store, std::string_view key, const MemorySettingsStore::Value& value) {
  if (const int* i = std::get_if<int>(&value)) store.setInt(key, *i);
  else store.setString(key, std::get<std::string>(value));
}
}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file) : SqliteSettingsStore(std::move(file), Options{}) {}

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file, Options options)
    : file_(std::move(file)), options_(std::move(options)) {
  backoff_ = options_.firstRetrySeconds;
  // The result is ignored on purpose: when the file cannot be opened the store is still usable,
  // running from memory with the first retry already scheduled by trouble().
  reconnect(options_.busyTimeoutMs);
}

SqliteSettingsStore::~SqliteSettingsStore() {
  // One last attempt with the full lock wait, whatever the back-off says; what is still pending
  // after it is lost with the object, hence the error line.
  save();
  if (!pending_.empty()) {
    log::error("settings store '" + file_.string() + "': " + std::to_string(pending_.size()) +
               " settings could not be written before the end: " + pendingKeys());
  }
  close();
}

// Back-off times are compared only with each other, so a steady clock serves; a change of the
// system's date neither delays nor hurries a retry.
double SqliteSettingsStore::now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Names at most three keys to keep the log line short: with a, b, c, d and e pending the result is
// "'a', 'b', 'c' and 2 more".
std::string SqliteSettingsStore::pendingKeys() const {
  std::string out;
  std::size_t shown = 0;
  for (const auto& entry : pending_) {
    if (shown == 3) {
      out += " and " + std::to_string(pending_.size() - shown) + " more";
      break;
    }
    out += (shown ? ", '" : "'") + entry.first + "'";
    ++shown;
  }
  return out;
}

void SqliteSettingsStore::trouble(const std::string& what) {
  // Returning here also leaves the timer alone, so a further failure in the same episode does not
  // put the back-off back to its first step; retryPendingWrites() does the lengthening.
  if (inTrouble_) return;  // one line an episode
  inTrouble_ = true;
  backoff_ = options_.firstRetrySeconds;
  nextRetry_ = now() + backoff_;
  log::error("settings store '" + file_.string() + "': " + what +
             "; the file is kept, the game is running from memory and the store retries until every write is "
             "committed");
}

void SqliteSettingsStore::recovered() {
  backoff_ = options_.firstRetrySeconds;
  // flush() calls this after each success, also when there was nothing to write, so the debug line
  // must depend on an episode really having been open.
  if (!inTrouble_) return;
  inTrouble_ = false;
  log::debug("settings store '" + file_.string() + "': back on the file, every write committed");
}

// On failure db_ and the statements may be left partly set up and loaded partly filled; the caller
// must call close() before it opens again.
SqliteSettingsStore::Outcome SqliteSettingsStore::openDatabase(int busyMs, MemorySettingsStore& loaded,
                                                               std::string& why) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  refused_ = false;
  struct stat st {};
  // lstat looks at the link itself and stat at its target, so a link to an existing file is
  // accepted. A path with nothing there fails lstat, takes the other branch and is created by the
  // open.
  if (::lstat(file_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (::stat(file_.c_str(), &st) != 0) {
      why = "it is a symbolic link to a missing file, refused so that no database is made where the link points";
      refused_ = true;
      return Outcome::Unusable;
    }
  } else {
    flags |= SQLITE_OPEN_NOFOLLOW;  // and no link slips in between the look and the open
  }
  auto failed = [&](const std::string& step, int rc) {
    // SQLite can fail an open without giving a handle, and then only the code itself can be turned
    // into text.
    why = step + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return isDamage(rc) ? Outcome::Damaged : Outcome::Unusable;
  };
  int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return failed("cannot open", rc);
  // Set before the first statement, because switching the journal mode can already meet another
  // program's lock.
  sqlite3_busy_timeout(db_, busyMs);
  sqlite3_extended_result_codes(db_, 1);
  // WAL with FULL sync: each commit is on disk when it returns, and a crash mid-write leaves the
  // last commit whole.
  if ((rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return failed("cannot set up", rc);
  }
  sqlite3_stmt* check = nullptr;
  std::vector<std::string> findings;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(3)", -1, &check, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(check, 0);
      findings.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_OK) return failed("cannot run the quick check", rc);
  // A sound database answers with exactly one row, "ok"; damage gives up to three rows of
  // findings, which go into the log.
  if (findings.size() != 1 || findings[0] != "ok") {
    why = "the quick check found damage:";
    for (const auto& f : findings) why += " " + f;
    return Outcome::Damaged;
  }
  // The table must exist before the two statements that name it can be prepared. They are kept for
  // the life of the connection and finalized in close().
  if ((rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_prepare_v2(db_,
                               "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &upsert_, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &erase_, nullptr)) != SQLITE_OK) {
    return failed("cannot prepare", rc);
  }
  return load(loaded, why);
}

SqliteSettingsStore::Outcome SqliteSettingsStore::load(MemorySettingsStore& loaded, std::string& why) {
  sqlite3_stmt* all = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &all, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
      std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(all, 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
      if (sqlite3_column_type(all, 1) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(all, 1);
        // An out-of-range number such as 3000000000 is left out of memory, so the game sees its
        // default, but the row stays in the file until that key is written or deleted.
        if (v >= INT_MIN && v <= INT_MAX) loaded.setInt(key, static_cast<int>(v));
        else log::error("settings store: key '" + key + "' holds an integer out of range; ignored");
      } else {
        // Read by pointer and length, so text with embedded zero bytes survives; an empty value
        // may come back as a null pointer.
        const void* text = sqlite3_column_blob(all, 1);
        std::size_t n = static_cast<std::size_t>(sqlite3_column_bytes(all, 1));
        loaded.setString(key, text ? std::string_view(static_cast<const char*>(text), n) : std::string_view{});
      }
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(all);
  if (rc == SQLITE_OK) return Outcome::Ok;
  why = std::string("cannot read: ") + sqlite3_errmsg(db_);
  return isDamage(rc) ? Outcome::Damaged : Outcome::Unusable;
}

void SqliteSettingsStore::close() {
  // Statements go first, since sqlite3_close refuses a connection that still has some. Finalizing
  // null does nothing, so this also works after an open that stopped halfway.
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool SqliteSettingsStore::moveAside() {
  std::error_code ec;
  // symlink_status does not follow links, so a link counts as present. With nothing at the path
  // there is nothing to move, and the caller may go on to create a fresh file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return true;
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside = file_;
  aside += ".damaged-" + std::to_string(stamp);
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    log::error("settings store: cannot move '" + file_.string() + "' aside: " + ec.message());
    return false;
  }
  log::error("settings store: moved the damaged database to '" + aside.string() + "' and started " +
             (cache_.size() ? "a new one with the settings in memory" : "empty"));
  // The log and shared-memory files belong to the damaged database by name; left behind, they
  // would sit beside the fresh one as if they were its own.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = file_;
    side += suffix;
    std::filesystem::path sideAside = aside;
    sideAside += suffix;
    if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideAside, ec);
  }
  return true;
}

std::size_t SqliteSettingsStore::loadSnapshot() {
  // "immutable": no lock, no log file, nothing written; what a past crash left in the log file
  // is not seen, so the values can be a few writes old.
  std::string uri = "file:";
  for (const char c : file_.string()) {
    // In a URI these three characters have a meaning of their own and would cut or alter the path.
    // '#' is 0x23, so it becomes "%23".
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  sqlite3* db = nullptr;
  MemorySettingsStore loaded;
  std::string why;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) ==
      SQLITE_OK) {
    // load() reads through db_, so the temporary handle is lent to it and taken back. Afterwards
    // db_ is null again and the store still counts as running from memory; loaded_ stays false
    // too, so later writes are not skipped as unchanged.
    std::swap(db, db_);
    if (load(loaded, why) == Outcome::Ok) cache_ = std::move(loaded);
    std::swap(db, db_);
  }
  sqlite3_close(db);
  return cache_.size();
}

bool SqliteSettingsStore::reconnect(int busyMs) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  MemorySettingsStore loaded;
  std::string why;
  Outcome outcome = openDatabase(busyMs, loaded, why);
  if (outcome == Outcome::Damaged) {
    log::error("settings store '" + file_.string() + "': damaged database: " + why);
    close();
    if (!moveAside()) {
      trouble("cannot replace the damaged database");
      return false;
    }
    // A fresh file takes every value the store holds.
    for (const auto& [key, value] : cache_.values()) pending_.try_emplace(key, value);
    // Rows read before the damage was met are dropped. pending_ now holds the whole cache, with
    // newer writes and deletions kept as they were, and it alone fills the fresh file.
    loaded.clear();
    outcome = openDatabase(busyMs, loaded, why);
  }
  // Also reached when the second open fails, so a file is replaced at most once per call.
  if (outcome != Outcome::Ok) {
    close();
    std::string what = "cannot open (" + why + ")";
    // Never read yet: the file as it stands gives the game its values meanwhile (a full disk,
    // say, lets a file be read but not opened for writing).
    if (!loaded_ && cache_.size() == 0 && pending_.empty() && !refused_) {
      if (const std::size_t n = loadSnapshot(); n > 0) what += "; " + std::to_string(n) + " settings read from it as it stands";
    }
    trouble(what);
    return false;
  }
  // What was written while the file was away is laid over the file's values.
  for (const auto& [key, value] : pending_) {
    // If the file holds Hint=3 and Music=1 while pending_ has Hint=5 and a deletion of Music, the
    // result is Hint=5 and no Music.
    if (value) assign(loaded, key, *value);
    else loaded.deleteKey(key);
  }
  cache_ = std::move(loaded);
  loaded_ = true;
  // db_ is open by now, so flush() goes straight to the commit and does not come back here.
  return flush(busyMs);
}

SqliteSettingsStore::Outcome SqliteSettingsStore::commitPending(int busyMs, int& rc, std::string& why) {
  sqlite3_busy_timeout(db_, busyMs);
  // A single entry runs in autocommit, where the statement is its own transaction. Several share
  // one, and IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows before
  // any row is touched.
  const bool several = pending_.size() > 1;
  rc = several ? sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
  for (const auto& [key, value] : pending_) {
    if (rc != SQLITE_OK) break;
    sqlite3_stmt* st = value ? upsert_ : erase_;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
      if (const int* i = std::get_if<int>(&*value)) {
        sqlite3_bind_int(st, 2, *i);
      } else {
        const std::string& s = std::get<std::string>(*value);
        sqlite3_bind_text(st, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_reset(st);
  }
  if (several && rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // The message is copied before ROLLBACK, which would replace it. Some errors make SQLite roll
    // back by itself, so autocommit is asked first whether a transaction is still open.
    why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return isDamage(rc) ? Outcome::Damaged : Outcome::Unusable;
  }
  // Cleared only after the commit, so a failure at any entry keeps the whole set for the next try.
  pending_.clear();
  return Outcome::Ok;
}

bool SqliteSettingsStore::flush(int busyMs) {
  if (!db_) return reconnect(busyMs);
  if (!pending_.empty()) {
    int rc = SQLITE_OK;
    std::string why;
    if (commitPending(busyMs, rc, why) != Outcome::Ok) {
      trouble("cannot write " + pendingKeys() + " (" + why + ")");
      if (!keepsConnection(rc)) close();  // reopened, and checked, by the next retry
      return false;
    }
  }
  recovered();
  return true;
}

void SqliteSettingsStore::retryPendingWrites() {
  // A closed file is worth retrying even with nothing pending, because its values may not have
  // been loaded yet.
  if (db_ && pending_.empty()) return;
  if (now() < nextRetry_) return;
  if (!flush(options_.retryBusyTimeoutMs)) {
    // With the default options the waits run 1, 2, 4, 8, 16, 32 and then 60 seconds, as 64 is cut
    // to the limit.
    backoff_ = std::min(backoff_ * 2, options_.maxRetrySeconds);
    nextRetry_ = now() + backoff_;
  }
}

void SqliteSettingsStore::put(std::string_view key, std::optional<Value> value) {
  // The value a key already holds, committed, needs no write; pending or unknown, it does.
  const Value* held = cache_.find(key);
  // Deleting a key that is absent counts as no change, just like setting an equal value of the
  // same kind.
  const bool same = value ? held && *held == *value : held == nullptr;
  if (same && loaded_ && pending_.find(key) == pending_.end()) return;
  if (value) assign(cache_, key, *value);
  else cache_.deleteKey(key);
  // Only the newest value per key is kept: Hint set to 3 and then 4 while the file is away is
  // written once, as 4. The value is moved here, so the cache has to be updated first.
  pending_.insert_or_assign(std::string(key), std::move(value));
  // With an open connection the write is tried at once, back-off or not. With the file closed it
  // waits for the timer, so a burst of writes does not reopen and check the database each time.
  if (db_) flush(inTrouble_ ? options_.retryBusyTimeoutMs : options_.busyTimeoutMs);
  else retryPendingWrites();
}

int SqliteSettingsStore::getInt(std::string_view key, int defaultValue) const { return cache_.getInt(key, defaultValue); }

std::string SqliteSettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
  return cache_.getString(key, defaultValue);
}

bool SqliteSettingsStore::hasKey(std::string_view key) const { return cache_.hasKey(key); }

void SqliteSettingsStore::setInt(std::string_view key, int value) { put(key, Value(value)); }

void SqliteSettingsStore::setString(std::string_view key, std::string_view value) {
  put(key, Value(std::string(value)));
}

void SqliteSettingsStore::deleteKey(std::string_view key) { put(key, std::nullopt); }

void SqliteSettingsStore::save() {
  // Success means db_ is open, which the checkpoint below needs. A failed checkpoint loses
  // nothing, since the commits are already in the WAL.
  if (!flush(options_.busyTimeoutMs)) return;
  // Every write is committed; fold the WAL into the database so the file stands alone.
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) {
    log::error("settings store '" + file_.string() + "': cannot checkpoint: " + sqlite3_errmsg(db_));
  }
}

}  // namespace engine
