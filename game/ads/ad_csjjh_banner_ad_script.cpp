/*
 * Keeps a banner on screen through a cycle of request, load, show and timed return. showBanner
 * asks the network for an ad only while isLoaded is false; the answer comes back through a
 * listener and the relay to OnBannerAdLoad, which shows it, or to OnError, which may schedule
 * another showBanner. A dismissal or a hideBanner disposes the ad and clears isLoaded, so that a
 * later showBanner loads afresh. awake must run before the first load, because the listeners are
 * built around the relay it creates.
 */
#include "game/ads/ad_csjjh_banner_ad_script.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/ads/ad_callback_relay.hpp"
#include "game/util/timer_schedule.hpp"

namespace klotski {

class AdCSJJHBannerAdScript::LoadListener final : public BannerAdListener {
 public:
  LoadListener(AdCSJJHBannerAdScript* w, std::shared_ptr<AdCallbackRelay> relay) : w_(w), relay_(std::move(relay)) {}
  void OnError(int code, const std::string& message) override {
    // The lambda copies the worker pointer instead of capturing the listener, so a deferred call
    // does not need the listener to be alive still. The pointer does not own the worker; the
    // relay's attached check is what keeps it from being used after onDestroy.
    relay_->run("OnError", [w = w_, code, message] { w->OnError(code, message); });
  }
  void OnBannerAdLoad(std::shared_ptr<BannerAd> ad) override {
    relay_->run("OnBannerAdLoad", [w = w_, ad] { w->OnBannerAdLoad(ad); });
  }

 private:
  AdCSJJHBannerAdScript* w_;
  std::shared_ptr<AdCallbackRelay> relay_;
};

// These events change nothing in the worker: with a null function the relay logs the event's name
// and has nothing to call.
class AdCSJJHBannerAdScript::InteractionListener final : public BannerInteractionListener {
 public:
  explicit InteractionListener(std::shared_ptr<AdCallbackRelay> relay) : relay_(std::move(relay)) {}
  void OnAdShow() override { relay_->run("OnAdShow", nullptr); }
  void OnAdClicked() override { relay_->run("OnAdClicked", nullptr); }

 private:
  std::shared_ptr<AdCallbackRelay> relay_;
};

class AdCSJJHBannerAdScript::DislikeListener final : public BannerDislikeListener {
 public:
  DislikeListener(AdCSJJHBannerAdScript* w, std::shared_ptr<AdCallbackRelay> relay) : w_(w), relay_(std::move(relay)) {}
  void OnSelected(int index, const std::string& reason, bool enforce) override {
    relay_->run("OnSelected", [w = w_, index, reason, enforce] { w->OnSelected(index, reason, enforce); });
  }
  void OnCancel() override { relay_->run("dislike OnCancel", nullptr); }
  void OnShow() override { relay_->run("dislike OnShow", nullptr); }

 private:
  AdCSJJHBannerAdScript* w_;
  std::shared_ptr<AdCallbackRelay> relay_;
};

void AdCSJJHBannerAdScript::awake() {
  // The first worker to wake takes the slot; a later one still works but is not the one Instance()
  // returns.
  if (!instance) instance = this;
  relay_ = std::make_shared<AdCallbackRelay>(scene().mainThreadQueue(), className());
}

void AdCSJJHBannerAdScript::onDestroy() {
  // Detaching makes callbacks already queued for the next frame find attached_ false, so they
  // never reach a destroyed worker.
  if (relay_) relay_->detach();
  if (instance == this) instance = nullptr;
}

AdRequest AdCSJJHBannerAdScript::buildRequest() const {
  AdRequest r;
  r.codeId = AndroidBannerCodeId;
  r.slideIntervalSeconds = 30;
  r.expressWidth = 320;
  r.expressHeight = 50;
  r.mediation.bidNotify = true;
  r.mediation.scenarioId = scenarioId;
  r.mediation.miniProgramAppId = miniProgramAppId;
  r.mediation.allowShowCloseButton = true;
  r.mediation.muted = true;
  r.mediation.volume = 0.7f;
  return r;
}

void AdCSJJHBannerAdScript::disposeBanner() {
  if (mExpressBannerAd) mExpressBannerAd->dispose();
  mExpressBannerAd.reset();
}

void AdCSJJHBannerAdScript::showBanner() {
  BaseBannerAdScript::showBanner();
  if (!isLoaded) CreateAndLoadAd();
}

void AdCSJJHBannerAdScript::hideBanner() {
  BaseBannerAdScript::hideBanner();
  disposeBanner();
  isLoaded = false;
}

void AdCSJJHBannerAdScript::CreateAndLoadAd() {
  disposeBanner();
  if (!network) {
    engine::log::error("AdCSJJHBannerAdScript: no ad network; no banner");
    return;
  }
  // The loader is created on the first load and reused by every later one.
  if (!loader_) loader_ = network->createLoader();
  loader_->requestBanner(buildRequest(), std::make_shared<LoadListener>(this, relay_), true);
}

void AdCSJJHBannerAdScript::OnBannerAdLoad(std::shared_ptr<BannerAd> ad) {
  isLoaded = true;
  // A second load that was under way (a refresh during a retry) replaces the banner on screen
  // instead of leaving it there unowned.
  if (mExpressBannerAd && mExpressBannerAd != ad) mExpressBannerAd->dispose();
  mExpressBannerAd = std::move(ad);
  ShowExpressBannerAd();
}

void AdCSJJHBannerAdScript::ShowExpressBannerAd() {
  if (!mExpressBannerAd) {
    engine::log::error("AdCSJJHBannerAdScript ShowExpressBannerAd: no banner was loaded");
    return;
  }
  mExpressBannerAd->setSlideIntervalTime(kSlideIntervalMs);
  // Both listeners are set before show, so an event raised during show already has a receiver.
  mExpressBannerAd->setInteractionListener(std::make_shared<InteractionListener>(relay_));
  mExpressBannerAd->setDislikeListener(std::make_shared<DislikeListener>(this, relay_));
  mExpressBannerAd->show(0, 0);
}

void AdCSJJHBannerAdScript::OnError(int code, const std::string& message) {
  const bool known = !ad_error::name(code).empty();
  (known ? engine::log::debug : engine::log::error)("AdCSJJHBannerAdScript OnError code:" + std::to_string(code) +
                                                    (known ? "" : " (unknown error code)") + " message:" + message);
  isLoaded = false;
  // Nothing in this class resets tryTimes, so a successful load does not restore the retries.
  // Starting from 0, failures raise it to 1, 2 and 3 and wait 30, 60 and 90 seconds; the fourth
  // finds 3 and stops.
  if (tryTimes > 2) return;
  ++tryTimes;
  TimerSchedule::Schedule(*this, float(tryTimes) * kRetryStepSeconds, [this] { showBanner(); });
}

void AdCSJJHBannerAdScript::OnSelected(int index, const std::string& reason, bool) {
  engine::log::debug("AdCSJJHBannerAdScript OnSelected " + std::to_string(index) + " " + reason);
  disposeBanner();
  // Must be false by the time the timer fires, or showBanner would take the banner as loaded and
  // request nothing.
  isLoaded = false;
  TimerSchedule::Schedule(*this, kDislikeReturnSeconds, [this] { showBanner(); });
}

}  // namespace klotski
