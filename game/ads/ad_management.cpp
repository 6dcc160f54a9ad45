/*
 * Serves rewarded-video requests through a rotating list of workers and keeps a background load
 * going. A request picks the worker at _currentWorkerIndex and hands it three callbacks; the
 * worker's answer comes back through sussToReward(), failToLoadCallBack() or
 * requireNextAdCallBack(). Each of these clears _CurrentWorker, which lets the next request pick
 * from the rotation again. Player retries and background failures are counted separately, in
 * _tryTime and requireNextFailCount.
 */
#include "game/ads/ad_management.hpp"

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "game/ads/ad_init_and_cache.hpp"
#include "game/ads/ad_tips.hpp"

namespace klotski {

AdManagement* AdManagement::getInstance() {
  if (!instance_)
    if (AdInitAndCache* host = AdInitAndCache::Instance()) host->createAdManagement();
  return instance_;
}

AdManagement::AdManagement(std::vector<IAdWorker*> workers, engine::Component& host)
    : _adWorksList(std::move(workers)), host_(&host) {
  instance_ = this;
  MAX_TRY = 3;
  for (IAdWorker* w : _adWorksList) {
    // Installed before any player request, so that a background load such as firstLoad() already
    // has callbacks to report to.
    w->setCallBack([this](bool getWard, const std::string& adType) { sussToReward(getWard, adType); },
                   [this](bool getWard) { failToLoadCallBack(getWard); },
                   [this](bool isFailed) { requireNextAdCallBack(isFailed); });
  }
  firstLoad_ = host.startRoutine(firstLoad());
}

AdManagement::~AdManagement() {
  firstLoad_.stop();  // the host may outlive the managers
  if (instance_ == this) instance_ = nullptr;
}

engine::Routine AdManagement::firstLoad() {
  co_await engine::nextFrame();
  if (!_adWorksList.empty()) _adWorksList[0]->CreateAndLoadAd(false);
}

void AdManagement::UserChoseToWatchAd(const std::string& adType, IAdWorker::ActionCallBack successActionCallBack) {
  _currentADType = adType;
  // The callback arrives by value, so the retry in failToLoadCallBack() can pass this very member:
  // it is copied before being assigned back.
  _currentSussCallBack = std::move(successActionCallBack);
  if (_adWorksList.empty()) {
    engine::log::error("AdManagement: no rewarded worker; nothing to show");
    return;
  }
  // While a request is pending, a further one goes to the same worker and leaves the index alone.
  // With 2 workers and index 1, worker 1 is chosen and the index becomes 2, which the next pick
  // wraps to 0.
  if (!_CurrentWorker) {
    engine::log::debug("adtest->_currentWorkerIndex_1:" + std::to_string(_currentWorkerIndex));
    _currentWorkerIndex %= workerCount();
    engine::log::debug("adtest->_currentWorkerIndex_2:" + std::to_string(_currentWorkerIndex));
    _CurrentWorker = _adWorksList[std::size_t(_currentWorkerIndex)];
    ++_currentWorkerIndex;
  }
  _CurrentWorker->UserChoseToWatchAd(
      adType, [this](bool getWard, const std::string& type) { sussToReward(getWard, type); },
      [this](bool getWard) { failToLoadCallBack(getWard); }, [this](bool isFailed) { requireNextAdCallBack(isFailed); },
      nullptr);
}

bool AdManagement::isRewardedAvailable() {
  if (_adWorksList.empty()) return false;
  _currentWorkerIndex %= workerCount();
  if (_adWorksList[std::size_t(_currentWorkerIndex)]->isAdReady()) return true;
  // Asking has a side effect: when the worker in turn has no ad ready, this starts a background
  // load on it.
  requireNextAdCallBack(false);
  return false;
}

void AdManagement::sussToReward(bool getWard, const std::string& adType) {
  engine::log::debug("adtest->sussToReward");
  _CurrentWorker = nullptr;
  _tryTime = 0;
  // Also called when no reward was earned; getWard carries the difference to the caller.
  if (_currentSussCallBack) _currentSussCallBack(getWard, adType);
}

void AdManagement::failToLoadCallBack(bool getWard) {
  _CurrentWorker = nullptr;
  // Here getWard tells whether another attempt is allowed; false goes straight to the toast. With
  // 3 workers and MAX_TRY 3, the first two failures retry and the third gives up; with a single
  // worker the first failure already does, as 1 < 1 is false.
  if (getWard) {
    ++_tryTime;
    engine::log::debug("adtest->failToLoadCallBack-_tryTime:" + std::to_string(_tryTime));
    if (_tryTime < workerCount() && _tryTime < MAX_TRY) {
      UserChoseToWatchAd(_currentADType, _currentSussCallBack);
      return;
    }
  }
  _tryTime = 0;
  showAdToastTag(host_->scene(), ad_tags::advertisementLoadFail);
}

void AdManagement::requireNextAdCallBack(bool isFailed) {
  _CurrentWorker = nullptr;
  if (_adWorksList.empty()) return;
  int failCount = 0;
  if (isFailed) {
    // Only consecutive failures add up, since a call with isFailed false stores 0. With 2 workers,
    // failures one and two each load from the next worker, while the third gives 3 > 2, resets the
    // count and loads nothing.
    failCount = requireNextFailCount + 1;
    ++_currentWorkerIndex;
  }
  if (failCount > workerCount()) {
    requireNextFailCount = 0;
    return;
  }
  requireNextFailCount = failCount;
  _currentWorkerIndex %= workerCount();
  engine::log::debug("adtest->requireNextAdCallBack:" + std::to_string(_currentWorkerIndex));
  _adWorksList[std::size_t(_currentWorkerIndex)]->CreateAndLoadAd(false);
}

}  // namespace klotski
