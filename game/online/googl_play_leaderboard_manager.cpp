/*
 * Holds one manager instance, made on first use, and describes its platform login. LoginRoutine
 * fills a PlatformLogin and hands it to startPlatformLogin; on success the callback opens the
 * login panel if the mode is SHOW_BOARD.
 */
#include "game/online/googl_play_leaderboard_manager.hpp"

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/localization.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/online/platform_login.hpp"
#include "game/ui/ui_controller.hpp"

namespace klotski {
namespace {
// The function-local static is built on the first call, so it does not depend on the
// initialisation order of other source files.
std::unique_ptr<GooglPlayLeaderboardManager>& slot() {
  static std::unique_ptr<GooglPlayLeaderboardManager> instance;
  return instance;
}
}  // namespace

GooglPlayLeaderboardManager& GooglPlayLeaderboardManager::getInstance() {
  if (!slot()) slot() = std::make_unique<GooglPlayLeaderboardManager>();
  return *slot();
}

// References from getInstance dangle after this; the next getInstance makes a new manager.
void GooglPlayLeaderboardManager::Dispose() { slot().reset(); }

void GooglPlayLeaderboardManager::Authenticate(LeaderboarMode /*type*/) {}

void GooglPlayLeaderboardManager::LoginRoutine(LeaderboarMode type) {
  PlatformLogin login;
  login.mode = type;
  login.waitSeconds = WAIT_SECOND;
  // The text comes from the host's scene; without a host, failureText keeps its default.
  if (LeaderboardHost* host = LeaderboardHost::current())
    login.failureText = engine::Localization::of(host->scene()).Get(kOpenTipsKey);
  // Captures nothing and asks getInstance for the manager, so a Dispose during the login leaves no
  // dangling pointer here.
  login.onSuccess = [](LeaderboarMode mode) {
    GooglPlayLeaderboardManager& self = getInstance();
    self.checkAndUploadScore();
    if (mode == LeaderboarMode::SHOW_BOARD) self.ShowAllLeaderboardUI();
  };
  startPlatformLogin(std::move(login));
}

void GooglPlayLeaderboardManager::checkAndUploadScore() {
  // Read and left unused, as the shell does.
  LeaderboardHost* host = LeaderboardHost::current();
  if (host && host->settings) (void)host->settings->getInt("TotalStar_0", 0);
}

void GooglPlayLeaderboardManager::reportScore(std::int64_t, const std::string&) {}

void GooglPlayLeaderboardManager::ShowAllLeaderboardUI() {
  UIController* ui = UIController::instance;
  if (ui && ui->leaderBoardLogin) ui->leaderBoardLogin->Show();
  else engine::log::error("leaderboard: no leaderBoardLogin panel to open");
}

}  // namespace klotski
