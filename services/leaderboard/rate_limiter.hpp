#pragma once
// Token buckets by key (a player id, an address): each key may make `perSecond` requests a
// second on average and `burst` at once. Thread-safe; idle keys are forgotten.
//
//   RateLimiter limiter({.perSecond = 10, .burst = 30});
//   if (std::uint32_t wait = limiter.admit(address, nowMs)) refuse(wait);   // seconds to wait
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace klotski {

struct RateLimit {
  double perSecond = 0;  // 0: no limit
  double burst = 0;      // the bucket's size (at least 1 when limited)
};

class RateLimiter {
 public:
  explicit RateLimiter(RateLimit limit) : limit_(limit) {}
  // 0 when the request may go ahead (it takes a token); otherwise the whole seconds until the
  // key has a token again (at least 1).
  std::uint32_t admit(std::string_view key, std::int64_t nowMs);
  bool enabled() const { return limit_.perSecond > 0; }

 private:
  struct Bucket {
    double tokens = 0;
    std::int64_t lastMs = 0;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    std::int64_t lastSweepMs = 0;
  };
  RateLimit limit_;
  std::array<Shard, 32> shards_;
};

}  // namespace klotski
