/*
 * Feeds a recycling list from the data source and runs the pull-to-load cycle on its last row.
 * Dragging far enough moves the state from None to WaitRelease, letting go moves it to WaitLoad
 * and requests a page, and the answer brings it back to None. The loading row's look and height
 * follow from that state, so a state change has to be followed by UpdateLoadingTip or a refresh of
 * the rows.
 */
#include "game/online/leader_board_pull_to_load_more_demo_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/kit/recycling_list.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/online/leader_board_data_source_mgr.hpp"
#include "game/online/leader_board_list_item2.hpp"

namespace klotski {

LeaderBoardDataSourceMgr* LeaderBoardPullToLoadMoreDemoScript::rows() const {
  return dataSource ? dataSource : LeaderBoardDataSourceMgr::Get();
}

int LeaderBoardPullToLoadMoreDemoScript::dataCount() const {
  const LeaderBoardDataSourceMgr* r = rows();
  return r ? r->TotalItemCount() : 0;
}

void LeaderBoardPullToLoadMoreDemoScript::setUp() {
  // Both start and ShowBoardData come here, and the flag keeps the drag handlers from being added
  // twice. It stays false while no list is set, so a later call can still finish the set-up.
  if (setUp_ || !mLoopListView) return;
  setUp_ = true;
  // One more than the data rows: with 11 rows, indices 0 to 10 are data and index 11 is the
  // loading row.
  mLoopListView->Initialize(dataCount() + 1,
                            [this](engine::RecyclingList& list, int index) { return OnGetItemByIndex(list, index); });
  mLoopListView->onDragging.add([this](const engine::UiPointerEvent&) { OnDraging(); });
  mLoopListView->onEndDrag.add([this](const engine::UiPointerEvent&) { OnEndDrag(); });
}

// Page callbacks still on their way check this flag before they touch the component.
void LeaderBoardPullToLoadMoreDemoScript::onDestroy() { *alive_ = false; }

void LeaderBoardPullToLoadMoreDemoScript::ShowBoardData() {
  setUp();
  if (!mLoopListView) return;
  // A page of an earlier showing that is still on its way no longer concerns this one.
  mLoadingTipStatus = LoadingTipStatus::None;
  mLoopListView->SetCount(dataCount() + 1, true);
  mLoopListView->RefreshVisibleRows();
  mLoopListView->ResetView();
}

engine::RecyclingListRow* LeaderBoardPullToLoadMoreDemoScript::OnGetItemByIndex(engine::RecyclingList& list, int index) {
  if (index < 0) return nullptr;
  const int count = dataCount();
  if (index == count) {
    engine::RecyclingListRow* row = list.CreateRow(loadingTemplate);
    if (row) UpdateLoadingTip(*row);
    return row;
  }
  const LeaderBoardDataSourceMgr* r = rows();
  const ItemData* data = r ? r->GetItemDataByIndex(index) : nullptr;
  if (!data) return nullptr;
  engine::RecyclingListRow* row = list.CreateRow(itemTemplate);
  if (!row) return nullptr;
  // The last data row drops its padding, leaving no gap of its own before the loading row.
  if (index == count - 1) row->paddingBelow = 0;
  if (auto* item = row->gameObject().getComponent<LeaderBoardListItem2>()) item->SetItemData(*data, index);
  return row;
}

void LeaderBoardPullToLoadMoreDemoScript::UpdateLoadingTip(engine::RecyclingListRow& row) {
  auto* tip = row.gameObject().getComponent<LoadingTipItem>();
  auto* rt = row.gameObject().getComponent<engine::RectTransform>();
  if (!tip || !rt) return;
  switch (mLoadingTipStatus) {
    case LoadingTipStatus::WaitLoad:
      if (tip->mRoot) tip->mRoot->setActive(true);
      if (tip->mArrow) tip->mArrow->setActive(false);
      if (tip->mWaitingIcon) tip->mWaitingIcon->setActive(true);
      if (tip->mText) tip->mText->text = kLoadingText;
      rt->sizeDelta.y = mLoadingTipItemHeight;
      break;
    case LoadingTipStatus::WaitRelease:
      if (tip->mRoot) tip->mRoot->setActive(true);
      if (tip->mText) tip->mText->text = kLoadMoreText;
      if (tip->mArrow) tip->mArrow->setActive(true);
      if (tip->mWaitingIcon) tip->mWaitingIcon->setActive(false);
      rt->sizeDelta.y = mLoadingTipItemHeight;
      break;
    case LoadingTipStatus::None:
      if (tip->mRoot) tip->mRoot->setActive(false);
      // Zero height keeps the hidden row from taking up space at the end of the list.
      rt->sizeDelta.y = 0;
      break;
    default: break;
  }
}

void LeaderBoardPullToLoadMoreDemoScript::OnDraging() {
  if (!mLoopListView || mLoopListView->VisibleCount() == 0) return;
  // While a page is loading, dragging must not change the state, or the answer would no longer
  // find WaitLoad and would be dropped.
  if (mLoadingTipStatus != LoadingTipStatus::None && mLoadingTipStatus != LoadingTipStatus::WaitRelease) return;
  const int count = dataCount();
  engine::RecyclingListRow* loading = mLoopListView->VisibleRow(count);
  engine::RecyclingListRow* last = mLoopListView->VisibleRow(count - 1);
  if (!loading || !last) return;
  const float y = mLoopListView->RowCornerInViewport(*last, engine::RecyclingList::Corner::BottomLeft).y;
  // With a viewport size of 800 and a tip height of 100, y = -700 gives exactly 100 and arms the
  // load, while y = -750 gives 50 and does not.
  if (y + mLoopListView->ViewportSize() >= mLoadingTipItemHeight) {
    if (mLoadingTipStatus != LoadingTipStatus::None) return;
    mLoadingTipStatus = LoadingTipStatus::WaitRelease;
  } else {
    // Dragging back under the threshold before letting go cancels the armed load.
    if (mLoadingTipStatus != LoadingTipStatus::WaitRelease) return;
    mLoadingTipStatus = LoadingTipStatus::None;
  }
  UpdateLoadingTip(*loading);
}

void LeaderBoardPullToLoadMoreDemoScript::OnEndDrag() {
  if (!mLoopListView || mLoopListView->VisibleCount() == 0) return;
  if (mLoadingTipStatus != LoadingTipStatus::None && mLoadingTipStatus != LoadingTipStatus::WaitRelease) return;
  const int count = dataCount();
  engine::RecyclingListRow* loading = mLoopListView->VisibleRow(count);
  if (!loading) return;
  // OnDraging changes the loading row's height without telling the list, so it is reported here.
  // This comes before the state check because a cancelled pull has changed the height too.
  mLoopListView->RowSizeChanged(count);
  if (mLoadingTipStatus != LoadingTipStatus::WaitRelease) return;
  // Set before the request, because the finish and failure handlers act only in WaitLoad, even if
  // the answer comes during the call. It also stops another drag from requesting a second page.
  mLoadingTipStatus = LoadingTipStatus::WaitLoad;
  UpdateLoadingTip(*loading);
  LeaderBoardDataSourceMgr* r = rows();
  if (!r) return;
  std::weak_ptr<bool> alive = alive_;
  r->RequestLoadMoreDataList(
      mLoadMoreCount,
      [this, alive] {
        if (auto a = alive.lock(); a && *a) OnDataSourceLoadMoreFinished();
      },
      [this, alive] {
        if (auto a = alive.lock(); a && *a) OnDataSourceLoadMoreFailed();
      });
}

void LeaderBoardPullToLoadMoreDemoScript::OnDataSourceLoadMoreFinished() {
  if (!mLoopListView || mLoopListView->VisibleCount() == 0) return;
  if (mLoadingTipStatus != LoadingTipStatus::WaitLoad) return;
  // Reset before the refresh, so a loading row built by OnGetItemByIndex comes out hidden. If 11
  // rows have become 22, the list count becomes 23.
  mLoadingTipStatus = LoadingTipStatus::None;
  mLoopListView->SetCount(dataCount() + 1, false);
  mLoopListView->RefreshVisibleRows();
}

void LeaderBoardPullToLoadMoreDemoScript::OnDataSourceLoadMoreFailed() {
  // The service's failure handler tells the player nothing; the loading row goes, so the player
  // can pull again.
  if (mLoadingTipStatus != LoadingTipStatus::WaitLoad) return;
  mLoadingTipStatus = LoadingTipStatus::None;
  if (!mLoopListView) return;
  if (engine::RecyclingListRow* loading = mLoopListView->VisibleRow(dataCount())) {
    // No rows were added, so the loading row is updated in place and its new height reported.
    UpdateLoadingTip(*loading);
    mLoopListView->RowSizeChanged(dataCount());
  }
}

}  // namespace klotski
