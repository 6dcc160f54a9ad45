/*
 * Routes leaderboard requests to the service's client through one instance, created on first use
 * and again after Dispose.
 */
#include "game/online/leaderboard_manager.hpp"

#include <memory>

#include "engine/kit/toast.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/online/play_fab_leaderboard_manager.hpp"

namespace klotski {
namespace {
std::unique_ptr<LeaderboardManager>& slot() {
  static std::unique_ptr<LeaderboardManager> instance;
  return instance;
}
}  // namespace

// The client's address is kept, so this instance must be disposed along with the client, as
// LeaderboardHost::onDestroy does.
LeaderboardManager::LeaderboardManager() : targetLeaderBoardManager(&PlayFabLeaderboardManager::getInstance()) {}

LeaderboardManager& LeaderboardManager::getInstance() {
  if (!slot()) slot() = std::make_unique<LeaderboardManager>();
  return *slot();
}

void LeaderboardManager::Dispose() { slot().reset(); }

void LeaderboardManager::Authenticate(LeaderboarMode type) {
  LeaderboardHost* host = LeaderboardHost::current();
  // Without a host the game counts as offline: showing the board toasts, while an upload is still
  // passed on.
  const bool online = host && host->online();
  if (type == LeaderboarMode::UPLOAD_SCORE || online) {
    if (targetLeaderBoardManager) targetLeaderBoardManager->Authenticate(type);
    return;
  }
  if (engine::Toast* toast = engine::Toast::Instance()) toast->Show(kNeedNetworkText, kToastSeconds);
}

}  // namespace klotski
