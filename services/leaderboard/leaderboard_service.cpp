/*
 * Answers the game's leaderboard API calls over a store and serves them through an httplib server.
 * A request becomes an ApiRequest, and LeaderboardService::handle() takes it through the rate
 * limits, form checks and ticket lookup before one method per API call validates its record and
 * talks to the store. Request threads share the ticket cache, locked per shard, and the word
 * filter, locked as a whole. Refusals are built by errorReply(), so errors raised by httplib
 * itself carry the same envelope as those of the service. LeaderboardServer has to be stopped, or
 * destroyed, before the service it refers to goes away.
 */
#include "services/leaderboard/leaderboard_service.hpp"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <chrono>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "game/online/wordfilter/word_filter.hpp"

namespace klotski {
namespace api = leaderboard_api;

namespace {

using Details = std::map<std::string, std::vector<std::string>>;

// Lowers ASCII letters only, whatever the locale, and leaves other bytes as they are. The content
// type and the X-ReportErrorAsSuccess value are compared through it.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "application/json", in any case, with or without parameters such as a charset.
bool isJsonContentType(std::string_view contentType) {
  // Without a ';' find() gives npos and the whole text is kept. "Application/JSON ; charset=utf-8"
  // is cut to "Application/JSON ", trimmed, then lowered to match.
  std::string_view media = contentType.substr(0, contentType.find(';'));
  while (!media.empty() && media.back() == ' ') media.remove_suffix(1);
  while (!media.empty() && media.front() == ' ') media.remove_prefix(1);
  return lower(media) == api::kContentType;
}

// 16 random bytes become 32 upper-case hex digits, high half first: the byte 0xAF gives "AF". An
// empty text means the random source failed, and login() must refuse then instead of issuing it.
std::string randomTicket() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string t;
  for (unsigned char c : b) {
    t.push_back(kHex[c >> 4]);
    t.push_back(kHex[c & 15]);
  }
  return t;
}

// Goes through the protocol record, so the member names in the reply are those of
// PlayerLeaderboardEntry and not spelled again here.
engine::Json rowJson(const LeaderboardRow& row) {
  PlayerLeaderboardEntry e;
  e.PlayFabId = row.playFabId;
  e.DisplayName = row.displayName;
  e.StatValue = row.value;
  e.Position = row.position;
  return engine::toJson(e);
}

ApiResponse success(const engine::Json& data) { return ApiResponse{200, successEnvelope(data), 0}; }

// A page of the board: its rows and the statistic's version.
ApiResponse boardReply(const std::vector<LeaderboardRow>& rows) {
  engine::Json data = engine::Json::object();
  // The array is set before any row is added, so a board without rows answers an empty list and
  // not a missing member.
  engine::Json& list = data["Leaderboard"] = engine::Json::array();
  for (const LeaderboardRow& row : rows) list.push_back(rowJson(row));
  data["Version"] = 0;
  return success(data);
}

}  // namespace

// Tickets seen lately, by hash; bounded (a full shard starts afresh).
struct LeaderboardService::TicketCache {
  static constexpr std::size_t kShards = 16;
  static constexpr std::size_t kPerShard = 16384;
  // Each shard has its own lock, so requests whose tickets fall in different shards do not wait
  // for each other. All 16 shards together hold at most 16 * 16384 = 262144 tickets.
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, TicketOwner> owners;
  };
  std::array<Shard, kShards> shards;

  Shard& shardOf(const std::string& hash) {
    // The first hash byte picks the shard: 0x5A is 90, and 90 % 16 is shard 10. SHA-256 bytes are
    // evenly spread, so the shards fill evenly. An empty hash goes to shard 0.
    return shards[static_cast<unsigned char>(hash.empty() ? 0 : hash[0]) % kShards];
  }
  // Returns a copy of the owner's id, since another thread may erase the entry or clear the shard
  // once the lock is released. No value means "ask the store", not "invalid ticket".
  std::optional<std::string> find(const std::string& hash, std::int64_t nowMs) {
    Shard& s = shardOf(hash);
    std::lock_guard lock(s.mutex);
    auto it = s.owners.find(hash);
    if (it == s.owners.end()) return std::nullopt;
    // A ticket whose expiry equals the current time is already expired. Entries are dropped only
    // when looked up like this or when the shard is cleared; no timer removes them.
    if (it->second.expiresMs <= nowMs) {
      s.owners.erase(it);
      return std::nullopt;
    }
    return it->second.playFabId;
  }
  void put(const std::string& hash, TicketOwner owner) {
    Shard& s = shardOf(hash);
    std::lock_guard lock(s.mutex);
    // Clearing loses no ticket, because the store still holds them: the next request with each one
    // costs a store lookup and puts it back. This keeps the memory bounded without tracking which
    // entries are old.
    if (s.owners.size() >= kPerShard) s.owners.clear();
    s.owners[hash] = std::move(owner);
  }
};

// One request on its way through the checks: its record and how errors are reported.
struct LeaderboardService::Call {
  // A reference to the caller's request, so a Call must not outlive the handle() that made it.
  const ApiRequest& request;
  engine::Json body;
  // Adds the request's own reportErrorAsSuccess choice, so the API methods cannot forget it.
  // Refuse through this or invalid() and not through errorReply() directly.
  ApiResponse fail(int status, PlayFabErrorCode code, std::string message, std::optional<Details> details = {},
                   std::uint32_t retryAfter = 0) const {
    return errorReply(status, code, std::move(message), request.reportErrorAsSuccess, std::move(details),
                      retryAfter);
  }
  ApiResponse invalid(const std::string& member, const std::string& why) const {
    return fail(400, PlayFabErrorCode::InvalidParams, "Invalid input parameters", Details{{member, {why}}});
  }
  // The record, or the InvalidParams reply naming the first member of the wrong type.
  template <class T>
  std::optional<T> read(ApiResponse& refusal) const {
    // refusal is written only when no value is returned, so callers return it just in that case.
    // The message carries the reader's own error text.
    engine::JsonResult<T> r = engine::fromJson<T>(body);
    if (r.ok()) return std::move(r.value);
    refusal = fail(400, PlayFabErrorCode::InvalidParams, "Invalid input parameters: " + r.error);
    return std::nullopt;
  }
};

// The limiters are built from options_, not from the parameter, which has been moved from by then.
// Members are initialised in the order they are declared, so options_ must stay declared before
// them.
LeaderboardService::LeaderboardService(LeaderboardServiceOptions options, LeaderboardStore& store)
    : options_(std::move(options)),
      store_(store),
      perPlayer_(options_.perPlayer),
      perAddress_(options_.perAddress),
      tickets_(std::make_unique<TicketCache>()),
      filter_(std::make_unique<WordFilter>()) {
  if (!options_.wordListFile.empty()) {
    std::ifstream in(options_.wordListFile, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reading through istreambuf_iterator does not set the stream's state, so !in tells of a file
    // that did not open, and the empty check covers one that gave no bytes. A failure clears ok_
    // but construction completes, so the owner has to ask ok() before serving.
    if (!in || bytes.empty() || !filter_->loadPackedData(bytes)) {
      engine::log::error("leaderboard service: cannot read the word list " + options_.wordListFile);
      ok_ = false;
    } else {
      filter_->replace(u"-");  // parses the tables now, not in the first name check
      // Can be asked only after the replace() above, since that call is what parses the loaded
      // tables.
      if (!filter_->readComplete()) {
        engine::log::error("leaderboard service: the word list " + options_.wordListFile + " was rejected");
        ok_ = false;
      }
    }
  }
}

// Defined here and not in the header, because unique_ptr needs the full types of TicketCache and
// WordFilter to delete them.
LeaderboardService::~LeaderboardService() = default;

// Wall-clock time and not a steady clock: ticket expiry times are handed to the store, and must
// mean the same after a restart and in other service instances.
std::int64_t LeaderboardService::now() const {
  if (options_.nowMs) return options_.nowMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The digest is raw bytes and may contain zeros, so the text is built with its length and must not
// be treated as a C string. Empty if hashing fails.
std::string LeaderboardService::ticketHash(std::string_view ticket) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(ticket.data(), ticket.size(), digest, &n, EVP_sha256(), nullptr) != 1) return {};
  return std::string(reinterpret_cast<const char*>(digest), n);
}

// With reportErrorAsSuccess only the HTTP status becomes 200; the envelope keeps the real one. A
// rate refusal with a wait of 3 then goes out as HTTP 200 with code 429 and retryAfterSeconds 3. A
// wait of 0 leaves that member unset.
ApiResponse LeaderboardService::errorReply(int status, PlayFabErrorCode code, std::string message,
                                           bool reportErrorAsSuccess, std::optional<Details> details,
                                           std::uint32_t retryAfterSeconds) {
  ApiErrorWrapper e;
  e.code = status;
  e.status = httpStatusText(status);
  e.error = errorCodeName(code);
  e.errorCode = static_cast<std::int32_t>(code);
  e.errorMessage = std::move(message);
  e.errorDetails = std::move(details);
  if (retryAfterSeconds) e.retryAfterSeconds = retryAfterSeconds;
  return ApiResponse{reportErrorAsSuccess ? 200 : status, errorEnvelope(e), retryAfterSeconds};
}

// Shared by handle() and the server's 413 handler, so the client gets the same reply whichever of
// them notices the size.
ApiResponse LeaderboardService::oversizedBody(bool reportErrorAsSuccess) const {
  return errorReply(413, PlayFabErrorCode::InvalidParams,
                    "The request body is larger than " + std::to_string(options_.maxBodyBytes) + " bytes",
                    reportErrorAsSuccess);
}

// An exact, case-sensitive match. The API methods check it before calling the store, so a name
// outside the configured list never reaches it.
bool LeaderboardService::knownStatistic(std::string_view name) const {
  return std::find(options_.statistics.begin(), options_.statistics.end(), name) != options_.statistics.end();
}

// Name checks from all request threads queue on this lock, so it is held for the filter call
// alone.
bool LeaderboardService::nameIsClean(const std::u16string& name) {
  std::lock_guard lock(filterMutex_);
  return !filter_->contain(name);
}

// The time is read once, so both rate limits and the ticket's expiry are judged at the same
// moment. The address limit comes first, so malformed and unknown calls count against it too.
// admit() answers 0 to let a request in, otherwise the seconds to wait.
ApiResponse LeaderboardService::handle(const ApiRequest& request) {
  Call call{request, {}};
  const std::int64_t nowMs = now();
  if (const std::uint32_t wait = perAddress_.admit(request.remoteAddress, nowMs))
    return call.fail(429, PlayFabErrorCode::APIClientRequestRateLimitExceeded, "Too many requests from this address",
                     {}, wait);
  const std::string_view path = request.path;
  const bool isLogin = path == api::kLoginWithAndroidDeviceID;
  const bool known = isLogin || path == api::kUpdatePlayerStatistics || path == api::kGetLeaderboard ||
                     path == api::kGetLeaderboardAroundPlayer || path == api::kUpdateUserTitleDisplayName;
  // Path before method: a GET to an unknown path is 404, while a GET to a known call is 405.
  if (!known) return call.fail(404, PlayFabErrorCode::InvalidRequest, "No such API call");
  if (request.method != "POST") return call.fail(405, PlayFabErrorCode::InvalidRequest, "Calls are POST only");
  if (request.body.size() > options_.maxBodyBytes) return oversizedBody(request.reportErrorAsSuccess);
  if (!isJsonContentType(request.contentType))
    return call.fail(400, PlayFabErrorCode::InvalidContentType, "Content-Type must be application/json");
  std::optional<engine::Json> body = engine::parseJsonText(request.body);
  if (!body || !body->is_object()) return call.fail(400, PlayFabErrorCode::InvalidRequest, "The body is not a JSON object");
  call.body = std::move(*body);

  // Login leaves here because it is the call that hands out tickets; everything below requires
  // one.
  if (isLogin) return login(call);

  if (!request.authorization || request.authorization->empty())
    return call.fail(401, PlayFabErrorCode::NotAuthenticated, "This API method does not allow anonymous callers.");
  // Issued tickets are 32 characters, so longer texts than this are refused without hashing them
  // or asking the store.
  if (request.authorization->size() > 256)
    return call.fail(401, PlayFabErrorCode::InvalidSessionTicket, "Invalid session ticket");
  const std::string hash = ticketHash(*request.authorization);
  std::optional<std::string> owner = tickets_->find(hash, nowMs);
  if (!owner) {
    // Reached only on a cache miss. NotFound is a 401, but any other failure is a 503, so a store
    // outage does not tell clients that their ticket is bad. Two threads may miss on the same
    // ticket together; the second put() just overwrites the entry.
    const StoreResult<TicketOwner> stored = store_.ticketOwner(hash, nowMs);
    if (stored.status == StoreStatus::NotFound)
      return call.fail(401, PlayFabErrorCode::InvalidSessionTicket, "Invalid or expired session ticket");
    if (!stored.ok()) return call.fail(503, PlayFabErrorCode::ServiceUnavailable, "The store does not answer");
    tickets_->put(hash, stored.value);
    owner = stored.value.playFabId;
  }
  // Counted per player and not per ticket, so logging in again for a new ticket brings no new
  // allowance.
  if (const std::uint32_t wait = perPlayer_.admit(*owner, nowMs))
    return call.fail(429, PlayFabErrorCode::APIClientRequestRateLimitExceeded, "Too many requests from this player",
                     {}, wait);

  // The path is known to be one of the listed calls, so the last return needs no test. A call
  // added to the known list above needs its own line here, or it would be handled as a display
  // name update.
  if (path == api::kUpdatePlayerStatistics) return updateStatistics(call, *owner);
  if (path == api::kGetLeaderboard) return getLeaderboard(call);
  if (path == api::kGetLeaderboardAroundPlayer) return aroundPlayer(call, *owner);
  return updateDisplayName(call, *owner);
}

// Finds or creates the device's account, then issues a ticket for it. The title and the device id
// are checked first, so a refused login creates no account.
ApiResponse LeaderboardService::login(Call& call) {
  ApiResponse refusal;
  auto req = call.read<LoginWithAndroidDeviceIDRequest>(refusal);
  if (!req) return refusal;
  if (req->TitleId.empty()) return call.invalid("TitleId", "The TitleId field is required.");
  if (req->TitleId != options_.titleId)
    return call.fail(400, PlayFabErrorCode::InvalidTitleId, "Invalid title id: " + req->TitleId);
  if (req->AndroidDeviceId.empty() || req->AndroidDeviceId.size() > 256)
    return call.invalid("AndroidDeviceId", "The AndroidDeviceId must be 1 to 256 characters.");
  if (req->InfoRequestParameters) {
    // Once present, the object must carry every flag.
    const engine::Json& p = call.body["InfoRequestParameters"];
    for (const char* flag : {"GetUserAccountInfo", "GetUserInventory", "GetUserVirtualCurrency", "GetUserData",
                             "GetUserReadOnlyData", "GetCharacterInventories", "GetCharacterList", "GetTitleData",
                             "GetPlayerStatistics", "GetPlayerProfile"}) {
      if (!p.contains(flag)) return call.invalid(std::string("InfoRequestParameters.") + flag, "The field is required.");
    }
  }
  const std::int64_t nowMs = now();
  const StoreResult<LeaderboardPlayer> player = store_.loginDevice(req->AndroidDeviceId, req->CreateAccount, nowMs);
  if (player.status == StoreStatus::NotFound)
    return call.fail(400, PlayFabErrorCode::AccountNotFound, "User not found");
  if (!player.ok()) return call.fail(503, PlayFabErrorCode::ServiceUnavailable, "The store does not answer");
  const std::string ticket = randomTicket();
  // With the default lifetime of 24 hours this is nowMs + 86400000. The expiry is fixed at login;
  // using a ticket does not extend it.
  const std::int64_t expiresMs = nowMs + options_.ticketLifetimeMs;
  // The ticket goes to the store before the cache and the reply. The other way round, a failed
  // write would leave a ticket that works only in this instance, until its cache entry goes.
  if (ticket.empty() ||
      store_.putTicket(ticketHash(ticket), player.value.playFabId, expiresMs, nowMs) != StoreStatus::Ok)
    return call.fail(503, PlayFabErrorCode::ServiceUnavailable, "The store does not answer");
  tickets_->put(ticketHash(ticket), TicketOwner{player.value.playFabId, expiresMs});

  LoginResult result;
  result.SessionTicket = ticket;
  result.PlayFabId = player.value.playFabId;
  result.NewlyCreated = player.value.newlyCreated;
  // Three cases: account info asked for gives a payload with the account, parameters without that
  // flag give an empty payload, and no parameters leave the payload unset.
  if (req->InfoRequestParameters && req->InfoRequestParameters->GetUserAccountInfo) {
    UserAccountInfo account;
    account.PlayFabId = player.value.playFabId;
    account.TitleInfo = UserTitleInfo{player.value.displayName};
    result.InfoResultPayload = GetPlayerCombinedInfoResultPayload{std::move(account)};
  } else if (req->InfoRequestParameters) {
    result.InfoResultPayload = GetPlayerCombinedInfoResultPayload{};
  }
  return success(engine::toJson(result));
}

ApiResponse LeaderboardService::updateStatistics(Call& call, const std::string& playFabId) {
  ApiResponse refusal;
  auto req = call.read<UpdatePlayerStatisticsRequest>(refusal);
  if (!req) return refusal;
  if (req->Statistics.empty() || req->Statistics.size() > 25)
    return call.invalid("Statistics", "Between 1 and 25 statistics are required.");
  // All entries are checked before any is written, so an unknown name or a bad value in the third
  // entry leaves the first two unwritten as well. Both ends of the range are allowed, 0 to 2934 by
  // default.
  for (const StatisticUpdate& s : req->Statistics) {
    if (!knownStatistic(s.StatisticName))
      return call.fail(400, PlayFabErrorCode::StatisticNotFound, "No statistic named '" + s.StatisticName + "'");
    if (s.Value < 0 || s.Value > options_.maxStatValue)
      return call.invalid("Statistics", "Value must be from 0 to " + std::to_string(options_.maxStatValue) + ".");
  }
  for (const StatisticUpdate& s : req->Statistics) {
    if (store_.updateStatistic(playFabId, s.StatisticName, s.Value) != StoreStatus::Ok)
      return call.fail(503, PlayFabErrorCode::ServiceUnavailable, "The store does not answer");
  }
  return success(engine::Json::object());
}

namespace {
// MaxResultsCount: absent gives the default; 1 to 100 otherwise.
std::optional<std::int32_t> resultCount(const std::optional<std::int32_t>& asked) {
  if (!asked) return api::kDefaultMaxResults;
  // No value here means "out of range", not "absent", which has already become the default.
  // Callers turn it into InvalidParams: 0 and 101 are refused, 1 and 100 pass.
  if (*asked < 1 || *asked > api::kMaxMaxResults) return std::nullopt;
  return *asked;
}
}  // namespace

// Takes no player id: the ticket admits the caller, but the page depends only on the statistic,
// the start and the count.
ApiResponse LeaderboardService::getLeaderboard(Call& call) {
  ApiResponse refusal;
  auto req = call.read<GetLeaderboardRequest>(refusal);
  if (!req) return refusal;
  if (!knownStatistic(req->StatisticName))
    return call.fail(400, PlayFabErrorCode::StatisticNotFound, "No statistic named '" + req->StatisticName + "'");
  if (req->StartPosition < 0) return call.invalid("StartPosition", "StartPosition must not be negative.");
  const auto count = resultCount(req->MaxResultsCount);
  if (!count) return call.invalid("MaxResultsCount", "MaxResultsCount must be from 1 to 100.");
  const auto rows = store_.leaderboard(req->StatisticName, req->StartPosition, *count);
  if (!rows.ok()) return call.fail(503, PlayFabErrorCode::ServiceUnavailable, "The store does not answer");
  return boardReply(rows.value);
}

ApiResponse LeaderboardService::aroundPlayer(Call& call, const std::string& playFabId) {
  ApiResponse refusal;
  auto req = call.read<GetLeaderboardAroundPlayerRequest>(refusal);
  if (!req) return refusal;
  if (!knownStatistic(req->StatisticName))
    return call.fail(400, PlayFabErrorCode::StatisticNotFound, "No statistic named '" + req->StatisticName + "'");
  const auto count = resultCount(req->MaxResultsCount);
  if (!count) return call.invalid("MaxResultsCount", "MaxResultsCount must be from 1 to 100.");
  // A missing or empty PlayFabId means the caller. The reference points into req or at playFabId,
  // both of which last until the method returns.
  const std::string& target = req->PlayFabId && !req->PlayFabId->empty() ? *req->PlayFabId : playFabId;
  auto rows = store_.aroundPlayer(req->StatisticName, target, *count);
  // NotFound alone does not tell a player without a value from an unknown player, so player() is
  // asked as well. Only the first gets the made-up row; setting the status to Ok sends it through
  // the normal reply below.
  if (rows.status == StoreStatus::NotFound) {
    // A player without the statistic is answered at position 0 with the value 0.
    const auto player = store_.player(target);
    if (player.status == StoreStatus::NotFound)
      return call.fail(400, PlayFabErrorCode::AccountNotFound, "User not found");
    if (!player.ok()) return call.fail(503, PlayFabErrorCode::ServiceUnavailable, "The store does not answer");
    rows.status = StoreStatus::Ok;
    rows.value = {LeaderboardRow{target, player.value.displayName, 0, 0}};
  }
  if (!rows.ok()) return call.fail(503, PlayFabErrorCode::ServiceUnavailable, "The store does not answer");
  return boardReply(rows.value);
}

ApiResponse LeaderboardService::updateDisplayName(Call& call, const std::string& playFabId) {
  ApiResponse refusal;
  auto req = call.read<UpdateUserTitleDisplayNameRequest>(refusal);
  if (!req) return refusal;
  // Must come before the word check, which converts the name to UTF-16 and so needs text already
  // known to be valid UTF-8.
  switch (api::checkDisplayName(req->DisplayName)) {
    case api::DisplayNameCheck::Ok: break;
    case api::DisplayNameCheck::NotText:
      return call.invalid("DisplayName", "The display name is not valid UTF-8 text.");
    case api::DisplayNameCheck::TooShort:
    case api::DisplayNameCheck::TooLong:
      return call.invalid("DisplayName", "The display name must be between 3 and 25 characters.");
    case api::DisplayNameCheck::ControlCharacter:
      // Shown on every player's board.
      return call.invalid("DisplayName", "The display name contains control characters.");
  }
  if (!nameIsClean(engine::utf8::toUtf16(req->DisplayName)))
    return call.fail(400, PlayFabErrorCode::ProfaneDisplayName, "The display name contains words that are not allowed");
  // The store decides whether a name is taken, and Conflict reports it. NotFound means the account
  // behind a still valid ticket is not there.
  const StoreStatus s = store_.setDisplayName(playFabId, req->DisplayName);
  if (s == StoreStatus::Conflict)
    return call.fail(400, PlayFabErrorCode::NameNotAvailable, "Name not available");
  if (s == StoreStatus::NotFound) return call.fail(400, PlayFabErrorCode::AccountNotFound, "User not found");
  if (s != StoreStatus::Ok) return call.fail(503, PlayFabErrorCode::ServiceUnavailable, "The store does not answer");
  return success(engine::toJson(UpdateUserTitleDisplayNameResult{req->DisplayName}));
}

// --- the HTTP front ---

LeaderboardServer::LeaderboardServer(LeaderboardService& service, LeaderboardServerOptions options)
    : service_(service), options_(std::move(options)) {}

// A std::thread destroyed while joinable ends the program, so the serving thread has to be joined
// before the members go.
LeaderboardServer::~LeaderboardServer() { stop(); }

// Sets everything up and binds on the caller's thread, so a bad certificate or a taken port is
// reported as -1 before any thread starts. While running, a further call just returns the port.
int LeaderboardServer::start() {
  if (server_) return port_;
  // One of the two files is enough to choose HTTPS, so a half-filled pair is not quietly served as
  // plain HTTP.
  if (!options_.certFile.empty() || !options_.keyFile.empty()) {
    auto ssl = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
    if (!ssl->is_valid()) {
      error_ = "cannot use the certificate " + options_.certFile + " and key " + options_.keyFile;
      return -1;
    }
    server_ = std::move(ssl);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  httplib::Server& s = *server_;
  // hardware_concurrency() may answer 0 when the count is unknown; the floor of 8 covers that too.
  // 4 cores give 8 threads, 32 cores give 32.
  const int threads =
      options_.threads > 0 ? options_.threads : std::max(8, static_cast<int>(std::thread::hardware_concurrency()));
  // httplib takes ownership of the pool. It is created when listening begins, after start() may
  // have moved on, so the count is captured by value.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  s.set_tcp_nodelay(true);  // a reply goes out in two writes; Nagle would hold the second for an ACK
  s.set_keep_alive_max_count(1000);
  s.set_keep_alive_timeout(std::max(1, options_.keepAliveSeconds));
  s.set_read_timeout(10);
  s.set_write_timeout(10);
  // httplib stops reading a body past this and answers 413, which the error handler fills.
  s.set_payload_max_length(service_.options().maxBodyBytes);

  // A missing header reads as an empty text and so as false; only "true", in any case, turns it
  // on.
  const auto reportAsSuccess = [](const httplib::Request& req) {
    return lower(req.get_header_value(api::kReportErrorAsSuccessHeader)) == "true";
  };
  const auto send = [](httplib::Response& res, const ApiResponse& reply) {
    res.status = reply.status;
    if (reply.retryAfterSeconds) res.set_header("Retry-After", std::to_string(reply.retryAfterSeconds));
    res.set_content(reply.body, api::kContentType);
  };
  // Runs on the pool's threads, several at once, so whatever handle() touches must allow that. The
  // helpers are captured by value because the handler outlives this call of start().
  const auto serve = [this, send, reportAsSuccess](const httplib::Request& req, httplib::Response& res) {
    ApiRequest r;
    r.method = req.method;
    r.path = req.path;
    r.contentType = req.get_header_value("Content-Type");
    if (req.has_header(api::kAuthorizationHeader)) r.authorization = req.get_header_value(api::kAuthorizationHeader);
    r.reportErrorAsSuccess = reportAsSuccess(req);
    r.body = req.body;
    r.remoteAddress = req.remote_addr;
    send(res, service_.handle(r));
  };
  // The other methods are routed too, so that handle() counts them against the address and answers
  // 405 in the API's envelope.
  s.Post("/Client/.*", serve);
  s.Get("/Client/.*", serve);
  s.Put("/Client/.*", serve);
  s.Delete("/Client/.*", serve);
  s.Patch("/Client/.*", serve);
  // Does not pass through handle(), so probes need no ticket and use up no rate allowance.
  s.Get(std::string(api::kHealth), [this](const httplib::Request&, httplib::Response& res) {
    const bool up = service_.store().healthy();
    res.status = up ? 200 : 503;
    res.set_content(up ? R"({"status":"ok"})" : R"({"status":"store unavailable"})", api::kContentType);
  });
  // httplib also calls this for error statuses set by the routes above. Replies that already have
  // a body are left alone, so the service's own error codes are not replaced by the general one; a
  // 413 is rebuilt with the same text.
  s.set_error_handler([send, reportAsSuccess, this](const httplib::Request& req, httplib::Response& res) {
    if (res.status == 413) send(res, service_.oversizedBody(reportAsSuccess(req)));
    else if (res.body.empty())
      send(res, LeaderboardService::errorReply(res.status, PlayFabErrorCode::InvalidRequest, "Not a valid request",
                                               reportAsSuccess(req)));
  });

  port_ = options_.port > 0 ? (s.bind_to_port(options_.host, options_.port) ? options_.port : -1)
                            : s.bind_to_any_port(options_.host);
  if (port_ <= 0) {
    error_ = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    // Dropping the server lets start() be tried again, since a server that is set counts as
    // running.
    server_.reset();
    port_ = -1;
    return -1;
  }
  // s refers to the object owned by server_, which stop() frees only after joining this thread.
  thread_ = std::thread([&s] { s.listen_after_bind(); });
  // Waits for the listening loop to run, for 5000 sleeps of at least 1 ms at most; the port is
  // returned either way.
  for (int waited = 0; !s.is_running() && waited < 5000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

// The order matters: ask the loop to end, wait for its thread, then free the server that thread
// was using. Does nothing when no server is set, so calling it twice, or before the destructor
// does, is fine.
void LeaderboardServer::stop() {
  if (!server_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace klotski
