/*
 * Signs in to the phone platform's game service, then reports the star total and, for SHOW_BOARD,
 * opens the platform's own board. Authenticate only describes the login and starts it; the rest
 * happens in the success callback. The platform is looked up through the current host at each use,
 * so a missing host or platform leaves out the step.
 */
#include "game/online/ios_leaderboard_manager.hpp"

#include <memory>

#include "engine/core/log.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/online/platform_login.hpp"
#include "game/protocol/social_platform.hpp"

namespace klotski {
namespace {
std::unique_ptr<iOSLeaderboardManager>& slot() {
  static std::unique_ptr<iOSLeaderboardManager> instance;
  return instance;
}
SocialPlatform* platform() {
  LeaderboardHost* host = LeaderboardHost::current();
  return host ? host->social : nullptr;
}
}  // namespace

iOSLeaderboardManager& iOSLeaderboardManager::getInstance() {
  if (!slot()) slot() = std::make_unique<iOSLeaderboardManager>();
  return *slot();
}

// References from getInstance are invalid after this; a login answered later makes a fresh manager
// through getInstance.
void iOSLeaderboardManager::Dispose() { slot().reset(); }

void iOSLeaderboardManager::Authenticate(LeaderboarMode type) {
  PlatformLogin login;
  login.mode = type;
  login.waitSeconds = WAIT_SECOND;
  login.timeoutText = kTimeoutText;
  login.failureText = kFailedText;
  // The manager is a single instance for the run; the answer finds it through getInstance.
  login.onSuccess = [](LeaderboarMode mode) {
    iOSLeaderboardManager& self = getInstance();
    // The report is started before the board opens, but its answer is not waited for.
    self.checkAndUploadScore();
    if (mode == LeaderboarMode::SHOW_BOARD) self.ShowAllLeaderboardUI();
  };
  startPlatformLogin(std::move(login));
}

void iOSLeaderboardManager::checkAndUploadScore() {
  LeaderboardHost* host = LeaderboardHost::current();
  // Without a host or a totalStars callback the total counts as 0, and that 0 is still passed to
  // reportScore.
  const std::int32_t stars = host && host->totalStars ? host->totalStars() : 0;
  reportScore(stars, StarNumID);
}

void iOSLeaderboardManager::reportScore(std::int64_t score, const std::string& leaderboardID) {
  SocialPlatform* p = platform();
  if (!p) {
    engine::log::debug("Failed to report score");
    return;
  }
  // The callback captures nothing, so it can run after the manager is disposed of.
  p->reportScore(score, leaderboardID,
                 [](bool ok) { engine::log::debug(ok ? "Reported score successfully" : "Failed to report score"); });
}

void iOSLeaderboardManager::ShowAllLeaderboardUI() {
  if (SocialPlatform* p = platform()) p->showLeaderboardUI();
}

}  // namespace klotski
