#pragma once
// What a leaderboard request is for, and the interface of the leaderboard back ends (the
// service's client here; the platform boards later).
#include <cstdint>

namespace klotski {

enum class LeaderboarMode : std::int32_t {
  UPLOAD_SCORE = 0,
  SHOW_BOARD = 1,
};

class ILeaderboardManager {
 public:
  virtual ~ILeaderboardManager() = default;
  virtual void Authenticate(LeaderboarMode type) = 0;
};

}  // namespace klotski
