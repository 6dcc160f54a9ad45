#pragma once
// The leaderboard's part of the scene: the host of the leaderboard client (settings, the
// service's client API on the game's HTTP client, the network check, the star total, the device
// id), the board's row store, the login panel, and the win hook that uploads the stars.
//
//   klotski::LeaderboardScene& lb = klotski::buildLeaderboardScene(game);   // from buildGameScene
//   klotski::tapControl(*lb.loginOk);                                      // as a player's tap
#include <string>

#include "engine/widgets/button.hpp"

namespace klotski {

struct GameScene;
class LeaderboardHost;
class LeaderBoardDataSourceMgr;
class PlayFabLogin;
class UiPanel;

struct LeaderboardScene {
  LeaderboardHost* host = nullptr;
  LeaderBoardDataSourceMgr* rows = nullptr;
  UiPanel* loginPanel = nullptr;  // the UI controller's leaderBoardLogin
  PlayFabLogin* login = nullptr;
  engine::Button* loginOk = nullptr;
  engine::Button* loginClose = nullptr;
};

// Reads the endpoint and title from the game's options, else assets/config/leaderboard.json and
// the environment.
LeaderboardScene& buildLeaderboardScene(GameScene& game);

}  // namespace klotski
