/*
 * Publishes the scene's host through current() and, when that host is destroyed, disposes the
 * leaderboard instances before it releases the API.
 */
#include "game/online/leaderboard_host.hpp"

#include "game/online/googl_play_leaderboard_manager.hpp"
#include "game/online/ios_leaderboard_manager.hpp"
#include "game/online/leaderboard_manager.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/online/play_fab_leaderboard_manager.hpp"

namespace klotski {

void LeaderboardHost::awake() { current_ = this; }

void LeaderboardHost::onDestroy() {
  *alive_ = false;
  // A host that has been replaced must not dispose the instances its successor is using.
  if (current_ != this) return;
  LeaderboardManager::Dispose();
  PlayFabLeaderboardManager::Dispose();
  PlayFabAuthService::Dispose();
  PlayFabAuthServiceForManager::Dispose();
  iOSLeaderboardManager::Dispose();
  GooglPlayLeaderboardManager::Dispose();
  api.reset();
  current_ = nullptr;
}

}  // namespace klotski
