/*
 * Draws random player ids and turns a store specification into an opened engine. The factory picks
 * the engine by the text before the path or host, rejects malformed text before constructing
 * anything, then asks the new store's ok() whether opening worked. On failure the store is dropped
 * and its reason is copied into error; on success error is left as it was.
 */
#include "services/leaderboard/leaderboard_store.hpp"

#include <openssl/rand.h>

#include <charconv>

#include "services/leaderboard/redis_leaderboard_store.hpp"
#include "services/leaderboard/sqlite_leaderboard_store.hpp"

namespace klotski {

std::string newPlayFabId() {
  unsigned char b[8];
  // An empty id signals that no random bytes were available, so callers must test for it before
  // storing anything under the id.
  if (RAND_bytes(b, sizeof b) != 1) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string id;
  for (unsigned char c : b) {
    id.push_back(kHex[c >> 4]);
    id.push_back(kHex[c & 15]);
  }
  return id;
}

std::unique_ptr<LeaderboardStore> openLeaderboardStore(std::string_view spec, std::int32_t maxValue,
                                                       std::string& error) {
  if (spec.starts_with("sqlite:")) {
    const std::string_view path = spec.substr(7);
    if (path.empty()) {
      error = "sqlite: needs a file path (sqlite:PATH)";
      return nullptr;
    }
    auto store = std::make_unique<SqliteLeaderboardStore>(std::string(path));
    if (!store->ok()) {
      error = store->openError();
      return nullptr;
    }
    return store;
  }
  if (spec.starts_with("redis://")) {
    std::string_view rest = spec.substr(8);
    std::string prefix = "klotski:lb";
    // The prefix is cut off first so that the port search sees host and port alone:
    // "cache:6380/lb" gives prefix "lb" and "cache:6380". A bare trailing slash keeps the default
    // prefix.
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
      if (slash + 1 < rest.size()) prefix = std::string(rest.substr(slash + 1));
      rest = rest.substr(0, slash);
    }
    const auto colon = rest.rfind(':');
    int port = 6379;
    std::string host(rest.substr(0, colon));
    if (colon != std::string_view::npos) {
      const std::string_view p = rest.substr(colon + 1);
      // The end check rejects trailing text, so "63x" fails instead of becoming port 63.
      const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
      if (ec != std::errc() || end != p.data() + p.size() || port <= 0 || port > 65535) {
        error = "redis: bad port in " + std::string(spec);
        return nullptr;
      }
    }
    if (host.empty()) {
      error = "redis: needs a host (redis://HOST:PORT)";
      return nullptr;
    }
    if (maxValue > RedisLeaderboardStore::kMaxValue) {
      error = "redis: values up to " + std::to_string(RedisLeaderboardStore::kMaxValue) + " only";
      return nullptr;
    }
    auto store = std::make_unique<RedisLeaderboardStore>(host, port, prefix);
    if (!store->ok()) {
      error = store->openError();
      return nullptr;
    }
    return store;
  }
  error = "unknown store '" + std::string(spec) + "' (sqlite:PATH or redis://HOST:PORT)";
  return nullptr;
}

}  // namespace klotski
