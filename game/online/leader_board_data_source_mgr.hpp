#pragma once
// The board's rows as the service returned them, index = rank position. The board panel's list
// reads them; the leaderboard client clears and fills them.
//
//   LeaderBoardDataSourceMgr::Get()->InsertSourceData(0, "关羽云长", 42, "8C1F...");
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace klotski {

struct ItemData {
  std::int32_t mId = 0;  // the row's 0-based rank position
  std::string mName;     // display name
  std::string mDesc;     // the score as decimal text
  std::string playFabId;
  // Not filled for the board (the list kit's sample rows carry them).
  std::int32_t mFileSize = 0;
  std::string mIcon;
  std::int32_t mStarCount = 0;
  bool mChecked = false;
  bool mIsExpand = false;
};

class LeaderBoardDataSourceMgr : public engine::Component {
 public:
  static LeaderBoardDataSourceMgr* Get() { return instance_; }

  std::vector<ItemData> mItemDataList;
  std::function<void()> mOnLoadMoreFinished;
  // Not consulted by the board (its pages are 11 rows); the list kit's sample values.
  std::int32_t mLoadMoreCount = 20;
  std::int32_t mTotalDataCount = 10000;
  // The list kit's timed refresh of its sample flow; the board never starts it.
  std::function<void()> mOnRefreshFinished;
  float mDataRefreshLeftTime = 0;
  bool mIsWaittingRefreshData = false;
  float mDataLoadLeftTime = 0;
  bool mIsWaitLoadingMoreData = false;

  void ClearItem() { mItemDataList.clear(); }
  // Inserts the row at index Position (at the end when Position is past it).
  void InsertSourceData(std::int32_t Position, const std::string& DisplayName, std::int32_t StatValue,
                        const std::string& playFabId);
  std::int32_t TotalItemCount() const { return static_cast<std::int32_t>(mItemDataList.size()); }
  const ItemData* GetItemDataByIndex(std::int32_t index) const;
  // The first row with that rank position, or null.
  const ItemData* GetItemDataById(std::int32_t id) const;
  // Asks the leaderboard client for the next page (the count is not used: pages are 11 rows).
  // onLoadMoreFailed: called instead when the page request fails.
  void RequestLoadMoreDataList(std::int32_t loadCount, std::function<void()> onLoadMoreFinished,
                               std::function<void()> onLoadMoreFailed = nullptr);

  // List utilities of the kit, not used by the board. Indexes out of range do nothing.
  void InsertData(std::int32_t index, ItemData data);
  void RemoveData(std::int32_t index);
  void ExchangeData(std::int32_t index1, std::int32_t index2);
  // Keeps the first n rows, or adds empty rows (numbered by position) up to n.
  void SetDataTotalCount(std::int32_t count);
  void CheckAllItem();
  void UnCheckAllItem();
  // Removes the checked rows; true when any was removed.
  bool DeleteAllCheckedItem();

  void awake() override { instance_ = this; }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline LeaderBoardDataSourceMgr* instance_ = nullptr;
};

}  // namespace klotski
