#pragma once
// The facade the game calls: showing the board needs the network (otherwise a toast says so);
// an upload is always passed on (without a network it fails in the client and is logged).
//
//   LeaderboardManager::getInstance().Authenticate(LeaderboarMode::UPLOAD_SCORE);   // after a win
#include "game/online/leaderboar_mode.hpp"

namespace klotski {

class LeaderboardManager {
 public:
  static constexpr const char* kNeedNetworkText = "排行榜需要连接网络";
  static constexpr float kToastSeconds = 1.5f;

  static LeaderboardManager& getInstance();
  static void Dispose();

  // Always the service's client; the platform boards are never chosen.
  ILeaderboardManager* targetLeaderBoardManager = nullptr;

  void Authenticate(LeaderboarMode type);

  LeaderboardManager();
};

}  // namespace klotski
