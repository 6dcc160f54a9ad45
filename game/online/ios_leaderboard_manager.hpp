#pragma once
// The board on the platform's own game services of one phone platform: signs the player in
// there, reports the star total to the leaderboard "klotskistarnum" and opens the platform's
// leaderboard screen. The leaderboard facade never chooses it; it stands ready behind the same
// interface as the service's client.
//
//   iOSLeaderboardManager::getInstance().Authenticate(LeaderboarMode::SHOW_BOARD);
//
// A sign-in not answered within WAIT_SECOND seconds while the board was asked for is toasted
// "排行榜登录超时"; a later answer is still acted on. A failed sign-in toasts "排行榜登录失败".
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "game/online/leaderboar_mode.hpp"

namespace klotski {

class iOSLeaderboardManager : public ILeaderboardManager {
 public:
  static constexpr const char* kTimeoutText = "排行榜登录超时";
  static constexpr const char* kFailedText = "排行榜登录失败";

  static iOSLeaderboardManager& getInstance();
  static void Dispose();

  static constexpr float WAIT_SECOND = 10.0f;
  const std::string StarNumID = "klotskistarnum";
  bool isAutheticateFail = false;            // not consulted
  engine::Component* initSetting = nullptr;  // not consulted: routines run on the leaderboard host's routine host

  void Authenticate(LeaderboarMode type) override;

 private:
  void checkAndUploadScore();
  void reportScore(std::int64_t score, const std::string& leaderboardID);
  void ShowAllLeaderboardUI();
};

}  // namespace klotski
