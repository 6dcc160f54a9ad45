/*
 * Drives a login panel through events. Setup hands the service its request options and subscribes
 * to its two events, a button tap starts a silent authentication, and the result arrives later in
 * one of the two handlers. Success either ends at the leaderboard or moves on to the name entry;
 * failure clears the stored identity and may show an alert.
 */
#include "game/online/play_fab_login.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/online/leaderboard_manager.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

void PlayFabLogin::awake() { PlayFabAuthService::Instance().SetRememberMe(true); }

void PlayFabLogin::start() {
  success_ = PlayFabAuthService::OnLoginSuccess.subscribe([this](const LoginResult& r) { OnLoginSuccess(r); });
  error_ = PlayFabAuthService::OnPlayFabError.subscribe([this](const PlayFabError& e) { OnLoginError(e); });
  // Must precede the assignment below: OnLoginSuccess takes the user name and display name from
  // the account info this asks for.
  InfoRequestParams.GetUserAccountInfo = true;
  PlayFabAuthService::Instance().InfoRequestParams = InfoRequestParams;
}

// Each enable starts again at the login part, undoing the switch to name entry that OnLoginSuccess
// may have made earlier.
void PlayFabLogin::onEnable() {
  if (loginPanel) loginPanel->setActive(true);
  if (inputDisplayNamePanel) inputDisplayNamePanel->setActive(false);
  if (confirmDisplayNamePanel) confirmDisplayNamePanel->setActive(false);
}

void PlayFabLogin::OnOkButtonPressed() {
  if (!admitButtonTap(scene(), okButton)) return;
  // Only starts the login; the loading tip shown next is taken down by whichever result handler
  // runs.
  PlayFabAuthService::Instance().Authenticate(Authtypes::Silent);
  if (UIController::instance) UIController::instance->ShowLoadingTip();
}

void PlayFabLogin::OnCloseButtonPressed() {
  if (!admitButtonTap(scene(), closeButton)) return;
  if (closePanel) closePanel();
}

void PlayFabLogin::OnLoginSuccess(const LoginResult& result) {
  if (UIController::instance) UIController::instance->HideLoadingTip();
  // The conditional yields a temporary optional, which the const reference keeps alive to the end
  // of the function. A result without payload gives an empty one.
  const auto& account = result.InfoResultPayload ? result.InfoResultPayload->AccountInfo : std::nullopt;
  const std::string userName = account && account->Username ? *account->Username : result.PlayFabId;
  engine::log::debug("Logged In as: " + result.PlayFabId);
  engine::log::debug("Logged In UserName: " + userName);
  PlayFabAuthService& auth = PlayFabAuthService::Instance();
  auth.playFabId = result.PlayFabId;
  const std::string name = account && account->TitleInfo && account->TitleInfo->DisplayName
                               ? *account->TitleInfo->DisplayName
                               : std::string();
  // An account without a display name stays logged in with its id stored, but the panel remains
  // open for name entry and no board is requested.
  if (name.empty()) {
    if (loginPanel) loginPanel->setActive(false);
    if (inputDisplayNamePanel) inputDisplayNamePanel->setActive(true);
    return;
  }
  auth.tempDisplayNameId = name;
  auth.SetRememberMeDisplayNameId(name);
  if (closePanel) closePanel();
  LeaderboardManager::getInstance().Authenticate(LeaderboarMode::SHOW_BOARD);
}

void PlayFabLogin::OnLoginError(const PlayFabError& error) {
  PlayFabAuthService& auth = PlayFabAuthService::Instance();
  auth.tempDisplayNameId.clear();
  auth.playFabId.clear();
  if (UIController::instance) UIController::instance->HideLoadingTip();
  // An unknown account ends quietly: the ids are cleared and the tip hidden by now, and neither
  // log nor alert follows.
  if (error.Error == PlayFabErrorCode::AccountNotFound) return;
  const std::string code = errorCodeName(error.Error);
  engine::log::error("leaderboard login failed: " + code + " " + error.GenerateErrorReport());
  if (UIController::instance) UIController::instance->ShowAlertTip(kLoginFailedText + error.GenerateErrorReport() + " " + code);
}

}  // namespace klotski
