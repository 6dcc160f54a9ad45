#pragma once
// The board panel (the UI controller's gameLeaderBoard): the list of rows with its pull for more,
// the player's own rank at the foot, and the close control.
//
//   auto& board = root.addComponent<klotski::GameLeaderBoardScript>();   // parts set in the scene
//   board.myrank = &ownRow;  board.list = &pull;  board.closeButton = &close;
//   board.SetMyRankData(41, "关羽云长", 17);                            // the foot row: rank 42
#include <cstdint>
#include <string>

#include "game/ui/ui_panel.hpp"

namespace klotski {

class LeaderBoardListItem2;
class LeaderBoardPullToLoadMoreDemoScript;

class GameLeaderBoardScript : public UiPanel {
 public:
  static constexpr const char* kScreenName = "GameLeaderBoard";
  GameLeaderBoardScript() { screenName = kScreenName; }

  // Values set in the scene.
  LeaderBoardListItem2* myrank = nullptr;
  LeaderBoardPullToLoadMoreDemoScript* list = nullptr;
  engine::GameObject* closeButton = nullptr;

  void SetMyRankData(std::int32_t Position, const std::string& DisplayName, std::int32_t StatValue);
  void ShowBoardData();
  void OnCloseButtonPressed();
};

}  // namespace klotski
