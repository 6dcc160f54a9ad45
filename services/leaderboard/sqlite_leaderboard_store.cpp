/*
 * Keeps players, statistics and login tickets in one SQLite file. Methods that change data pass a
 * lambda to write(), which queues it and blocks; writerLoop() runs the queued lambdas on the
 * writer's connection inside one transaction and then wakes the callers. Methods that read borrow
 * a connection through lease() and hand it back when the lease ends. The stat_counts table mirrors
 * stats, so updateStatistic() must change both in one job, or the ranks worked out by
 * aroundPlayer() and rowsFrom() drift from the rows.
 */
#include "services/leaderboard/sqlite_leaderboard_store.hpp"

#include <sqlite3.h>

#include <future>

#include "engine/core/log.hpp"

namespace klotski {
namespace {

// SQLite lets a UNIQUE column hold many NULLs, so players without a name can coexist while two
// equal names collide. In stat_counts, n is the number of stats rows with that value: one player
// at 70 and three at 50 give (70, 1) and (50, 3). Among equal values the smaller seq ranks first.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY,
  device TEXT UNIQUE,
  name TEXT UNIQUE,
  created_ms INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS stats(
  stat TEXT NOT NULL,
  player TEXT NOT NULL,
  value INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY(stat, player)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS stats_rank ON stats(stat, value DESC, seq);
CREATE TABLE IF NOT EXISTS stat_counts(
  stat TEXT NOT NULL,
  value INTEGER NOT NULL,
  n INTEGER NOT NULL,
  PRIMARY KEY(stat, value)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS tickets(
  hash BLOB PRIMARY KEY,
  player TEXT NOT NULL,
  expires_ms INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS tickets_expiry ON tickets(expires_ms);
)sql";

// Writes waiting when the writer wakes are committed together, up to this many.
constexpr std::size_t kMaxBatch = 1024;
// Expired tickets are removed after this many ticket writes.
constexpr std::int64_t kPruneEvery = 256;

// A prepared statement, reset and unbound after each use by its Use guard.
class Statement {
 public:
  Statement() = default;
  // A failed prepare leaves the handle null instead of throwing; Connection::open looks for null
  // handles afterwards and rejects the connection.
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
      engine::log::error(std::string("leaderboard store: cannot prepare statement: ") + sqlite3_errmsg(db));
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(Statement&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
  // Swapping leaves the old handle in the temporary on the right, whose destructor finalizes it.
  // Assigning {} therefore releases a statement at once.
  Statement& operator=(Statement&& o) noexcept {
    std::swap(stmt_, o.stmt_);
    return *this;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Covers one execution of a statement, from binding to the last column read. Two guards on the
// same Statement must not overlap, because they share one handle and the first to end resets it
// for both. An unreset SELECT would also keep its read snapshot open.
class Use {
 public:
  explicit Use(const Statement& s) : s_(s.get()) {}
  ~Use() {
    if (s_) {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  bool valid() const { return s_ != nullptr; }
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view need not outlive it.
  // Parameter numbers start at 1, while the column numbers below start at 0.
  Use& text(int i, std::string_view v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Use& blob(int i, std::string_view v) {
    sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Use& integer(int i, std::int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code (SQLITE_MISUSE for a statement that failed to prepare).
  int step() { return s_ ? sqlite3_step(s_) : SQLITE_MISUSE; }
  std::int64_t column(int i) const { return sqlite3_column_int64(s_, i); }
  // NULL becomes nullopt, as for a player who has no name yet. The text is fetched before its byte
  // count, since fetching may convert the value and change its size. Callers dereference the
  // result directly only for id columns, which the schema keeps from being NULL.
  std::optional<std::string> columnText(int i) const {
    if (sqlite3_column_type(s_, i) == SQLITE_NULL) return std::nullopt;
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s_, i)));
  }

 private:
  sqlite3_stmt* s_;
};

// The message is allocated by SQLite and has to go back through sqlite3_free, which accepts null.
bool exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  engine::log::error(std::string("leaderboard store: ") + (message ? message : sqlite3_errmsg(db)) + " in: " + sql);
  sqlite3_free(message);
  return false;
}

void logFailure(sqlite3* db, const char* what) {
  engine::log::error(std::string("leaderboard store: ") + what + ": " + sqlite3_errmsg(db));
}

}  // namespace

// Opened without SQLite's own mutex, so one thread at a time may use a connection: the writer
// thread for writer_, the holder of the lease for a pooled one.
struct SqliteLeaderboardStore::Connection {
  sqlite3* db = nullptr;
  Statement playerByDevice, playerById, insertPlayer, setName;
  Statement insertTicket, ticketOwner, pruneTickets;
  Statement statOf, upsertStat, countAbove, countAhead, valueCounts, addCount, dropEmptyCounts, rowsFrom;

  // Members are destroyed only after this body has run, which would be too late for the close at
  // its end, so each statement is emptied by hand. A statement added to the struct has to be added
  // here and to the check in open() too.
  ~Connection() {
    // Statements before the connection.
    playerByDevice = {}, playerById = {}, insertPlayer = {}, setName = {};
    insertTicket = {}, ticketOwner = {}, pruneTickets = {};
    statOf = {}, upsertStat = {}, countAbove = {}, countAhead = {}, valueCounts = {}, addCount = {};
    dropEmptyCounts = {}, rowsFrom = {};
    if (db) sqlite3_close_v2(db);
  }

  // Opens the file; writer: creates the schema. Null with a reason on failure.
  static std::unique_ptr<Connection> open(const std::filesystem::path& path, bool writer, std::string& error) {
    // Owning the connection from the start lets each early return close it, including the handle
    // SQLite usually provides even when opening fails.
    auto c = std::make_unique<Connection>();
    // Only the writer may create the file. A reader that finds it missing fails rather than
    // starting an empty database.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (writer ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
      error = "cannot open " + path.string() + ": " + (c->db ? sqlite3_errmsg(c->db) : "out of memory");
      return nullptr;
    }
    // A statement that meets another connection's lock retries for up to 5000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(c->db, 5000);
    // WAL lets readers go on while the writer commits; FULL syncs the log at every commit.
    if (writer && (!exec(c->db, "PRAGMA journal_mode=WAL") || !exec(c->db, kSchema))) {
      error = "cannot prepare " + path.string() + ": " + sqlite3_errmsg(c->db);
      return nullptr;
    }
    // Journal mode is stored in the file, so the writer sets it for everyone, but the synchronous
    // level belongs to each connection and is set on readers as well.
    if (!exec(c->db, "PRAGMA synchronous=FULL")) {
      error = "cannot set up " + path.string();
      return nullptr;
    }
    sqlite3* db = c->db;
    c->playerByDevice = Statement(db, "SELECT id, name FROM players WHERE device = ?1");
    c->playerById = Statement(db, "SELECT id, name FROM players WHERE id = ?1");
    c->insertPlayer = Statement(db, "INSERT INTO players(id, device, created_ms) VALUES(?1, ?2, ?3)");
    c->setName = Statement(db, "UPDATE players SET name = ?2 WHERE id = ?1");
    c->insertTicket = Statement(db, "INSERT OR REPLACE INTO tickets(hash, player, expires_ms) VALUES(?1, ?2, ?3)");
    c->ticketOwner = Statement(db, "SELECT player, expires_ms FROM tickets WHERE hash = ?1 AND expires_ms > ?2");
    c->pruneTickets = Statement(db, "DELETE FROM tickets WHERE expires_ms <= ?1");
    c->statOf = Statement(db, "SELECT value, seq FROM stats WHERE stat = ?1 AND player = ?2");
    c->upsertStat = Statement(db,
                              "INSERT INTO stats(stat, player, value, seq) VALUES(?1, ?2, ?3, ?4) "
                              "ON CONFLICT(stat, player) DO UPDATE SET value = excluded.value, seq = excluded.seq");
    // SUM over no rows is NULL, so COALESCE gives the top value a count of 0.
    c->countAbove = Statement(db, "SELECT COALESCE(SUM(n), 0) FROM stat_counts WHERE stat = ?1 AND value > ?2");
    c->countAhead = Statement(db, "SELECT COUNT(*) FROM stats WHERE stat = ?1 AND value = ?2 AND seq < ?3");
    c->valueCounts = Statement(db, "SELECT value, n FROM stat_counts WHERE stat = ?1 ORDER BY value DESC");
    // Adds a signed amount: +1 creates the row or raises it, and -1 lowers a row that already
    // exists.
    c->addCount = Statement(db,
                            "INSERT INTO stat_counts(stat, value, n) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(stat, value) DO UPDATE SET n = n + excluded.n");
    c->dropEmptyCounts = Statement(db, "DELETE FROM stat_counts WHERE stat = ?1 AND value = ?2 AND n <= 0");
    // The LEFT JOIN keeps a stats row whose player has no players entry and gives it a NULL name.
    // The order must match the one countAbove and countAhead assume, or positions and ranks would
    // disagree.
    c->rowsFrom = Statement(db,
                            "SELECT s.player, p.name, s.value FROM stats s LEFT JOIN players p ON p.id = s.player "
                            "WHERE s.stat = ?1 AND s.value <= ?2 ORDER BY s.value DESC, s.seq LIMIT ?3 OFFSET ?4");
    for (const Statement* s : {&c->playerByDevice, &c->playerById, &c->insertPlayer, &c->setName, &c->insertTicket,
                               &c->ticketOwner, &c->pruneTickets, &c->statOf, &c->upsertStat, &c->countAbove,
                               &c->countAhead, &c->valueCounts, &c->addCount, &c->dropEmptyCounts, &c->rowsFrom}) {
      if (!s->get()) {
        error = "cannot prepare the statements of " + path.string() + ": " + sqlite3_errmsg(db);
        return nullptr;
      }
    }
    return c;
  }
};

// Lives on the stack of the thread blocked in write(), and the queue holds only a pointer to it.
// The writer sets status before fulfilling done, which is what makes the status visible to the
// waiting caller.
struct SqliteLeaderboardStore::Pending {
  WriteJob job;
  StoreStatus status = StoreStatus::Failed;
  std::promise<void> done;
};

// Returns its connection to the pool on destruction. A moved-from lease holds null, so a
// connection goes back only once. Declare the lease before any Use on it: locals die in reverse
// order, so the statements are reset before another thread can take the connection.
struct SqliteLeaderboardStore::ReadLease {
  SqliteLeaderboardStore* store = nullptr;
  std::unique_ptr<Connection> c;
  ReadLease() = default;
  ReadLease(ReadLease&&) = default;
  ~ReadLease() {
    if (store && c) {
      std::lock_guard lock(store->poolMutex_);
      store->pool_.push_back(std::move(c));
    }
  }
  Connection* operator->() const { return c.get(); }
  explicit operator bool() const { return c != nullptr; }
};

// On failure writer_ stays null, the reason is in openError_ and no thread starts. An error
// creating the directory is not examined here; it shows up when the file cannot be opened.
SqliteLeaderboardStore::SqliteLeaderboardStore(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  auto writer = Connection::open(path_, true, openError_);
  if (!writer) return;
  {
    // Arrival order continues after the last one stored.
    Statement maxSeq(writer->db, "SELECT COALESCE(MAX(seq), 0) FROM stats");
    Use u(maxSeq);
    if (u.step() != SQLITE_ROW) {
      openError_ = "cannot read " + path_.string() + ": " + sqlite3_errmsg(writer->db);
      return;
    }
    // An empty table yields 0 and so a first seq of 1; a highest stored seq of 41 yields 42.
    nextSeq_ = u.column(0) + 1;
  }
  // The thread uses writer_ and nextSeq_ without a lock, so both have to be in place before it
  // starts.
  writer_ = std::move(writer);
  writerThread_ = std::thread([this] { writerLoop(); });
}

// The flag is set under the lock so the writer cannot miss it between testing its condition and
// going to sleep. The join waits until queued writes are answered, and only then are the
// connections closed. No lease may still be out, as it would return to a destroyed pool.
SqliteLeaderboardStore::~SqliteLeaderboardStore() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queueCv_.notify_all();
  if (writerThread_.joinable()) writerThread_.join();
  pool_.clear();
  writer_.reset();
}

std::string SqliteLeaderboardStore::describe() const { return "sqlite:" + path_.string(); }

// Takes the most recently returned connection, or opens one outside the lock so that other readers
// are not held up. Nothing trims the pool, so it grows to the largest number of simultaneous
// reads.
SqliteLeaderboardStore::ReadLease SqliteLeaderboardStore::lease() {
  ReadLease l;
  l.store = this;
  {
    std::lock_guard lock(poolMutex_);
    if (!pool_.empty()) {
      l.c = std::move(pool_.back());
      pool_.pop_back();
      return l;
    }
  }
  std::string error;
  l.c = Connection::open(path_, false, error);
  if (!l.c) engine::log::error("leaderboard store: " + error);
  return l;
}

// The job runs on the writer thread while the caller waits here, which is why jobs may capture the
// caller's locals by reference. Calling this from inside a job would deadlock, with the writer
// waiting for itself.
StoreStatus SqliteLeaderboardStore::write(WriteJob job) {
  if (!writer_) return StoreStatus::Failed;
  Pending p;
  p.job = std::move(job);
  std::future<void> done = p.done.get_future();
  {
    std::lock_guard lock(queueMutex_);
    // Once stopping_ is set the writer may already have left, and an entry queued now would never
    // be answered.
    if (stopping_) return StoreStatus::Failed;
    queue_.push_back(&p);
  }
  queueCv_.notify_one();
  done.wait();
  return p.status;
}

void SqliteLeaderboardStore::writerLoop() {
  std::vector<Pending*> batch;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      queueCv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and every write is answered
      // With 1500 writes waiting, this round takes 1024 and leaves 476 for the next. The lock is
      // dropped before the transaction, so callers can go on queueing during the commit.
      while (!queue_.empty() && batch.size() < kMaxBatch) {
        batch.push_back(queue_.front());
        queue_.pop_front();
      }
    }
    sqlite3* db = writer_->db;
    // IMMEDIATE takes the write lock up front, so contention shows here before any job has run. If
    // it fails, the whole batch is answered Failed.
    bool committed = exec(db, "BEGIN IMMEDIATE");
    if (committed) {
      for (Pending* p : batch) {
        // Each write in a savepoint of its own, so one that fails leaves the others in.
        if (!exec(db, "SAVEPOINT w")) {
          p->status = StoreStatus::Failed;
          continue;
        }
        p->status = p->job(*writer_);
        // ROLLBACK TO undoes the job's changes but leaves the savepoint open, so the RELEASE is
        // needed in both cases. NotFound and Conflict are rolled back as well.
        if (p->status != StoreStatus::Ok) exec(db, "ROLLBACK TO w");
        exec(db, "RELEASE w");
      }
      committed = exec(db, "COMMIT");
      // A failed COMMIT can leave the transaction open, and the next BEGIN would then be refused.
      if (!committed) exec(db, "ROLLBACK");
    }
    for (Pending* p : batch) {
      // A failed commit overrides whatever the job returned, since its changes are gone. After
      // set_value() the caller may return and destroy the entry, so p must not be touched again.
      if (!committed) p->status = StoreStatus::Failed;
      p->done.set_value();
    }
    batch.clear();
  }
}

// A known device is answered from a read connection alone. Only an unknown one with create set
// goes to the writer, after the inner block has given the lease back.
StoreResult<LeaderboardPlayer> SqliteLeaderboardStore::loginDevice(std::string_view deviceId, bool create,
                                                                   std::int64_t nowMs) {
  StoreResult<LeaderboardPlayer> r;
  {
    ReadLease c = lease();
    if (!c) return r;
    Use u(c->playerByDevice);
    u.text(1, deviceId);
    const int rc = u.step();
    if (rc == SQLITE_ROW) {
      r.status = StoreStatus::Ok;
      r.value.playFabId = *u.columnText(0);
      r.value.displayName = u.columnText(1);
      return r;
    }
    if (rc != SQLITE_DONE) {
      logFailure(c->db, "login lookup");
      return r;
    }
  }
  if (!create) {
    r.status = StoreStatus::NotFound;
    return r;
  }
  const std::string device(deviceId);
  LeaderboardPlayer found;
  // The job fills found, not r, because a job that succeeded can still be lost with its batch; the
  // value is handed over only when the final status is Ok.
  r.status = write([&](Connection& w) {
    {
      // Another login of the same device may have created it meanwhile.
      Use u(w.playerByDevice);
      u.text(1, device);
      const int rc = u.step();
      if (rc == SQLITE_ROW) {
        found.playFabId = *u.columnText(0);
        found.displayName = u.columnText(1);
        return StoreStatus::Ok;
      }
      if (rc != SQLITE_DONE) return StoreStatus::Failed;
    }
    // The device was just seen to be absent and this thread does the inserting, so a constraint
    // error here points to the id. Each attempt has its own guard, which resets the statement
    // before the next draw.
    for (int attempt = 0; attempt < 4; ++attempt) {
      const std::string id = newPlayFabId();
      if (id.empty()) return StoreStatus::Failed;
      Use u(w.insertPlayer);
      u.text(1, id).text(2, device).integer(3, nowMs);
      const int rc = u.step();
      if (rc == SQLITE_DONE) {
        found.playFabId = id;
        found.newlyCreated = true;
        return StoreStatus::Ok;
      }
      if (rc != SQLITE_CONSTRAINT) break;  // an id already taken: draw another
    }
    logFailure(w.db, "account creation");
    return StoreStatus::Failed;
  });
  if (r.ok()) r.value = std::move(found);
  return r;
}

StoreResult<LeaderboardPlayer> SqliteLeaderboardStore::player(std::string_view playFabId) {
  StoreResult<LeaderboardPlayer> r;
  ReadLease c = lease();
  if (!c) return r;
  Use u(c->playerById);
  u.text(1, playFabId);
  const int rc = u.step();
  if (rc == SQLITE_ROW) {
    r.status = StoreStatus::Ok;
    r.value.playFabId = *u.columnText(0);
    r.value.displayName = u.columnText(1);
  } else if (rc == SQLITE_DONE) {
    r.status = StoreStatus::NotFound;
  } else {
    logFailure(c->db, "player lookup");
  }
  return r;
}

StoreStatus SqliteLeaderboardStore::putTicket(std::string_view ticketHash, std::string_view playFabId,
                                              std::int64_t expiresMs, std::int64_t nowMs) {
  const std::string hash(ticketHash), id(playFabId);
  return write([&](Connection& w) {
    // The counter is touched only inside jobs, so the writer thread needs no lock for it. Pruning
    // shares the ticket's savepoint: if it fails, the ticket is not stored either.
    if (++writesSincePrune_ >= kPruneEvery) {
      writesSincePrune_ = 0;
      Use prune(w.pruneTickets);
      prune.integer(1, nowMs);
      if (prune.step() != SQLITE_DONE) return StoreStatus::Failed;
    }
    Use u(w.insertTicket);
    u.blob(1, hash).text(2, id).integer(3, expiresMs);
    return u.step() == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// Expiry is tested in the query, so a lapsed ticket is refused even before it is pruned. One with
// expires_ms 1000 is found at 999 but not at 1000, the moment pruning may delete it.
StoreResult<TicketOwner> SqliteLeaderboardStore::ticketOwner(std::string_view ticketHash, std::int64_t nowMs) {
  StoreResult<TicketOwner> r;
  ReadLease c = lease();
  if (!c) return r;
  Use u(c->ticketOwner);
  u.blob(1, ticketHash).integer(2, nowMs);
  const int rc = u.step();
  if (rc == SQLITE_ROW) {
    r.status = StoreStatus::Ok;
    r.value.playFabId = *u.columnText(0);
    r.value.expiresMs = u.column(1);
  } else if (rc == SQLITE_DONE) {
    r.status = StoreStatus::NotFound;
  } else {
    logFailure(c->db, "ticket lookup");
  }
  return r;
}

// The newest value replaces the old one even when it is lower. Going from 50 to 70 rewrites the
// stats row with a fresh seq, takes one from the count at 50, drops that count if it reaches zero
// and adds one at 70. A failure at any step undoes them all through the savepoint.
StoreStatus SqliteLeaderboardStore::updateStatistic(std::string_view playFabId, std::string_view statistic,
                                                    std::int32_t value) {
  const std::string id(playFabId), stat(statistic);
  return write([&](Connection& w) {
    std::optional<std::int64_t> old;
    {
      Use u(w.statOf);
      u.text(1, stat).text(2, id);
      const int rc = u.step();
      if (rc == SQLITE_ROW) old = u.column(0);
      else if (rc != SQLITE_DONE) return StoreStatus::Failed;
    }
    if (old && *old == value) return StoreStatus::Ok;  // keeps its place among equal values
    {
      Use u(w.upsertStat);
      u.text(1, stat).text(2, id).integer(3, value).integer(4, nextSeq_);
      if (u.step() != SQLITE_DONE) return StoreStatus::Failed;
    }
    ++nextSeq_;  // a rolled-back batch only leaves a gap, which keeps the order
    if (old) {
      Use dec(w.addCount);
      dec.text(1, stat).integer(2, *old).integer(3, -1);
      if (dec.step() != SQLITE_DONE) return StoreStatus::Failed;
      Use drop(w.dropEmptyCounts);
      drop.text(1, stat).integer(2, *old);
      if (drop.step() != SQLITE_DONE) return StoreStatus::Failed;
    }
    // Uses the same statement as dec, which is possible because dec's block has ended and reset
    // it.
    Use inc(w.addCount);
    inc.text(1, stat).integer(2, value).integer(3, 1);
    return inc.step() == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// Finds the starting row by walking distinct values instead of rows. With counts 70:1, 50:3, 20:4
// and start 3, the 70s leave skip at 2, which is below 3, so the query begins at value 50 and
// passes over two rows. The caller must hold a read transaction across both queries.
StoreResult<std::vector<LeaderboardRow>> SqliteLeaderboardStore::rowsFrom(Connection& c, std::string_view statistic,
                                                                          std::int64_t start, std::int32_t count) {
  StoreResult<std::vector<LeaderboardRow>> r;
  // The value at `start`, and how many rows of that value come before it.
  std::int64_t topValue = INT64_MAX, skip = start;
  if (start > 0) {
    Use u(c.valueCounts);
    u.text(1, statistic);
    int rc;
    bool found = false;
    while ((rc = u.step()) == SQLITE_ROW) {
      const std::int64_t n = u.column(1);
      if (skip < n) {
        topValue = u.column(0);
        found = true;
        break;
      }
      skip -= n;
    }
    if (!found) {
      if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        logFailure(c.db, "board lookup");
        return r;
      }
      r.status = StoreStatus::Ok;  // past the end
      return r;
    }
  }
  Use u(c.rowsFrom);
  u.text(1, statistic).integer(2, topValue).integer(3, count).integer(4, skip);
  int rc;
  std::int64_t position = start;
  while ((rc = u.step()) == SQLITE_ROW) {
    LeaderboardRow row;
    row.playFabId = *u.columnText(0);
    row.displayName = u.columnText(1);
    row.value = static_cast<std::int32_t>(u.column(2));
    row.position = static_cast<std::int32_t>(position++);
    r.value.push_back(std::move(row));
  }
  // The status becomes Ok only after SQLite reports the end of the rows, so a read broken off
  // midway is not taken for a short board.
  if (rc != SQLITE_DONE) {
    logFailure(c.db, "board rows");
    return r;
  }
  r.status = StoreStatus::Ok;
  return r;
}

StoreResult<std::vector<LeaderboardRow>> SqliteLeaderboardStore::leaderboard(std::string_view statistic,
                                                                             std::int32_t start, std::int32_t count) {
  ReadLease c = lease();
  if (!c) return {};
  // One read transaction, so the counts and the rows agree.
  if (!exec(c->db, "BEGIN")) return {};
  auto r = rowsFrom(*c.c, statistic, start, count);
  // Ends the snapshot before the lease returns the connection; the next borrower's BEGIN would
  // otherwise fail inside an open transaction.
  exec(c->db, "COMMIT");
  return r;
}

StoreResult<std::vector<LeaderboardRow>> SqliteLeaderboardStore::aroundPlayer(std::string_view statistic,
                                                                              std::string_view playFabId,
                                                                              std::int32_t count) {
  StoreResult<std::vector<LeaderboardRow>> r;
  ReadLease c = lease();
  if (!c) return r;
  if (!exec(c->db, "BEGIN")) return r;
  // Commits on each return path below. Being declared after the lease, it is destroyed before the
  // connection goes back to the pool.
  struct Commit {
    sqlite3* db;
    ~Commit() { exec(db, "COMMIT"); }
  } commit{c->db};
  std::int64_t value = 0, seq = 0;
  {
    Use u(c->statOf);
    u.text(1, statistic).text(2, playFabId);
    const int rc = u.step();
    if (rc == SQLITE_DONE) {
      r.status = StoreStatus::NotFound;
      return r;
    }
    if (rc != SQLITE_ROW) {
      logFailure(c->db, "player's value");
      return r;
    }
    value = u.column(0);
    seq = u.column(1);
  }
  // Zero-based: for value 50 and seq 9, with one player at 70 and two others at 50 with seq 5 and
  // 7, the counts give 1 + 2 = 3.
  std::int64_t rank = 0;
  {
    Use u(c->countAbove);
    u.text(1, statistic).integer(2, value);
    if (u.step() != SQLITE_ROW) return r;
    rank += u.column(0);
  }
  {
    Use u(c->countAhead);
    u.text(1, statistic).integer(2, value).integer(3, seq);
    if (u.step() != SQLITE_ROW) return r;
    rank += u.column(0);
  }
  if (count == 1) {
    // The player's own row (what the game asks for): no walk down the board.
    Use u(c->playerById);
    u.text(1, playFabId);
    if (u.step() != SQLITE_ROW) return r;
    r.value.push_back(LeaderboardRow{*u.columnText(0), u.columnText(1), static_cast<std::int32_t>(value),
                                     static_cast<std::int32_t>(rank)});
    r.status = StoreStatus::Ok;
    return r;
  }
  // Puts the player near the middle: rank 40 with count 10 starts at 35. Rank 3 would start at -2
  // and is raised to 0, so the window then extends further below the player.
  const std::int64_t start = std::max<std::int64_t>(0, rank - count / 2);
  return rowsFrom(*c.c, statistic, start, count);
}

StoreStatus SqliteLeaderboardStore::setDisplayName(std::string_view playFabId, std::string_view name) {
  const std::string id(playFabId), n(name);
  return write([&](Connection& w) {
    Use u(w.setName);
    u.text(1, id).text(2, n);
    const int rc = u.step();
    // Extended result codes are not switched on, so a UNIQUE violation arrives as this plain code.
    // It means another player holds the name.
    if (rc == SQLITE_CONSTRAINT) return StoreStatus::Conflict;
    if (rc != SQLITE_DONE) return StoreStatus::Failed;
    // An UPDATE that matches no row still finishes with SQLITE_DONE, so the change count is what
    // reveals an unknown id. Setting the name a player already has counts as one change.
    return sqlite3_changes(w.db) == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
  });
}

// Covers the read side only: a connection must be available and run a trivial statement. The
// writer thread is not consulted.
bool SqliteLeaderboardStore::healthy() {
  ReadLease c = lease();
  return c && exec(c->db, "SELECT 1");
}

}  // namespace klotski
