#pragma once
// The board on the other phone platform's game services: a shell. Authenticate does nothing;
// showing the board opens the leaderboard's login panel; its score steps do nothing. Its login
// routine (LoginRoutine) waits as the other platform's does, without a timeout toast, and toasts
// the language table's "gameCenterOpenTips" on failure, but nothing starts it. The leaderboard
// facade never chooses this manager.
//
//   GooglPlayLeaderboardManager::getInstance().Authenticate(LeaderboarMode::SHOW_BOARD);  // nothing
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "game/online/leaderboar_mode.hpp"

namespace klotski {

class GooglPlayLeaderboardManager : public ILeaderboardManager {
 public:
  static constexpr const char* kOpenTipsKey = "gameCenterOpenTips";

  static GooglPlayLeaderboardManager& getInstance();
  static void Dispose();

  static constexpr float WAIT_SECOND = 10.0f;
  const std::string StarNumID = "starnum";
  bool isAutheticateFail = false;            // not consulted
  engine::Component* initSetting = nullptr;  // not consulted

  // Does nothing.
  void Authenticate(LeaderboarMode type) override;
  // The login routine Authenticate would start; not started by anything in the game.
  void LoginRoutine(LeaderboarMode type);
  // Opens the UI controller's leaderBoardLogin panel.
  void ShowAllLeaderboardUI();

 private:
  void checkAndUploadScore();
  void reportScore(std::int64_t score, const std::string& leaderboardID);
};

}  // namespace klotski
