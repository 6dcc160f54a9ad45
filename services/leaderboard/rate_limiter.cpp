#include "services/leaderboard/rate_limiter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace klotski {

std::uint32_t RateLimiter::admit(std::string_view key, std::int64_t nowMs) {
  if (limit_.perSecond <= 0) return 0;
  const double burst = std::max(1.0, limit_.burst);
  Shard& shard = shards_[std::hash<std::string_view>{}(key) % shards_.size()];
  std::lock_guard lock(shard.mutex);
  // Buckets that have filled up again are the same as absent ones; dropping them keeps the
  // table to the keys seen lately.
  const double refillMs = burst / limit_.perSecond * 1000.0;
  if (nowMs - shard.lastSweepMs > static_cast<std::int64_t>(refillMs) + 1000 && shard.buckets.size() > 1024) {
    std::erase_if(shard.buckets, [&](const auto& kv) { return double(nowMs - kv.second.lastMs) >= refillMs; });
    shard.lastSweepMs = nowMs;
  }
  auto [it, fresh] = shard.buckets.try_emplace(std::string(key));
  Bucket& b = it->second;
  if (fresh) {
    b.tokens = burst;
  } else if (nowMs > b.lastMs) {
    b.tokens = std::min(burst, b.tokens + double(nowMs - b.lastMs) / 1000.0 * limit_.perSecond);
  }
  b.lastMs = std::max(b.lastMs, nowMs);
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return 0;
  }
  return static_cast<std::uint32_t>(std::max(1.0, std::ceil((1.0 - b.tokens) / limit_.perSecond)));
}

}  // namespace klotski
