#pragma once
// The leaderboard's part of the scene: the host of the leaderboard client (settings, the
// service's client API on the game's HTTP client, the network check, the star total, the device
// id), the board's row store, the login panel with the name entry and its confirmation, the
// board panel with its list and own-rank row, the platform game services' stand-in for the
// platform boards, the win hook that uploads the stars, and the controls that open the board
// (the main screen's and the play screen's).
//
//   klotski::LeaderboardScene& lb = klotski::buildLeaderboardScene(game);   // from buildGameScene
//   klotski::connectLeaderboardControls(game);                             // once the screens exist
//   klotski::tapControl(*lb.loginOk);                                      // as a player's tap
#include <string>

#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"

namespace engine {
class RecyclingList;
}

namespace klotski {

struct GameScene;
class LeaderboardHost;
class LeaderBoardDataSourceMgr;
class PlayFabLogin;
class UiPanel;
class InputDisplayName;
class ConfirmDisplayName;
class GameLeaderBoardScript;
class LeaderBoardPullToLoadMoreDemoScript;
class LeaderBoardListItem2;
class LocalGameServices;

struct LeaderboardScene {
  LeaderboardHost* host = nullptr;
  LeaderBoardDataSourceMgr* rows = nullptr;
  UiPanel* loginPanel = nullptr;  // the UI controller's leaderBoardLogin
  PlayFabLogin* login = nullptr;
  engine::Button* loginOk = nullptr;
  engine::Button* loginClose = nullptr;
  // The name entry and its confirmation (parts of the login panel).
  InputDisplayName* nameEntry = nullptr;
  engine::InputField* nameField = nullptr;
  engine::Button* nameOk = nullptr;
  ConfirmDisplayName* confirm = nullptr;
  engine::InputField* confirmField = nullptr;
  engine::Button* confirmOk = nullptr;
  engine::Button* confirmBack = nullptr;
  // The board panel (the UI controller's gameLeaderBoard).
  GameLeaderBoardScript* board = nullptr;
  LeaderBoardPullToLoadMoreDemoScript* pull = nullptr;
  engine::RecyclingList* list = nullptr;
  LeaderBoardListItem2* myRank = nullptr;
  engine::Button* boardClose = nullptr;
  // The platform game services of this machine (for the platform boards, which nothing chooses).
  LocalGameServices* gameServices = nullptr;
  // The play screen's control that opens the board.
  engine::Button* rankButton = nullptr;
};

// Reads the endpoint and title from the game's options, else assets/config/leaderboard.json and
// the environment.
LeaderboardScene& buildLeaderboardScene(GameScene& game);
// The main screen's leaderboard control and the play screen's rank control open the board.
void connectLeaderboardControls(GameScene& game);

// The board panel (in leaderboard_board.cpp).
void buildLeaderboardBoard(LeaderboardScene& lb, GameScene& game);

}  // namespace klotski
