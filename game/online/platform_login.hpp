#pragma once
// The login routine both platform boards share: sign the local player in on the platform, wait
// for the answer up to a time limit (optionally saying so when the wait runs out while the board
// was asked for), and act on the answer whenever it comes, even after the wait.
//
//   PlatformLogin login;  login.mode = LeaderboarMode::SHOW_BOARD;  login.timeoutText = "排行榜登录超时";
//   login.onSuccess = [](LeaderboarMode m) { ... };  login.failureText = "排行榜登录失败";
//   startPlatformLogin(std::move(login));
//
// The routine runs on the leaderboard host's routine host (the start-up component's object).
#include <functional>
#include <string>

#include "game/online/leaderboar_mode.hpp"

namespace klotski {

struct PlatformLogin {
  LeaderboarMode mode = LeaderboarMode::UPLOAD_SCORE;
  float waitSeconds = 10.0f;
  std::string timeoutText;  // empty: no toast when the wait runs out
  std::string failureText;  // toast on a failed sign-in
  std::function<void(LeaderboarMode)> onSuccess;
};

void startPlatformLogin(PlatformLogin login);

}  // namespace klotski
