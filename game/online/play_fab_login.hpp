#pragma once
// The login panel's controller (a part of the UI controller's leaderBoardLogin panel): the
// player confirms, the device logs in silently, and a display name found on the account is
// remembered and the board shown; without one the name entry comes next.
//
//   login.loginPanel = &loginPart;  login.inputDisplayNamePanel = &namePart;  (set in the scene)
//   okButton.onClick.add([&] { login.OnOkButtonPressed(); });
#include <string>

#include "engine/core/component.hpp"
#include "game/ads/ad_event.hpp"
#include "game/protocol/leaderboard_api.hpp"

namespace klotski {

struct PlayFabError;

class PlayFabLogin : public engine::Component {
 public:
  static constexpr const char* kLoginFailedText = "排行榜登陆失败：";

  // The panel's three parts and what the login asks for (values set in the scene; the account
  // info is always asked for).
  engine::GameObject* loginPanel = nullptr;
  engine::GameObject* inputDisplayNamePanel = nullptr;
  engine::GameObject* confirmDisplayNamePanel = nullptr;
  GetPlayerCombinedInfoRequestParams InfoRequestParams;
  // The buttons, for the press feedback.
  engine::GameObject* okButton = nullptr;
  engine::GameObject* closeButton = nullptr;
  // Closes the whole panel (the scene connects the panel's hide).
  std::function<void()> closePanel;

  void OnOkButtonPressed();
  void OnCloseButtonPressed();

  void awake() override;
  void start() override;
  void onEnable() override;

 private:
  void OnLoginSuccess(const LoginResult& result);
  void OnLoginError(const PlayFabError& error);
  AdSubscription success_, error_;
};

}  // namespace klotski
