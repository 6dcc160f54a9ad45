#pragma once
// The leaderboard service: the client API calls the game uses, with the API's request and reply
// shapes, envelopes and error codes, over a store (SQLite or Redis), served over HTTP or HTTPS.
//
//   LeaderboardServiceOptions o;  o.titleId = "7A3F1";  o.wordListFile = "assets/language/essword.dat";
//   auto store = openLeaderboardStore("sqlite:/tmp/lb.db", o.maxStatValue, error);
//   LeaderboardService service(o, *store);
//   LeaderboardServer server(service, {.port = 0});
//   int port = server.start();   // 127.0.0.1:port, until server.stop()
//
// Calls (POST, "Content-Type: application/json"): LoginWithAndroidDeviceID (no ticket; creates
// the account when asked), UpdatePlayerStatistics, GetLeaderboard, GetLeaderboardAroundPlayer,
// UpdateUserTitleDisplayName (each with "X-Authorization: <SessionTicket>"). GET /health answers
// whether the store answers.
//
// Refusals, checked in this order and before the store is touched: over the address's rate
// (APIClientRequestRateLimitExceeded, with retryAfterSeconds), a body over maxBodyBytes
// (InvalidParams), a content type other than JSON (InvalidContentType), a body that is not a
// JSON object (InvalidRequest), members of the wrong type (InvalidParams), no ticket
// (NotAuthenticated), an unknown or expired ticket (InvalidSessionTicket), over the player's rate.
// Tickets are 128-bit random texts, kept only as their SHA-256 hash. A ticket never changes once
// issued, so each service instance keeps the tickets it has seen lately (hash, owner, expiry) in
// memory and asks the store only for others.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/json_io.hpp"
#include "game/protocol/leaderboard_api.hpp"
#include "services/leaderboard/leaderboard_store.hpp"
#include "services/leaderboard/rate_limiter.hpp"

namespace httplib {
class Server;
}

namespace klotski {

class WordFilter;

struct LeaderboardServiceOptions {
  std::string titleId;                            // logins must name it
  std::int32_t maxStatValue = 2934;               // the catalogue's full-star total
  std::vector<std::string> statistics = {"total_score"};  // the statistics clients may write and read
  std::int64_t ticketLifetimeMs = 24LL * 3600 * 1000;
  RateLimit perPlayer{10, 30};
  RateLimit perAddress{100, 300};
  std::size_t maxBodyBytes = 64 * 1024;
  std::string wordListFile;                        // the packaged word list; empty: no word check
  std::function<std::int64_t()> nowMs;             // ms since 1970; empty: the system clock
};

struct ApiRequest {
  std::string method = "POST";
  std::string path;
  std::string contentType;
  std::optional<std::string> authorization;  // X-Authorization
  bool reportErrorAsSuccess = false;          // X-ReportErrorAsSuccess: true
  std::string body;
  std::string remoteAddress;
};

struct ApiResponse {
  int status = 200;
  std::string body;
  std::uint32_t retryAfterSeconds = 0;  // sent as Retry-After when set
};

class LeaderboardService {
 public:
  LeaderboardService(LeaderboardServiceOptions options, LeaderboardStore& store);
  ~LeaderboardService();
  LeaderboardService(const LeaderboardService&) = delete;
  LeaderboardService& operator=(const LeaderboardService&) = delete;

  // False when the word list was asked for and could not be read (the reason is logged).
  bool ok() const { return ok_; }
  ApiResponse handle(const ApiRequest& request);
  // The refusal of a body larger than maxBodyBytes (the HTTP layer stops reading it).
  ApiResponse oversizedBody(bool reportErrorAsSuccess) const;
  // An error reply in the API's envelope.
  static ApiResponse errorReply(int status, PlayFabErrorCode code, std::string message, bool reportErrorAsSuccess,
                                std::optional<std::map<std::string, std::vector<std::string>>> details = {},
                                std::uint32_t retryAfterSeconds = 0);
  const LeaderboardServiceOptions& options() const { return options_; }
  LeaderboardStore& store() { return store_; }

  // The hash a ticket is kept under (32 raw bytes).
  static std::string ticketHash(std::string_view ticket);

 private:
  struct Call;
  ApiResponse login(Call& call);
  ApiResponse updateStatistics(Call& call, const std::string& playFabId);
  ApiResponse getLeaderboard(Call& call);
  ApiResponse aroundPlayer(Call& call, const std::string& playFabId);
  ApiResponse updateDisplayName(Call& call, const std::string& playFabId);
  bool knownStatistic(std::string_view name) const;
  bool nameIsClean(const std::u16string& name);
  std::int64_t now() const;

  LeaderboardServiceOptions options_;
  LeaderboardStore& store_;
  RateLimiter perPlayer_;
  RateLimiter perAddress_;
  struct TicketCache;
  std::unique_ptr<TicketCache> tickets_;
  std::mutex filterMutex_;  // the filter is single-threaded
  std::unique_ptr<WordFilter> filter_;
  bool ok_ = true;
};

struct LeaderboardServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;          // 0: any free port
  int threads = 0;       // request threads; 0: one per core (at least 8)
  std::string certFile;  // both set: HTTPS
  std::string keyFile;
  // How long an idle connection is kept (and holds its thread); at least 1, since the wait also
  // covers a new connection's first request.
  int keepAliveSeconds = 5;
};

// The HTTP(S) front of a service. Each connection holds a request thread while it is open (kept
// alive for up to keepAliveSeconds between requests; stopping waits for idle connections too).
class LeaderboardServer {
 public:
  LeaderboardServer(LeaderboardService& service, LeaderboardServerOptions options);
  ~LeaderboardServer();
  LeaderboardServer(const LeaderboardServer&) = delete;
  LeaderboardServer& operator=(const LeaderboardServer&) = delete;

  // Binds and starts serving on a thread; the port, or -1 (with a reason in error()).
  int start();
  void stop();
  int port() const { return port_; }
  const std::string& error() const { return error_; }

 private:
  LeaderboardService& service_;
  LeaderboardServerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
  std::string error_;
};

}  // namespace klotski
