#pragma once
// The board's list: a recycling list of the rows the data source holds plus one loading row at
// its end. Pulling the list up past its last row far enough and letting go fetches the next page
// ("加载更多" while pulled far enough, "加载中 ..." while the page is on its way).
//
//   auto& pull = listObject.addComponent<klotski::LeaderBoardPullToLoadMoreDemoScript>();
//   pull.mLoopListView = &list;   // with the row templates "ItemPrefab1" and "ItemPrefab0"
//   pull.ShowBoardData();         // after the first page arrived: from the top
//
// Only the rows on view exist as objects. The loading row is hidden (0 high) unless pulled for
// or loading.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.hpp"

namespace engine {
class RecyclingList;
class RecyclingListRow;
class UiText;
}  // namespace engine

namespace klotski {

class LeaderBoardDataSourceMgr;

// The pull state of the list kit; the board uses None, WaitRelease and WaitLoad.
enum class LoadingTipStatus : std::int32_t { None = 0, WaitContinureDrag = 1, WaitRelease = 2, WaitLoad = 3, Loaded = 4 };

// The loading row's parts (values set in the scene).
class LoadingTipItem : public engine::Component {
 public:
  engine::GameObject* mRoot = nullptr;         // shown unless the state is None
  engine::UiText* mText = nullptr;
  engine::GameObject* mArrow = nullptr;        // "pull further"
  engine::GameObject* mWaitingIcon = nullptr;  // the spinner while loading
};

class LeaderBoardPullToLoadMoreDemoScript : public engine::Component {
 public:
  static constexpr const char* kLoadMoreText = "加载更多";
  static constexpr const char* kLoadingText = "加载中 ...";

  // Values set in the scene.
  engine::RecyclingList* mLoopListView = nullptr;
  std::string itemTemplate = "ItemPrefab1";     // a board row (with LeaderBoardListItem2)
  std::string loadingTemplate = "ItemPrefab0";  // the loading row (with LoadingTipItem)
  LeaderBoardDataSourceMgr* dataSource = nullptr;  // null: LeaderBoardDataSourceMgr::Get()

  LoadingTipStatus mLoadingTipStatus = LoadingTipStatus::None;
  float mLoadingTipItemHeight = 100;  // the loading row's height while on view
  std::int32_t mLoadMoreCount = 20;   // not consulted (pages are 11 rows)

  // A fresh board: the rows the data source holds and the loading row, from the top.
  void ShowBoardData();

  // The list's row provider and drag notifications (connected at set-up).
  engine::RecyclingListRow* OnGetItemByIndex(engine::RecyclingList& list, int index);
  void OnDraging();
  void OnEndDrag();
  // The requested page has arrived (or failed): the list takes in the rows the data source holds.
  void OnDataSourceLoadMoreFinished();
  void OnDataSourceLoadMoreFailed();

  void start() override { setUp(); }
  void onDestroy() override;

 private:
  void setUp();
  LeaderBoardDataSourceMgr* rows() const;
  void UpdateLoadingTip(engine::RecyclingListRow& row);
  int dataCount() const;

  bool setUp_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace klotski
