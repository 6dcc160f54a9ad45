/*
 * Carries out the leaderboard operations as Redis commands and Lua scripts. Logins, player
 * lookups, ticket writes, name changes and health checks borrow a pooled connection through a
 * Lease, while ticket lookups, statistic updates and board rows are queued for pipeline threads
 * and the caller blocks until its own reply arrives. Steps that read and then write run inside one
 * script, so no other client can act between them. A failed command comes back as a null reply,
 * which the store methods report as Failed.
 */
#include "services/leaderboard/redis_leaderboard_store.hpp"

#include <hiredis/hiredis.h>

#include <charconv>
#include <future>
#include <cmath>
#include <initializer_list>

#include "engine/core/log.hpp"

namespace klotski {
namespace {

// A score is value * 2^40 + (2^40 - 1 - seq), so dividing by this span and flooring recovers the
// value. With value 12, arrival 1 scores 14293651161086 and arrival 2 one less, which ranks it
// behind. The largest value, 8191, gives at most 2^53 - 1, which a double still holds exactly.
constexpr double kSeqSpan = static_cast<double>(std::int64_t{1} << RedisLeaderboardStore::kSeqBits);

// KEYS[1] device key. ARGV: new id, prefix, now ms, "1" to create.
// Answers {id, 1 when created now, display name or nil}; {nil} when absent and not created;
// {"", 2} when the drawn id is taken (the caller draws again).
constexpr const char* kLoginScript = R"lua(
local id = redis.call('GET', KEYS[1])
if id then return {id, 0, redis.call('HGET', ARGV[2] .. ':names', id)} end
if ARGV[4] ~= '1' then return {false} end
local pk = ARGV[2] .. ':player:' .. ARGV[1]
if redis.call('EXISTS', pk) == 1 then return {'', 2} end
redis.call('SET', KEYS[1], ARGV[1])
redis.call('HSET', pk, 'created', ARGV[3])
return {ARGV[1], 1}
)lua";

// KEYS[1] rank set, KEYS[2] arrival counter. ARGV: player id, value. An unchanged value keeps
// the score (and so the player's place among equal values).
constexpr const char* kUpdateScript = R"lua(
local span = 1099511627776
local v = tonumber(ARGV[2])
local cur = redis.call('ZSCORE', KEYS[1], ARGV[1])
if cur and math.floor(tonumber(cur) / span) == v then return 0 end
local seq = redis.call('INCR', KEYS[2]) % span
redis.call('ZADD', KEYS[1], string.format('%.0f', v * span + (span - 1 - seq)), ARGV[1])
return 1
)lua";

// KEYS[1] name key, KEYS[2] player hash, KEYS[3] the names by player. ARGV: player id, name,
// prefix. 1 set, 0 taken by another player, -1 no such player.
constexpr const char* kNameScript = R"lua(
if redis.call('EXISTS', KEYS[2]) == 0 then return -1 end
local owner = redis.call('GET', KEYS[1])
if owner and owner ~= ARGV[1] then return 0 end
local old = redis.call('HGET', KEYS[3], ARGV[1])
if old and old ~= ARGV[2] then redis.call('DEL', ARGV[3] .. ':name:' .. old) end
redis.call('SET', KEYS[1], ARGV[1])
redis.call('HSET', KEYS[3], ARGV[1], ARGV[2])
return 1
)lua";

// Board rows in one round trip. KEYS[1] rank set. ARGV: start (or, with a player id in ARGV[4],
// centred on that player), count, prefix. Answers {start, id, score, name or nil, ...}; nil when
// the player has no value.
constexpr const char* kRowsScript = R"lua(
local start = tonumber(ARGV[1])
local count = tonumber(ARGV[2])
if ARGV[4] then
  local rank = redis.call('ZREVRANK', KEYS[1], ARGV[4])
  if not rank then return false end
  start = rank - math.floor(count / 2)
  if start < 0 then start = 0 end
end
local r = redis.call('ZREVRANGE', KEYS[1], start, start + count - 1, 'WITHSCORES')
local out = {start}
if #r == 0 then return out end
local ids = {}
for i = 1, #r, 2 do ids[#ids + 1] = r[i] end
local names = redis.call('HMGET', ARGV[3] .. ':names', unpack(ids))
for i = 1, #ids do
  out[#out + 1] = ids[i]
  out[#out + 1] = r[2 * i]
  out[#out + 1] = names[i]
end
return out
)lua";

// kSeqSpan and kMaxValue follow kSeqBits, but the update script spells the span out as a literal,
// so both have to change together. Scores already stored under the old span would then decode to
// wrong values.
static_assert(RedisLeaderboardStore::kSeqBits == 40, "the scripts' span is 2^40");

struct ReplyDeleter {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

std::string hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type matters: a negative char would shift to a negative index into kHex.
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

// Nil and other reply types become nullopt, while an empty string stays a present, empty value;
// loginDevice relies on that difference. The explicit length keeps text with embedded zero bytes
// whole.
std::optional<std::string> textOf(const redisReply* r) {
  if (r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS)) return std::string(r->str, r->len);
  return std::nullopt;
}

}  // namespace

// Owns one blocking hiredis context. It has no lock, so one thread at a time may use it: the
// holder of a Lease, or the pipeline thread that made it. Once broken_ is set it stays set, and
// the object must be replaced.
class RedisLeaderboardStore::Connection {
 public:
  Connection(const std::string& host, int port, std::string& error) {
    timeval connectTimeout{2, 0};
    ctx_ = redisConnectWithTimeout(host.c_str(), port, connectTimeout);
    if (!ctx_ || ctx_->err) {
      // hiredis can return a context that carries an error, so this text is read from it here and
      // the destructor still frees it.
      error = "cannot connect to redis://" + host + ":" + std::to_string(port) + ": " +
              (ctx_ ? ctx_->errstr : "out of memory");
      broken_ = true;
      return;
    }
    timeval commandTimeout{5, 0};
    redisSetTimeout(ctx_, commandTimeout);
  }
  ~Connection() {
    if (ctx_) redisFree(ctx_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool broken() const { return broken_; }

  // One command; null (logged) when the connection failed or the server answered an error.
  Reply command(std::initializer_list<std::string_view> args) {
    if (!append(args)) return nullptr;
    return next();
  }
  // Queues a command; its reply comes from next() (pipelining).
  bool append(std::initializer_list<std::string_view> args) {
    if (broken_) return false;
    // Lengths travel beside the pointers, so the views need no terminating zero. Arguments after
    // the twelfth are not sent; the longest command passed here, in setDisplayName, has nine.
    // Longer ones need larger arrays or appendArgs.
    const char* argv[12];
    std::size_t lens[12];
    int n = 0;
    for (std::string_view a : args) {
      argv[n] = a.data();
      lens[n] = a.size();
      if (++n == 12) break;
    }
    if (redisAppendCommandArgv(ctx_, n, argv, lens) != REDIS_OK) return fail();
    return true;
  }
  bool appendArgs(const std::vector<std::string>& args) {
    if (broken_) return false;
    std::vector<const char*> argv;
    std::vector<std::size_t> lens;
    for (const std::string& a : args) {
      argv.push_back(a.data());
      lens.push_back(a.size());
    }
    if (redisAppendCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data()) != REDIS_OK) return fail();
    return true;
  }
  Reply next() {
    if (broken_) return nullptr;
    void* raw = nullptr;
    // Replies arrive in the order the commands were appended, and the first read also flushes the
    // queued output. Each append therefore needs exactly one next(), or later callers would
    // receive someone else's reply.
    if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) {
      fail();
      return nullptr;
    }
    Reply r(static_cast<redisReply*>(raw));
    // An error answer concerns this one command; the stream is still in step, so the connection is
    // not marked broken.
    if (r->type == REDIS_REPLY_ERROR) {
      engine::log::error("leaderboard store: redis: " + std::string(r->str, r->len));
      return nullptr;
    }
    return r;
  }

 private:
  bool fail() {
    engine::log::error(std::string("leaderboard store: redis connection: ") + (ctx_ ? ctx_->errstr : "none"));
    broken_ = true;
    return false;
  }
  redisContext* ctx_ = nullptr;
  bool broken_ = false;
};

// Borrows a connection for one scope and puts it back in the store's pool on destruction. A
// moved-from lease has a null c and returns nothing, and a broken connection is destroyed instead
// of pooled. A lease must not outlive its store.
struct RedisLeaderboardStore::Lease {
  RedisLeaderboardStore* store = nullptr;
  std::unique_ptr<Connection> c;
  Lease() = default;
  Lease(Lease&&) = default;
  ~Lease() {
    if (store && c && !c->broken()) {
      std::lock_guard lock(store->poolMutex_);
      store->pool_.push_back(std::move(c));
    }
  }
  Connection* operator->() const { return c.get(); }
  explicit operator bool() const { return c && !c->broken(); }
};

RedisLeaderboardStore::RedisLeaderboardStore(std::string host, int port, std::string prefix)
    : host_(std::move(host)), port_(port), prefix_(std::move(prefix)) {
  // The probe connection goes back to the pool when the constructor returns, so the first call can
  // reuse it. If connecting fails, lease() has already recorded the reason in openError_.
  Lease l = lease();
  if (!l) {
    if (openError_.empty()) openError_ = "cannot connect to " + describe();
    return;
  }
  // Accepting a connection is not enough: a server that answers PING with an error, for instance
  // because it wants a password, also counts as not open.
  if (!l->command({"PING"})) openError_ = describe() + " does not answer";
}

// One queued command, living on the stack of the caller blocked in pipelined(). The pipeline
// thread writes reply before fulfilling done, and that hand-over makes the reply visible to the
// caller without a lock.
struct RedisLeaderboardStore::Pending {
  std::vector<std::string> args;
  Reply reply;
  std::promise<void> done;
};

RedisLeaderboardStore::~RedisLeaderboardStore() {
  {
    // Setting the flag under the mutex keeps a thread from missing the wake-up between testing its
    // condition and going to sleep. The threads drain the queue before they exit, and the joins
    // must finish before the members they use are destroyed.
    std::lock_guard lock(updateMutex_);
    stopping_ = true;
  }
  updateCv_.notify_all();
  for (std::thread& t : pipelineThreads_) t.join();
}

// Queues a command and waits for its reply. Threads start on the first call, so a store that never
// gets here has none. Commands of different callers may reach the server in another order than
// they were queued, but one caller's successive calls keep theirs because each waits.
std::shared_ptr<void> RedisLeaderboardStore::pipelined(std::vector<std::string> args) {
  Pending p;
  p.args = std::move(args);
  std::future<void> done = p.done.get_future();
  {
    std::lock_guard lock(updateMutex_);
    if (stopping_) return nullptr;
    updates_.push_back(&p);
    while (pipelineThreads_.size() < kPipelines) pipelineThreads_.emplace_back([this] { pipelineLoop(); });
  }
  updateCv_.notify_one();
  done.wait();
  redisReply* r = p.reply.release();
  // The deleter travels with the untyped pointer, so callers cast it to redisReply but must keep
  // the shared pointer alive while they read.
  return r ? std::shared_ptr<void>(r, [](void* x) { freeReplyObject(x); }) : nullptr;
}

void RedisLeaderboardStore::pipelineLoop() {
  std::vector<Pending*> batch;
  std::unique_ptr<Connection> c;
  for (;;) {
    {
      std::unique_lock lock(updateMutex_);
      updateCv_.wait(lock, [this] { return stopping_ || !updates_.empty(); });
      // Reached with an empty queue only when stopping; otherwise work still queued is served
      // first.
      if (updates_.empty()) return;
      // The cap bounds one batch; anything beyond 512 stays queued for another turn or another
      // thread.
      while (!updates_.empty() && batch.size() < 512) {
        batch.push_back(updates_.front());
        updates_.pop_front();
      }
    }
    // A lost connection is replaced here, at most once per batch. If that fails too, the whole
    // batch gets null replies rather than waiting.
    if (!c || c->broken()) {
      std::string error;
      c = std::make_unique<Connection>(host_, port_, error);
      if (c->broken()) engine::log::error("leaderboard store: " + error);
    }
    // All commands are appended before the first reply is read, which lets the batch share a round
    // trip. After a break the remaining replies stay null and nothing is resent, so an update
    // reported as Failed may still have been applied.
    for (Pending* p : batch) c->appendArgs(p->args);
    for (Pending* p : batch) {
      if (c->broken()) break;
      p->reply = c->next();
    }
    // Once its promise is fulfilled, a caller may return and its Pending vanish, so the pointers
    // must not be followed after this loop.
    for (Pending* p : batch) p->done.set_value();
    batch.clear();
  }
}

std::string RedisLeaderboardStore::describe() const { return "redis://" + host_ + ":" + std::to_string(port_); }

// Hands out the most recently returned connection, or opens a new one. Connecting happens outside
// the lock, since it can take up to two seconds and would hold up other borrowers. The result can
// be unusable, so callers test it first.
RedisLeaderboardStore::Lease RedisLeaderboardStore::lease() {
  Lease l;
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
  l.c = std::make_unique<Connection>(host_, port_, error);
  if (l.c->broken()) {
    engine::log::error("leaderboard store: " + error);
    std::lock_guard lock(poolMutex_);
    if (openError_.empty() && pool_.empty()) openError_ = error;
  }
  return l;
}

// The scripts build the player, name and names keys from the prefix by themselves, so a change of
// layout must be made in both places.
std::string RedisLeaderboardStore::key(std::string_view kind, std::string_view id) const {
  std::string k = prefix_;
  k += ':';
  k += kind;
  k += ':';
  k += id;
  return k;
}

std::string RedisLeaderboardStore::statKey(std::string_view statistic, std::string_view part) const {
  std::string k = prefix_;
  k += ":stat:{";
  k += statistic;
  k += "}:";
  k += part;
  return k;
}

StoreResult<LeaderboardPlayer> RedisLeaderboardStore::loginDevice(std::string_view deviceId, bool create,
                                                                  std::int64_t nowMs) {
  StoreResult<LeaderboardPlayer> r;
  const std::string deviceKey = key("device", deviceId);
  const std::string now = std::to_string(nowMs);
  // An id is drawn before knowing whether the device needs one, which keeps the login to one round
  // trip. Only a clash with an existing player leads to another draw; after four clashes the
  // result keeps its initial Failed.
  for (int attempt = 0; attempt < 4; ++attempt) {
    Lease c = lease();
    if (!c) return r;
    const std::string id = newPlayFabId();
    if (id.empty()) return r;
    Reply reply = c->command({"EVAL", kLoginScript, "1", deviceKey, id, prefix_, now, create ? "1" : "0"});
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements < 1) return r;
    const std::optional<std::string> found = textOf(reply->element[0]);
    if (!found) {
      r.status = StoreStatus::NotFound;
      return r;
    }
    if (found->empty()) continue;  // the drawn id is taken
    r.status = StoreStatus::Ok;
    r.value.playFabId = *found;
    r.value.newlyCreated = reply->elements > 1 && reply->element[1]->type == REDIS_REPLY_INTEGER &&
                           reply->element[1]->integer == 1;
    // The script adds a third element only for an existing account; a new one has no name yet.
    if (reply->elements > 2) r.value.displayName = textOf(reply->element[2]);
    return r;
  }
  return r;
}

StoreResult<LeaderboardPlayer> RedisLeaderboardStore::player(std::string_view playFabId) {
  StoreResult<LeaderboardPlayer> r;
  Lease c = lease();
  if (!c) return r;
  const std::string pk = key("player", playFabId);
  c->append({"EXISTS", pk});
  c->append({"HGET", prefix_ + ":names", playFabId});
  // Both replies are read before either is judged. Returning after the first would leave the
  // second in the stream for the next borrower of this connection.
  Reply exists = c->next();
  Reply name = c->next();
  if (!exists || !name || exists->type != REDIS_REPLY_INTEGER) return r;
  if (exists->integer == 0) {
    r.status = StoreStatus::NotFound;
    return r;
  }
  r.status = StoreStatus::Ok;
  r.value.playFabId = std::string(playFabId);
  r.value.displayName = textOf(name.get());
  return r;
}

StoreStatus RedisLeaderboardStore::putTicket(std::string_view ticketHash, std::string_view playFabId,
                                             std::int64_t expiresMs, std::int64_t nowMs) {
  if (expiresMs <= nowMs) return StoreStatus::Ok;  // expired already: nothing worth keeping
  Lease c = lease();
  if (!c) return StoreStatus::Failed;
  const std::string value = std::string(playFabId) + " " + std::to_string(expiresMs);
  // The early return above guarantees a time to live of at least 1 ms, as PX needs a positive
  // number. Expiry 10000 at time 4000 gives PX 6000, after which Redis drops the key itself.
  Reply reply = c->command({"SET", key("ticket", hex(ticketHash)), value, "PX", std::to_string(expiresMs - nowMs)});
  return reply ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreResult<TicketOwner> RedisLeaderboardStore::ticketOwner(std::string_view ticketHash, std::int64_t nowMs) {
  StoreResult<TicketOwner> r;
  const auto held = pipelined({"GET", key("ticket", hex(ticketHash))});
  const auto* reply = static_cast<const redisReply*>(held.get());
  if (!reply) return r;
  const std::optional<std::string> value = textOf(reply);
  // From here on each early return means NotFound, including for a malformed value; only a missing
  // reply, handled above, is Failed.
  r.status = StoreStatus::NotFound;
  if (!value) return r;
  const std::size_t space = value->find(' ');
  if (space == std::string::npos) return r;
  std::int64_t expires = 0;
  const auto [p, ec] = std::from_chars(value->data() + space + 1, value->data() + value->size(), expires);
  // The service's clock decides, not only the key's time to live.
  if (ec != std::errc() || expires <= nowMs) return r;
  r.status = StoreStatus::Ok;
  r.value.playFabId = value->substr(0, space);
  r.value.expiresMs = expires;
  return r;
}

StoreStatus RedisLeaderboardStore::updateStatistic(std::string_view playFabId, std::string_view statistic,
                                                   std::int32_t value) {
  // A value outside 0 to 8191 would not fit above the arrival bits without losing exactness, so it
  // is refused before anything is sent.
  if (value < 0 || value > kMaxValue) return StoreStatus::Failed;
  auto reply = pipelined({"EVAL", kUpdateScript, "2", statKey(statistic, "rank"), statKey(statistic, "seq"),
                          std::string(playFabId), std::to_string(value)});
  // The script's 0 (value unchanged) and 1 (written) both count as success.
  return reply ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreResult<std::vector<LeaderboardRow>> RedisLeaderboardStore::rows(std::string_view statistic, std::int64_t start,
                                                                     std::int32_t count,
                                                                     std::optional<std::string_view> around) {
  StoreResult<std::vector<LeaderboardRow>> r;
  // A count of 0 from start 0 would ask ZREVRANGE for 0 to -1, which Redis reads as the whole set.
  if (count <= 0) {
    r.status = StoreStatus::Ok;
    return r;
  }
  std::vector<std::string> args = {"EVAL", kRowsScript, "1", statKey(statistic, "rank"), std::to_string(start),
                                   std::to_string(count), prefix_};
  // The script takes a fourth argument as the sign to centre on a player, so it must be absent for
  // a plain page. A nil reply then means that player has no score.
  if (around) args.emplace_back(*around);
  const auto held = pipelined(std::move(args));
  const auto* reply = static_cast<const redisReply*>(held.get());
  if (!reply) return r;
  if (reply->type == REDIS_REPLY_NIL) {
    r.status = StoreStatus::NotFound;
    return r;
  }
  if (reply->type != REDIS_REPLY_ARRAY || reply->elements < 1 || reply->element[0]->type != REDIS_REPLY_INTEGER)
    return r;
  const long long first = reply->element[0]->integer;
  // The reply holds the start position and then three elements per row, so 31 elements make 10
  // rows. An empty page is the start alone, giving zero rows and Ok.
  const std::size_t rowsFound = (reply->elements - 1) / 3;
  r.value.resize(rowsFound);
  for (std::size_t i = 0; i < rowsFound; ++i) {
    LeaderboardRow& row = r.value[i];
    row.playFabId = textOf(reply->element[1 + 3 * i]).value_or("");
    const std::string score = textOf(reply->element[2 + 3 * i]).value_or("0");
    row.value = static_cast<std::int32_t>(std::floor(std::strtod(score.c_str(), nullptr) / kSeqSpan));
    row.displayName = textOf(reply->element[3 + 3 * i]);
    row.position = static_cast<std::int32_t>(first + static_cast<long long>(i));
  }
  r.status = StoreStatus::Ok;
  return r;
}

StoreResult<std::vector<LeaderboardRow>> RedisLeaderboardStore::leaderboard(std::string_view statistic,
                                                                            std::int32_t start, std::int32_t count) {
  return rows(statistic, start, count, std::nullopt);
}

StoreResult<std::vector<LeaderboardRow>> RedisLeaderboardStore::aroundPlayer(std::string_view statistic,
                                                                             std::string_view playFabId,
                                                                             std::int32_t count) {
  // The start of 0 is ignored, as the script derives it from the player's rank. With count 11,
  // rank 20 gives rows 15 to 25 and rank 3 gives rows 0 to 10. Near the bottom the window is not
  // shifted up, so fewer rows come back.
  return rows(statistic, 0, count, playFabId);
}

StoreStatus RedisLeaderboardStore::setDisplayName(std::string_view playFabId, std::string_view name) {
  Lease c = lease();
  if (!c) return StoreStatus::Failed;
  // The script checks the owner, frees the player's former name and claims the new one in one
  // step, so two players asking for the same name cannot both get it.
  Reply reply =
      c->command({"EVAL", kNameScript, "3", key("name", name), key("player", playFabId), prefix_ + ":names", playFabId,
                  name, prefix_});
  if (!reply || reply->type != REDIS_REPLY_INTEGER) return StoreStatus::Failed;
  if (reply->integer == 1) return StoreStatus::Ok;
  return reply->integer == 0 ? StoreStatus::Conflict : StoreStatus::NotFound;
}

bool RedisLeaderboardStore::healthy() {
  Lease c = lease();
  return c && c->command({"PING"}) != nullptr;
}

}  // namespace klotski
