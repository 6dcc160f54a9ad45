#pragma once
// Where the leaderboard service keeps players, display names, session tickets and statistics:
// one interface, two engines (SQLite for one service instance, Redis for many instances sharing
// one store).
//
//   std::unique_ptr<LeaderboardStore> store = openLeaderboardStore("sqlite:/var/lib/lb.db", error);
//   auto login = store->loginDevice("android-id", /*create=*/true, nowMs);
//   store->updateStatistic(login.value.playFabId, "total_score", 12);
//   auto page = store->leaderboard("total_score", 0, 11);
//
// Rank order: higher value first; equal values in the order the players reached them. Positions
// are 0-based and dense. Every member may be called from any thread; a write is durable (SQLite)
// or applied (Redis) when the call returns success.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klotski {

enum class StoreStatus {
  Ok,
  NotFound,  // no such account / ticket / statistic entry
  Conflict,  // the display name belongs to another player
  Failed,    // the store could not answer (logged)
};

template <class T>
struct StoreResult {
  StoreStatus status = StoreStatus::Failed;
  T value{};
  bool ok() const { return status == StoreStatus::Ok; }
};

struct LeaderboardPlayer {
  std::string playFabId;
  std::optional<std::string> displayName;
  bool newlyCreated = false;  // set by loginDevice when this call created the account
};

struct TicketOwner {
  std::string playFabId;
  std::int64_t expiresMs = 0;
};

struct LeaderboardRow {
  std::string playFabId;
  std::optional<std::string> displayName;
  std::int32_t value = 0;
  std::int32_t position = 0;
};

class LeaderboardStore {
 public:
  virtual ~LeaderboardStore() = default;

  // The account linked to a device; with create, a new one when there is none (NotFound without).
  // Two calls for a new device at the same time create one account.
  virtual StoreResult<LeaderboardPlayer> loginDevice(std::string_view deviceId, bool create, std::int64_t nowMs) = 0;
  virtual StoreResult<LeaderboardPlayer> player(std::string_view playFabId) = 0;

  // Tickets are kept by their hash only. ticketOwner answers NotFound for an unknown ticket and
  // for one whose expiry (milliseconds since 1970) is not after nowMs.
  virtual StoreStatus putTicket(std::string_view ticketHash, std::string_view playFabId, std::int64_t expiresMs,
                                std::int64_t nowMs) = 0;
  virtual StoreResult<TicketOwner> ticketOwner(std::string_view ticketHash, std::int64_t nowMs) = 0;

  // Sets the player's value; an unchanged value keeps the player's place among equal values.
  virtual StoreStatus updateStatistic(std::string_view playFabId, std::string_view statistic, std::int32_t value) = 0;
  // Rows from a position on, at most `count`.
  virtual StoreResult<std::vector<LeaderboardRow>> leaderboard(std::string_view statistic, std::int32_t start,
                                                               std::int32_t count) = 0;
  // At most `count` rows around the player's, the player's row in the middle where the board
  // allows; NotFound when the player has no value of the statistic.
  virtual StoreResult<std::vector<LeaderboardRow>> aroundPlayer(std::string_view statistic,
                                                                std::string_view playFabId, std::int32_t count) = 0;

  // Conflict when another player has the name.
  virtual StoreStatus setDisplayName(std::string_view playFabId, std::string_view name) = 0;

  // The store answers (for the health page).
  virtual bool healthy() = 0;
  // "sqlite:PATH" or "redis://HOST:PORT" (for messages).
  virtual std::string describe() const = 0;
};

// "sqlite:PATH" or "redis://HOST:PORT[/PREFIX]"; null with a reason in error when the text is
// not one of these or the store cannot be opened. maxValue: the highest value a statistic takes
// (the Redis store packs value and arrival order into one score and checks that both fit).
std::unique_ptr<LeaderboardStore> openLeaderboardStore(std::string_view spec, std::int32_t maxValue,
                                                       std::string& error);

// A new player id: 16 upper-case hex digits from the system's random source.
std::string newPlayFabId();

}  // namespace klotski
