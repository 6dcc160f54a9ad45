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
};

class LeaderBoardDataSourceMgr : public engine::Component {
 public:
  static LeaderBoardDataSourceMgr* Get() { return instance_; }

  std::vector<ItemData> mItemDataList;
  std::function<void()> mOnLoadMoreFinished;

  void ClearItem() { mItemDataList.clear(); }
  // Inserts the row at index Position (at the end when Position is past it).
  void InsertSourceData(std::int32_t Position, const std::string& DisplayName, std::int32_t StatValue,
                        const std::string& playFabId);
  std::int32_t TotalItemCount() const { return static_cast<std::int32_t>(mItemDataList.size()); }
  const ItemData* GetItemDataByIndex(std::int32_t index) const;
  // Asks the leaderboard client for the next page (the count is not used: pages are 11 rows).
  void RequestLoadMoreDataList(std::int32_t loadCount, std::function<void()> onLoadMoreFinished);

  void awake() override { instance_ = this; }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline LeaderBoardDataSourceMgr* instance_ = nullptr;
};

}  // namespace klotski
