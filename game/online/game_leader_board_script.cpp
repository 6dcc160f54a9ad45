/*
 * Passes the board panel's calls on to its foot row and its list, skipping a part that is not set,
 * and hides the panel when a tap on the close control is admitted.
 */
#include "game/online/game_leader_board_script.hpp"

#include "game/online/leader_board_list_item2.hpp"
#include "game/online/leader_board_pull_to_load_more_demo_script.hpp"

namespace klotski {

void GameLeaderBoardScript::SetMyRankData(std::int32_t Position, const std::string& DisplayName, std::int32_t StatValue) {
  if (myrank) myrank->SetRankData(Position, DisplayName, StatValue);
}

void GameLeaderBoardScript::ShowBoardData() {
  if (list) list->ShowBoardData();
}

void GameLeaderBoardScript::OnCloseButtonPressed() {
  if (admitTap(closeButton)) Hide();
}

}  // namespace klotski
