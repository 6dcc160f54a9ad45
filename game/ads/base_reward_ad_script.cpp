/*
 * Carries a rewarded-video request from the player's choice to a reward or failure callback. A
 * ready ad is shown at once; otherwise loadToShow keeps the request waiting until
 * HandleRewardedAdLoaded() shows it. Failed loads, failed shows and timeouts all end in
 * _failAndRequireAgain, which update() settles with either the failure callback or the
 * require-next callback. One load state and one timer serve all requests, so starting a load
 * replaces the timer of the one before.
 */
#include "game/ads/base_reward_ad_script.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/ads/ad_manager.hpp"

namespace klotski {

void BaseRewardAdScript::setCallBack(ActionCallBack actionCallBack, BoolCallBack failActionCallBack,
                                     BoolCallBack requireNextAdCallBack) {
  _sussActionCallBack = std::move(actionCallBack);
  _failActionCallBack = std::move(failActionCallBack);
  _requireNextAdCallBack = std::move(requireNextAdCallBack);
}

void BaseRewardAdScript::UserChoseToWatchAd(const std::string& adType, ActionCallBack actionCallBack,
                                            BoolCallBack failActionCallBack, BoolCallBack requireNextAdCallBack,
                                            BoolCallBack /*closeCallBack: not used by rewarded workers*/) {
  _adType = adType;
  setCallBack(std::move(actionCallBack), std::move(failActionCallBack), std::move(requireNextAdCallBack));
  if (isAdReady()) {
    loadToShow = false;
    showRewardAd();
    return;
  }
  loadToShow = true;
  // A load already under way is joined, not restarted, so repeated requests don't push its
  // 30-second timeout back.
  if (_loadState != LoadState::LOADING) CreateAndLoadAd(false);
  showAdToastTag(scene(), ad_tags::isloadingAdvertisement);
  engine::log::debug(std::string(className()) + " Rewarded ad is not ready yet");
}

void BaseRewardAdScript::CreateAndLoadAd(bool) {
  engine::log::debug(std::string(className()) + " CreateAndLoadRewardedAd");
  stopLoadTimer();
  _loadState = LoadState::LOADING;
  loadTimer = invoke(kLoadTimeoutSeconds, [this] { onLoadTimeout(); });
}

bool BaseRewardAdScript::isAdReady() {
  return _loadState == LoadState::LOADSUCC && now() - loadTime < kMaxAdAgeSeconds;
}

void BaseRewardAdScript::setLoadState(LoadState state) {
  if (_loadState == LoadState::LOADING && state != LoadState::LOADING) stopLoadTimer();
  _loadState = state;
}

void BaseRewardAdScript::stopLoadTimer() {
  loadTimer.cancel();
  loadTimer = {};
}

bool BaseRewardAdScript::reachable() { return adNetworkReachable(scene()); }

void BaseRewardAdScript::HandleRewardedAdLoaded() {
  setLoadState(LoadState::LOADSUCC);
  stopLoadTimer();
  loadTime = now();
  // A waiting request uses the ad directly. The manager hears of a loaded ad only when no request
  // waits for it.
  if (loadToShow) {
    loadToShow = false;
    showRewardAd();
  } else if (AdManager* ads = AdManager::Instance()) {
    ads->OnRewardedLoaded();
  }
}

void BaseRewardAdScript::HandleRewardedAdFailedToLoad() { _failedToLoadBool = true; }

void BaseRewardAdScript::failedtoLoadDone() {
  setLoadState(LoadState::LOADFAIL);
  stopLoadTimer();
  // With the network reachable no toast appears here. The flag set below is then settled by
  // update(), in the same frame when update() made this call.
  if (!reachable()) {
    engine::log::debug(std::string(className()) + " HandleRewardedAdFailedToLoad 明确是网络不可用，不给奖励 ");
    showAdToastTag(scene(), ad_tags::advertisementLoadFail);
  }
  _failAndRequireAgain = true;
}

void BaseRewardAdScript::HandleRewardedAdOpening() {
  engine::log::debug(std::string(className()) + " HandleRewardedAdOpening");
}

void BaseRewardAdScript::HandleRewardedAdFailedToShow() { _failedToShowBool = true; }

void BaseRewardAdScript::faileToShowDone() {
  showAdToastTag(scene(), ad_tags::advertisementOpenFail);
  _failAndRequireAgain = true;
}

void BaseRewardAdScript::AdClosedDone() {
  // False reports a closed ad; update() passes true through the same callback after a failure.
  if (_requireNextAdCallBack) _requireNextAdCallBack(false);
  engine::log::debug(std::string(className()) + " HandleRewardedAdClosed event received");
  if (AdManager* ads = AdManager::Instance()) ads->OnRewardedClosed();
}

void BaseRewardAdScript::failureHandler(bool value) {
  // The state is NONE before the callback runs, so a callback that requests again finds no load in
  // progress and starts a new one.
  setLoadState(LoadState::NONE);
  stopLoadTimer();
  if (_failActionCallBack) _failActionCallBack(value);
}

void BaseRewardAdScript::onLoadTimeout() {
  // This timer has just fired, so its handle is dropped without a cancel.
  loadTimer = {};
  // The tag is emptied when a reward is delivered, so a background load that times out with no
  // request since then shows no toast.
  if (!_adType.empty()) {
    if (!reachable()) {
      engine::log::debug(std::string(className()) + " HandleRewardedAd loading timeout, the network is unreachable");
      showAdToastTag(scene(), ad_tags::advertisementLoadFail);
    } else if (_loadState == LoadState::LOADING) {
      engine::log::debug(std::string(className()) + " HandleRewardedAd loading timeout !!");
    }
  }
  _loadState = LoadState::NONE;
  _failAndRequireAgain = true;
}

void BaseRewardAdScript::update(float) {
  // Each event is cleared before it is handled, so a handler may note it again for the next frame.
  if (_getRewordBool) {
    _getRewordBool = false;
    // Cleared before the call: the callback may start a request that installs a new one.
    ActionCallBack reward = std::move(_sussActionCallBack);
    _sussActionCallBack = nullptr;
    // The tag is moved out too, because a request made inside the callback writes its own tag to
    // _adType.
    std::string tag = std::move(_adType);
    _adType.clear();
    if (reward) reward(true, tag);
  }
  if (_failedToLoadBool) {
    _failedToLoadBool = false;
    failedtoLoadDone();
  }
  if (_failedToShowBool) {
    _failedToShowBool = false;
    faileToShowDone();
  }
  if (_AdClosedBool) {
    _AdClosedBool = false;
    AdClosedDone();
  }
  // Comes last so that a failure noted by the steps above is settled in this same frame. For
  // example, a load fails while the player waits and the network is up: failedtoLoadDone() sets
  // the flag, loadToShow is true, and failureHandler(true) runs. Had nobody been waiting,
  // _requireNextAdCallBack(true) would run instead. Unreachable networks are tested first and give
  // failureHandler(false) in both cases.
  if (_failAndRequireAgain) {
    _failAndRequireAgain = false;
    if (!reachable()) {
      failureHandler(false);
    } else if (loadToShow) {
      loadToShow = false;
      failureHandler(true);
    } else if (_requireNextAdCallBack) {
      _requireNextAdCallBack(true);
    }
  }
}

}  // namespace klotski
