#pragma once
// The embedded store: one SQLite file in WAL mode with full synchronous commits. Reads run on a
// pool of connections side by side; all writes go through one writer thread that commits the
// writes waiting at that moment in one transaction (one disk sync for all of them) and answers
// each caller only after the commit, so an acknowledged write survives a crash.
//
// Ranks come from indexes, never a table scan: rows by (statistic, value desc, arrival), and a
// count of players per (statistic, value); a player's rank is the sum of the counts above its
// value plus those ahead of it at its own value.
//
// One service process per file (the writer's arrival counter lives in the process).
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "services/leaderboard/leaderboard_store.hpp"

struct sqlite3;

namespace klotski {

class SqliteLeaderboardStore final : public LeaderboardStore {
 public:
  // Opens (creating when absent) the database; ok() tells whether it worked.
  explicit SqliteLeaderboardStore(std::filesystem::path path);
  ~SqliteLeaderboardStore() override;
  SqliteLeaderboardStore(const SqliteLeaderboardStore&) = delete;
  SqliteLeaderboardStore& operator=(const SqliteLeaderboardStore&) = delete;

  bool ok() const { return writer_ != nullptr; }
  const std::string& openError() const { return openError_; }

  StoreResult<LeaderboardPlayer> loginDevice(std::string_view deviceId, bool create, std::int64_t nowMs) override;
  StoreResult<LeaderboardPlayer> player(std::string_view playFabId) override;
  StoreStatus putTicket(std::string_view ticketHash, std::string_view playFabId, std::int64_t expiresMs,
                        std::int64_t nowMs) override;
  StoreResult<TicketOwner> ticketOwner(std::string_view ticketHash, std::int64_t nowMs) override;
  StoreStatus updateStatistic(std::string_view playFabId, std::string_view statistic, std::int32_t value) override;
  StoreResult<std::vector<LeaderboardRow>> leaderboard(std::string_view statistic, std::int32_t start,
                                                       std::int32_t count) override;
  StoreResult<std::vector<LeaderboardRow>> aroundPlayer(std::string_view statistic, std::string_view playFabId,
                                                        std::int32_t count) override;
  StoreStatus setDisplayName(std::string_view playFabId, std::string_view name) override;
  bool healthy() override;
  std::string describe() const override;

  struct Connection;  // a connection with its prepared statements

 private:
  // A write run inside the writer's transaction (in a savepoint of its own); answers whether it
  // succeeded. The result is known only once the transaction committed.
  using WriteJob = std::function<StoreStatus(Connection&)>;
  StoreStatus write(WriteJob job);
  void writerLoop();

  // A read connection for the calling thread's use, returned to the pool by the holder.
  struct ReadLease;
  ReadLease lease();
  StoreResult<std::vector<LeaderboardRow>> rowsFrom(Connection& c, std::string_view statistic, std::int64_t start,
                                                    std::int32_t count);

  std::filesystem::path path_;
  std::string openError_;
  std::unique_ptr<Connection> writer_;
  std::int64_t nextSeq_ = 1;  // writer thread only
  std::int64_t writesSincePrune_ = 0;

  struct Pending;
  std::mutex queueMutex_;
  std::condition_variable queueCv_;
  std::deque<Pending*> queue_;
  bool stopping_ = false;
  std::thread writerThread_;

  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Connection>> pool_;
};

}  // namespace klotski
