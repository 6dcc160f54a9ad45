/*
 * Spreads interstitial requests over the workers and relays the shown result. The constructor
 * starts the first loads, and each later request or failed availability check tops them up. The
 * worker's shown callback returns through sussToReward() to the stored game callback, while the
 * close callback is handed straight to the worker.
 */
#include "game/ads/interial_ad_management.hpp"

#include "engine/core/log.hpp"
#include "game/ads/ad_init_and_cache.hpp"

namespace klotski {

InterialAdManagement* InterialAdManagement::getInstance() {
  if (!instance_)
    if (AdInitAndCache* host = AdInitAndCache::Instance()) host->createInterialAdManagement();
  // Read after the create call because the constructor is what sets instance_; it stays null when
  // there is no AdInitAndCache.
  return instance_;
}

InterialAdManagement::InterialAdManagement(std::vector<IAdWorker*> workers) : _adWorksList(std::move(workers)) {
  instance_ = this;
  requireAds();
}

InterialAdManagement::~InterialAdManagement() {
  // Only the registered manager clears the pointer, so destroying an older one leaves a newer one
  // reachable.
  if (instance_ == this) instance_ = nullptr;
}

void InterialAdManagement::requireAds() {
  for (IAdWorker* w : _adWorksList)
    if (!w->isAdReady()) w->CreateAndLoadAd(false);
}

bool InterialAdManagement::isInterstitialAvailable() {
  for (IAdWorker* w : _adWorksList)
    if (w->isAdReady()) return true;
  requireAds();
  return false;
}

void InterialAdManagement::UserChoseToWatchAd(const std::string& adType, IAdWorker::ActionCallBack successActionCallBack,
                                              IAdWorker::BoolCallBack closeCallBack) {
  _currentAdType = adType;
  _currentSussCallBack = std::move(successActionCallBack);
  requireAds();
  const int n = int(_adWorksList.size());
  if (n == 0) return;
  _currentWorkerIndex %= n;
  engine::log::debug("adtest-Interial->_currentWorkerIndex_2:" + std::to_string(_currentWorkerIndex));
  int index = _currentWorkerIndex;
  IAdWorker* worker = _adWorksList[std::size_t(index)];
  // Walks on from the start index for at most n steps. With 3 workers and _currentWorkerIndex at
  // 5, the start is 5 % 3 = 2, then 0, 1 and 2 again.
  for (int steps = 0; !worker->isAdReady() && steps < n; ++steps) {
    index = (index + 1) % n;
    worker = _adWorksList[std::size_t(index)];
  }
  // The walk can also end on a worker that isn't ready, so readiness is tested once more.
  if (worker->isAdReady()) {
    _CurrentWorker = worker;
    worker->UserChoseToWatchAd(
        adType, [this](bool getWard, const std::string& type) { sussToReward(getWard, type); }, nullptr, nullptr,
        std::move(closeCallBack));
  }
  // Moves on by one from the start index, not from the worker that served, and does so even when
  // nothing was shown.
  ++_currentWorkerIndex;
}

void InterialAdManagement::sussToReward(bool getWard, const std::string&) {
  engine::log::debug("adtest->sussToReward");
  _CurrentWorker = nullptr;
  if (_currentSussCallBack) _currentSussCallBack(getWard, _currentAdType);
}

}  // namespace klotski
