/*
 * Keeps the loaded ranking rows in one vector and passes requests for further pages on to
 * PlayFabLeaderboardManager. Rows enter mostly by rank position and are looked up by index or by
 * mId. The lookups return pointers into the vector itself, so a row pointer must not be kept
 * across an insertion, a removal or a clear.
 */
#include "game/online/leader_board_data_source_mgr.hpp"

#include <algorithm>

#include "game/online/play_fab_leaderboard_manager.hpp"

namespace klotski {

void LeaderBoardDataSourceMgr::InsertSourceData(std::int32_t Position, const std::string& DisplayName,
                                                std::int32_t StatValue, const std::string& playFabId) {
  ItemData row;
  // mId keeps the position as given even when the index below is clamped: with 11 rows, position
  // 30 is stored at index 11 with mId 30, and a negative position goes to index 0.
  row.mId = Position;
  row.mName = DisplayName;
  row.mDesc = std::to_string(StatValue);
  row.playFabId = playFabId;
  // The service answers consecutive positions from the requested start; a row past the end
  // (a board that changed between two pages) goes last rather than out of bounds.
  const std::size_t at = std::min<std::size_t>(Position < 0 ? 0 : static_cast<std::size_t>(Position), mItemDataList.size());
  mItemDataList.insert(mItemDataList.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
}

const ItemData* LeaderBoardDataSourceMgr::GetItemDataByIndex(std::int32_t index) const {
  if (index < 0 || index >= TotalItemCount()) return nullptr;
  return &mItemDataList[static_cast<std::size_t>(index)];
}

const ItemData* LeaderBoardDataSourceMgr::GetItemDataById(std::int32_t id) const {
  for (const ItemData& row : mItemDataList)
    if (row.mId == id) return &row;
  return nullptr;
}

void LeaderBoardDataSourceMgr::InsertData(std::int32_t index, ItemData data) {
  // An index equal to the row count is accepted here, unlike in RemoveData, because it appends.
  if (index < 0 || index > TotalItemCount()) return;
  mItemDataList.insert(mItemDataList.begin() + index, std::move(data));
}

void LeaderBoardDataSourceMgr::RemoveData(std::int32_t index) {
  if (index < 0 || index >= TotalItemCount()) return;
  mItemDataList.erase(mItemDataList.begin() + index);
}

void LeaderBoardDataSourceMgr::ExchangeData(std::int32_t index1, std::int32_t index2) {
  if (index1 < 0 || index2 < 0 || index1 >= TotalItemCount() || index2 >= TotalItemCount()) return;
  std::swap(mItemDataList[std::size_t(index1)], mItemDataList[std::size_t(index2)]);
}

void LeaderBoardDataSourceMgr::SetDataTotalCount(std::int32_t count) {
  count = std::max(0, count);
  mTotalDataCount = count;
  while (TotalItemCount() > count) mItemDataList.pop_back();
  while (TotalItemCount() < count) {
    ItemData row;
    // Read before the push, so the id equals the new row's index: growing from 3 rows to 5 adds
    // ids 3 and 4.
    row.mId = TotalItemCount();
    mItemDataList.push_back(std::move(row));
  }
}

void LeaderBoardDataSourceMgr::CheckAllItem() {
  for (ItemData& row : mItemDataList) row.mChecked = true;
}

void LeaderBoardDataSourceMgr::UnCheckAllItem() {
  for (ItemData& row : mItemDataList) row.mChecked = false;
}

bool LeaderBoardDataSourceMgr::DeleteAllCheckedItem() {
  return std::erase_if(mItemDataList, [](const ItemData& row) { return row.mChecked; }) > 0;
}

void LeaderBoardDataSourceMgr::RequestLoadMoreDataList(std::int32_t /*loadCount*/,
                                                       std::function<void()> onLoadMoreFinished,
                                                       std::function<void()> onLoadMoreFailed) {
  // Copied here because the same callback is moved into the client below. The failure callback is
  // set on the client before the request starts, so it is already in place if the request fails
  // during the call.
  mOnLoadMoreFinished = onLoadMoreFinished;
  PlayFabLeaderboardManager& client = PlayFabLeaderboardManager::getInstance();
  client.mOnLoadMoreFailed = std::move(onLoadMoreFailed);
  client.RequestLoadMoreDataList(std::move(onLoadMoreFinished));
}

}  // namespace klotski
