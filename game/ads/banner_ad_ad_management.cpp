/*
 * Shows banners from a rotating list of workers and moves to the next one at a fixed interval. The
 * first showBanner() starts the refresh loop on the host, and the loop then calls showBanner()
 * itself until the destructor stops it.
 */
#include "game/ads/banner_ad_ad_management.hpp"

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "game/ads/ad_init_and_cache.hpp"
#include "game/ads/base_banner_ad_script.hpp"

namespace klotski {

BannerAdAdManagement* BannerAdAdManagement::getInstance() {
  if (!instance_)
    if (AdInitAndCache* host = AdInitAndCache::Instance()) host->createBannerAdAdManagement();
  return instance_;
}

BannerAdAdManagement::BannerAdAdManagement(std::vector<BaseBannerAdScript*> workers, engine::Component& host)
    : _baseBannerAdScriptList(std::move(workers)), host_(&host) {
  instance_ = this;
}

BannerAdAdManagement::~BannerAdAdManagement() {
  refresh_.stop();  // the host may outlive the managers
  if (instance_ == this) instance_ = nullptr;
}

engine::Routine BannerAdAdManagement::refreshLoop() {
  for (;;) {
    // Waits first, because the call that started the loop shows a banner itself.
    co_await engine::wait(kRefreshSeconds);
    showBanner();
  }
}

void BannerAdAdManagement::showBanner() {
  if (!initRefresh) {
    // Keeps the loop's own calls from starting a second loop.
    initRefresh = true;
    refresh_ = host_->startRoutine(refreshLoop());
  }
  engine::log::debug("showBanner()-4");
  if (_baseBannerAdScriptList.empty()) return;
  // Wraps the index left by the previous call: with 2 workers, 2 becomes 0.
  _currentWorkerIndex %= int(_baseBannerAdScriptList.size());
  engine::log::debug("adtest-banner->_currentWorkerIndex_2:" + std::to_string(_currentWorkerIndex));
  _CurrentWorker = _baseBannerAdScriptList[std::size_t(_currentWorkerIndex)];
  _CurrentWorker->showBanner();
  ++_currentWorkerIndex;
}

void BannerAdAdManagement::hideBanner() {
  // Goes through all workers, since the rotation may have shown banners from more than the current
  // one.
  for (BaseBannerAdScript* w : _baseBannerAdScriptList) w->hideBanner();
}

}  // namespace klotski
