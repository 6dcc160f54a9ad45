/*
 * Sends the confirmed name to the leaderboard service and acts on the answer. An OK tap trims the
 * field's text and passes it to SubmitNameButton, which checks its form and starts one request.
 * The answer arrives in onSuccess or onError; both call finish first, which ends the request state
 * and closes the panels, and success then stores the name and opens the board.
 */
#include "game/online/confirm_display_name.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/toast.hpp"
#include "game/online/input_display_name.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/online/leaderboard_manager.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

// Keeps a field that is already set. The callers run it before using the field, so setInputName
// does not depend on awake having come first.
void ConfirmDisplayName::findField() {
  if (!nameInputField) nameInputField = engine::InputField::firstIn(gameObject());
}

void ConfirmDisplayName::awake() { findField(); }

// The request callbacks test this flag, so an answer that comes after destruction leaves the
// component alone.
void ConfirmDisplayName::onDestroy() { *alive_ = false; }

void ConfirmDisplayName::setInputName(const std::string& name) {
  findField();
  if (nameInputField) nameInputField->setText(name);
}

void ConfirmDisplayName::ConfirmtDisplayNameOK() {
  if (!admitButtonTap(scene(), okButton)) return;
  findField();
  // A missing field counts as an empty name and gets the same toast.
  const std::string name = engine::utf8::trim(nameInputField ? nameInputField->text() : std::string());
  if (name.empty()) {
    if (engine::Toast* t = engine::Toast::Instance()) t->Show(InputDisplayName::kEnterNameText, InputDisplayName::kToastSeconds);
    return;
  }
  SubmitNameButton(name);
}

void ConfirmDisplayName::ConfirmtDisplayNameClose() {
  if (!admitButtonTap(scene(), closeButton)) return;
  gameObject().setActive(false);
  if (inputDisplayName) inputDisplayName->gameObject().setActive(true);
}

void ConfirmDisplayName::SubmitNameButton(const std::string& nameInput) {
  if (submitting_) return;
  // Never send what the service would refuse for its form (it shows on every player's board).
  if (leaderboard_api::checkDisplayName(nameInput) != leaderboard_api::DisplayNameCheck::Ok) {
    if (engine::Toast* t = engine::Toast::Instance())
      t->Show(engine::Localization::of(scene()).Get(badNameTag), InputDisplayName::kToastSeconds);
    return;
  }
  LeaderboardHost* host = LeaderboardHost::current();
  PlayFabClientAPI* api = host ? host->api.get() : nullptr;
  if (!api) {
    PlayFabError e;
    e.ErrorMessage = "the leaderboard is not set up";
    // Takes the same path as a refusal by the service, so the login panel closes here too.
    return onError(e);
  }
  // Set before the call: if the answer came during the call itself, finish would clear the flag,
  // and setting it afterwards would block later submissions.
  submitting_ = true;
  if (UIController::instance) UIController::instance->ShowLoadingTip();
  // The callbacks hold only a weak pointer, so a pending request does not keep the flag alive.
  // They touch this only after the lock succeeds and the flag is still true.
  std::weak_ptr<bool> alive = alive_;
  api->UpdateUserTitleDisplayName(
      UpdateUserTitleDisplayNameRequest{nameInput},
      [this, alive](const UpdateUserTitleDisplayNameResult& r, const std::any&) {
        if (auto a = alive.lock(); a && *a) onSuccess(r.DisplayName);
      },
      [this, alive](const PlayFabError& e) {
        if (auto a = alive.lock(); a && *a) onError(e);
      });
}

void ConfirmDisplayName::finish() {
  submitting_ = false;
  if (UIController* ui = UIController::instance) {
    ui->HideLoadingTip();
    if (ui->leaderBoardLogin) ui->leaderBoardLogin->Hide();
  }
  gameObject().setActive(false);
}

void ConfirmDisplayName::onSuccess(const std::string& displayName) {
  finish();
  engine::log::debug("Update display name!" + displayName);
  PlayFabAuthService& auth = PlayFabAuthService::Instance();
  // The name kept is the one the service returned, not the text that was sent. It is stored before
  // Authenticate starts the way to the board.
  auth.tempDisplayNameId = displayName;
  auth.SetRememberMeDisplayNameId(displayName);
  auth.firstDisplay = true;
  LeaderboardManager::getInstance().Authenticate(LeaderboarMode::SHOW_BOARD);
}

void ConfirmDisplayName::onError(const PlayFabError& error) {
  finish();
  // This code ends quietly: the panels are closed by now, but nothing is logged and no alert
  // appears.
  if (error.Error == PlayFabErrorCode::AccountNotFound) return;
  const std::string code = errorCodeName(error.Error);
  engine::log::error("display name refused: " + code + " " + error.GenerateErrorReport());
  if (UIController::instance) UIController::instance->ShowAlertTip(kCreateFailedText + code);
}

}  // namespace klotski
