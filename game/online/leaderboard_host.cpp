#include "game/online/leaderboard_host.hpp"

#include "game/online/leaderboard_manager.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/online/play_fab_leaderboard_manager.hpp"

namespace klotski {

void LeaderboardHost::awake() { current_ = this; }

void LeaderboardHost::onDestroy() {
  if (current_ != this) return;
  LeaderboardManager::Dispose();
  PlayFabLeaderboardManager::Dispose();
  PlayFabAuthService::Dispose();
  PlayFabAuthServiceForManager::Dispose();
  api.reset();
  current_ = nullptr;
}

}  // namespace klotski
