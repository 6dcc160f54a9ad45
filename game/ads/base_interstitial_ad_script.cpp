/*
 * Takes an interstitial request from the readiness check to its callbacks. The request's callbacks
 * are stored first, because showAd() takes no arguments and the later open and close reports read
 * them from the members. Those reports meet update() and closeCallBack(), which pass the outcome
 * on.
 */
#include "game/ads/base_interstitial_ad_script.hpp"

#include "engine/core/log.hpp"

namespace klotski {

void BaseInterstitialAdScript::UserChoseToWatchAd(const std::string& adType, ActionCallBack actionCallBack,
                                                  BoolCallBack, BoolCallBack, BoolCallBack closeCallBack) {
  _closeCallBack = std::move(closeCallBack);
  _adType = adType;
  _actionCallBack = std::move(actionCallBack);
  if (isAdReady()) {
    showAd();
    return;
  }
  CreateAndLoadAd(false);
  engine::log::debug("InterstitialAd ad is not ready yet");
}

void BaseInterstitialAdScript::setLoadState(LoadState state) {
  if (_loadState == LoadState::LOADING && state != LoadState::LOADING) {
    loadTimer.cancel();
    loadTimer = {};
  }
  _loadState = state;
}

void BaseInterstitialAdScript::CreateAndLoadAd(bool) {
  setLoadState(LoadState::NONE);
  setLoadState(LoadState::LOADING);
  loadTimer.cancel();
  // The timer empties its own handle and writes the state directly, so it doesn't go through
  // setLoadState(), which would cancel the task that is running.
  loadTimer = invoke(kLoadTimeoutSeconds, [this] {
    loadTimer = {};
    _loadState = LoadState::NONE;
  });
}

bool BaseInterstitialAdScript::isAdReady() {
  // The limit is 14400 seconds: an ad aged 14399 is still ready, one aged 14400 is not.
  return _loadState == LoadState::LOADSUCC && now() - loadTime < kMaxAdAgeSeconds;
}

void BaseInterstitialAdScript::HandleRewardedAdLoaded() {
  setLoadState(LoadState::LOADSUCC);
  loadTime = now();
}

void BaseInterstitialAdScript::closeCallBack() {
  if (_closeCallBack) _closeCallBack(true);
}

void BaseInterstitialAdScript::update(float) {
  if (!_getRewordBool) return;
  _getRewordBool = false;
  // Moved out and cleared before the call, so a request made inside the callback keeps the
  // callback it installs.
  ActionCallBack shown = std::move(_actionCallBack);
  _actionCallBack = nullptr;
  if (shown) shown(true, _adType);
}

}  // namespace klotski
