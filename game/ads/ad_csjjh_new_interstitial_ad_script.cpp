/*
 * Takes a full-screen video through load, show and reload. _loadState holds back a request while
 * another is loading, and interstitialAdLoadSuccess together with the held ad tells whether one
 * can be shown. CreateAndLoadAd drops the old ad and asks the network; OnFullScreenVideoAdLoad or
 * OnError then settles the request on the main thread. showAd itself checks only that an ad is
 * held, so isAdReady is the stricter test to make first.
 */
#include "game/ads/ad_csjjh_new_interstitial_ad_script.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/ads/ad_callback_relay.hpp"

namespace klotski {

class AdCSJJHNewInterstitialAdScript::LoadListener final : public FullScreenVideoAdListener {
 public:
  LoadListener(AdCSJJHNewInterstitialAdScript* w, std::shared_ptr<AdCallbackRelay> relay)
      : w_(w), relay_(std::move(relay)) {}
  void OnError(int code, const std::string& message) override {
    relay_->run("OnError", [w = w_, code, message] { w->OnError(code, message); });
  }
  void OnFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> ad) override {
    relay_->run("OnFullScreenVideoAdLoad", [w = w_, ad] { w->OnFullScreenVideoAdLoad(ad); });
  }
  // Both cached events are only logged; an ad counts as ready from the load callback on, not from
  // these.
  void OnFullScreenVideoCached() override { relay_->run("OnFullScreenVideoCached", nullptr); }
  void OnFullScreenVideoCached(std::shared_ptr<FullScreenVideoAd>) override {
    relay_->run("OnFullScreenVideoCached(ad)", nullptr);
  }

 private:
  AdCSJJHNewInterstitialAdScript* w_;
  std::shared_ptr<AdCallbackRelay> relay_;
};

// Show, close and error change the worker's state; the other events are passed with a null
// function and only logged.
class AdCSJJHNewInterstitialAdScript::InteractionListener final : public FullScreenVideoAdInteractionListener {
 public:
  InteractionListener(AdCSJJHNewInterstitialAdScript* w, std::shared_ptr<AdCallbackRelay> relay)
      : w_(w), relay_(std::move(relay)) {}
  void OnAdShow() override {
    relay_->run("OnAdShow", [w = w_] { w->OnAdShow(); });
  }
  void OnAdClose() override {
    relay_->run("OnAdClose", [w = w_] { w->OnAdClose(); });
  }
  void OnVideoError() override {
    relay_->run("OnVideoError", [w = w_] { w->OnVideoError(); });
  }
  void OnAdVideoBarClick() override { relay_->run("OnAdVideoBarClick", nullptr); }
  void OnVideoComplete() override { relay_->run("OnVideoComplete", nullptr); }
  void OnSkippedVideo() override { relay_->run("OnSkippedVideo", nullptr); }

 private:
  AdCSJJHNewInterstitialAdScript* w_;
  std::shared_ptr<AdCallbackRelay> relay_;
};

void AdCSJJHNewInterstitialAdScript::awake() {
  if (!instance) instance = this;
  relay_ = std::make_shared<AdCallbackRelay>(scene().mainThreadQueue(), "AdCSJJHNewInterstitialAdScript");
}

void AdCSJJHNewInterstitialAdScript::onDestroy() {
  // Listeners hold a plain pointer to this worker, so the relay has to be cut off before the
  // worker goes away.
  if (relay_) relay_->detach();
  if (instance == this) instance = nullptr;
}

AdRequest AdCSJJHNewInterstitialAdScript::buildRequest() const {
  AdRequest r;
  r.codeId = AndroidInterstitalCodeId;
  r.supportDeepLink = true;
  r.imageWidth = 1080;
  r.imageHeight = 1920;
  r.orientation = AdOrientation::Vertical;
  r.mediation.scenarioId = "ScenarioId";
  r.mediation.volume = 0.7f;
  r.mediation.useSurfaceView = false;
  r.mediation.bidNotify = true;
  return r;
}

// Leaves the state at NONE, so a caller that wants LOADFAIL has to set it after this call, as
// OnError does.
void AdCSJJHNewInterstitialAdScript::dropAd() {
  interstitialAdLoadSuccess = false;
  setLoadState(LoadState::NONE);
  if (fullScreenVideoAd) fullScreenVideoAd->dispose();
  fullScreenVideoAd.reset();
}

void AdCSJJHNewInterstitialAdScript::CreateAndLoadAd(bool needErrorTip) {
  // Tested before dropAd, which would set the state back to NONE and let a second request overlap
  // the first.
  if (_loadState == LoadState::LOADING) {
    engine::log::error("OnExpressInterstitial--LoadState.LOADING");
    return;
  }
  // Runs before the base class's part, so that its reset to NONE cannot undo a state set there.
  dropAd();
  BaseInterstitialAdScript::CreateAndLoadAd(needErrorTip);
  if (!network) {
    engine::log::error("AdCSJJHNewInterstitialAdScript: no ad network; the load fails");
    // Without a network no callback will ever arrive, so the failure is recorded here instead of
    // in OnError.
    setLoadState(LoadState::LOADFAIL);
    return;
  }
  if (!loader_) loader_ = network->createLoader();
  loader_->requestFullScreenVideo(buildRequest(), std::make_shared<LoadListener>(this, relay_), true);
}

void AdCSJJHNewInterstitialAdScript::OnFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> ad) {
  // A load that brings no ad takes the failure path, ending in LOADFAIL with nothing held.
  if (!ad) {
    OnError(0, "a load without an ad");
    return;
  }
  // An ad still held is disposed before it is replaced; the same object delivered twice is kept,
  // since disposing it would spoil the one about to be stored.
  if (fullScreenVideoAd && fullScreenVideoAd != ad) fullScreenVideoAd->dispose();
  fullScreenVideoAd = std::move(ad);
  interstitialAdLoadSuccess = true;
  HandleRewardedAdLoaded();
}

void AdCSJJHNewInterstitialAdScript::OnError(int code, const std::string& message) {
  if (ad_error::name(code).empty())
    engine::log::error("OnError-- code : " + std::to_string(code) + "--message : " + message +
                       " (unknown error code; treated as a failed load)");
  else
    engine::log::debug("OnError-- code : " + std::to_string(code) + "--message : " + message);
  dropAd();
  setLoadState(LoadState::LOADFAIL);
}

bool AdCSJJHNewInterstitialAdScript::isAdReady() {
  // Both are needed: while a video is on screen the ad is still held but the flag is already
  // false.
  if (interstitialAdLoadSuccess && fullScreenVideoAd) return true;
  engine::log::debug("请先加载广告或等待广告加载完成");
  return false;
}

void AdCSJJHNewInterstitialAdScript::showAd() {
  if (!fullScreenVideoAd) {
    engine::log::error("AdCSJJHNewInterstitialAdScript showAd: no full-screen video is loaded");
    return;
  }
  // Set before show, because on the main thread the relay runs a callback at once, possibly from
  // inside show.
  fullScreenVideoAd->setInteractionListener(std::make_shared<InteractionListener>(this, relay_));
  fullScreenVideoAd->show();
  adSussOpenCallBack();
}

void AdCSJJHNewInterstitialAdScript::OnAdShow() {
  // An ad counts as used once it is on screen, so isAdReady turns false here, while the object
  // itself is held until the close.
  interstitialAdLoadSuccess = false;
  adSussOpenCallBack();
}

void AdCSJJHNewInterstitialAdScript::OnAdClose() {
  if (fullScreenVideoAd) fullScreenVideoAd->dispose();
  fullScreenVideoAd.reset();
  interstitialAdLoadSuccess = false;
  // The next request is made before closeCallBack runs, so whatever that callback does comes after
  // the reload has begun.
  CreateAndLoadAd(false);
  closeCallBack();
}

// Ends at NONE, not LOADFAIL, and starts no new load: the next ad comes only when CreateAndLoadAd
// is called again.
void AdCSJJHNewInterstitialAdScript::OnVideoError() { dropAd(); }

}  // namespace klotski
