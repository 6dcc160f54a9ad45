#include "game/online/leader_board_data_source_mgr.hpp"

#include <algorithm>

#include "game/online/play_fab_leaderboard_manager.hpp"

namespace klotski {

void LeaderBoardDataSourceMgr::InsertSourceData(std::int32_t Position, const std::string& DisplayName,
                                                std::int32_t StatValue, const std::string& playFabId) {
  ItemData row{Position, DisplayName, std::to_string(StatValue), playFabId};
  // The service answers consecutive positions from the requested start; a row past the end
  // (a board that changed between two pages) goes last rather than out of bounds.
  const std::size_t at = std::min<std::size_t>(Position < 0 ? 0 : static_cast<std::size_t>(Position), mItemDataList.size());
  mItemDataList.insert(mItemDataList.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
}

const ItemData* LeaderBoardDataSourceMgr::GetItemDataByIndex(std::int32_t index) const {
  if (index < 0 || index >= TotalItemCount()) return nullptr;
  return &mItemDataList[static_cast<std::size_t>(index)];
}

void LeaderBoardDataSourceMgr::RequestLoadMoreDataList(std::int32_t /*loadCount*/,
                                                       std::function<void()> onLoadMoreFinished) {
  mOnLoadMoreFinished = onLoadMoreFinished;
  PlayFabLeaderboardManager::getInstance().RequestLoadMoreDataList(std::move(onLoadMoreFinished));
}

}  // namespace klotski
