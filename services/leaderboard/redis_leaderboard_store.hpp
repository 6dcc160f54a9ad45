#pragma once
// The shared store: Redis, for many service instances behind a load balancer. Per statistic one
// sorted set whose score packs the value (high bits) and the reverse of the arrival order (low
// bits), so higher values come first and, among equal values, who reached the value first; a
// counter per statistic gives the arrival order. Players are hashes, device links, names and
// tickets plain keys (tickets with a time to live).
//
// Keys, under the prefix (default "klotski:lb"):
//   PREFIX:device:<device id>       -> player id
//   PREFIX:player:<player id>       -> hash {created}
//   PREFIX:names                    -> hash {<player id>: display name}
//   PREFIX:name:<display name>      -> player id (one owner per name)
//   PREFIX:ticket:<hex ticket hash> -> "<player id> <expiry ms>"
//   PREFIX:stat:{<name>}:rank / :seq   (hash-tagged, so a statistic's two keys share a slot)
// Updates of a statistic and of a display name are single scripts, so they are atomic, and a board
// page with its names is one script too (one round trip). One Redis server: the scripts reach
// player keys they do not declare, and Redis Cluster redirections are not followed.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <thread>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/leaderboard/leaderboard_store.hpp"

struct redisContext;

namespace klotski {

class RedisLeaderboardStore final : public LeaderboardStore {
 public:
  // Bits of the score that hold the arrival order; values must stay below 2^(53 - kSeqBits).
  static constexpr int kSeqBits = 40;
  static constexpr std::int64_t kMaxValue = (std::int64_t{1} << (53 - kSeqBits)) - 1;

  RedisLeaderboardStore(std::string host, int port, std::string prefix = "klotski:lb");
  ~RedisLeaderboardStore() override;
  RedisLeaderboardStore(const RedisLeaderboardStore&) = delete;
  RedisLeaderboardStore& operator=(const RedisLeaderboardStore&) = delete;

  // Whether the server answered when the store was made (the reason otherwise).
  bool ok() const { return openError_.empty(); }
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

  class Connection;

 private:
  struct Lease;
  Lease lease();
  std::string key(std::string_view kind, std::string_view id) const;
  std::string statKey(std::string_view statistic, std::string_view part) const;
  // Rows from `start`, or centred on the player `around`; one script, one round trip.
  StoreResult<std::vector<LeaderboardRow>> rows(std::string_view statistic, std::int64_t start, std::int32_t count,
                                                std::optional<std::string_view> around);

  std::string host_;
  int port_;
  std::string prefix_;
  std::string openError_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Connection>> pool_;

  // The frequent calls (board rows, ticket lookups, statistic updates): the commands waiting when
  // a pipeline thread wakes go to the server pipelined on its connection, and each caller gets
  // its own reply (null when the command failed).
  static constexpr int kPipelines = 4;
  struct Pending;
  std::shared_ptr<void> pipelined(std::vector<std::string> args);
  void pipelineLoop();
  std::mutex updateMutex_;
  std::condition_variable updateCv_;
  std::deque<Pending*> updates_;
  bool stopping_ = false;
  std::vector<std::thread> pipelineThreads_;  // each with a connection of its own
};

}  // namespace klotski
