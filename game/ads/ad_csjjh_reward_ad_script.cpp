/*
 * Loads a rewarded video, shows it and records what the viewing earned. The network's answers pass
 * through listeners and the relay to the worker on the main thread. showRewardAd clears the marks
 * of the previous viewing and notes the start time, against which the completion and reward
 * callbacks measure needTime. Nothing is paid out here: a valid reward that is not too early sets
 * _getRewordBool, and a close sets _AdClosedBool. awake must come before the first load, since it
 * creates the relay that the listeners share.
 */
#include "game/ads/ad_csjjh_reward_ad_script.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/ads/ad_callback_relay.hpp"

namespace klotski {

namespace {
constexpr float kLongToastSeconds = 5;

// Code 7 without a known name gives "7 (unknown)"; with a name, the name stands in the brackets.
// The view is turned into a std::string so that it can be concatenated.
std::string codeText(int code) {
  std::string_view name = ad_error::name(code);
  return std::to_string(code) + (name.empty() ? " (unknown)" : " (" + std::string(name) + ")");
}
}  // namespace

class AdCSJJHRewardAdScript::LoadListener final : public RewardVideoAdListener {
 public:
  LoadListener(AdCSJJHRewardAdScript* w, std::shared_ptr<AdCallbackRelay> relay) : w_(w), relay_(std::move(relay)) {}
  void OnError(int code, const std::string& message) override {
    // The worker pointer is copied into the lambda, so a deferred call depends on the relay's
    // attached check and not on this listener's lifetime.
    relay_->run("OnError", [w = w_, code, message] { w->OnError(code, message); });
  }
  void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) override {
    relay_->run("OnRewardVideoAdLoad", [w = w_, ad] { w->OnRewardVideoAdLoad(ad); });
  }
  // The ad given here is not kept; the worker takes its ad from OnRewardVideoAdLoad alone.
  void OnExpressRewardVideoAdLoad(std::shared_ptr<RewardVideoAd>) override {
    relay_->run("OnExpressRewardVideoAdLoad", nullptr);
  }
  void OnRewardVideoCached() override { relay_->run("OnRewardVideoCached", nullptr); }
  void OnRewardVideoCached(std::shared_ptr<RewardVideoAd>) override { relay_->run("OnRewardVideoCached(ad)", nullptr); }

 private:
  AdCSJJHRewardAdScript* w_;
  std::shared_ptr<AdCallbackRelay> relay_;
};

class AdCSJJHRewardAdScript::InteractionListener final : public RewardAdInteractionListener {
 public:
  InteractionListener(AdCSJJHRewardAdScript* w, std::shared_ptr<AdCallbackRelay> relay)
      : w_(w), relay_(std::move(relay)) {}
  // Only logged, because showRewardAd has already done the opening steps before calling show.
  void OnAdShow() override { relay_->run("OnAdShow", nullptr); }
  void OnAdVideoBarClick() override { relay_->run("OnAdVideoBarClick", nullptr); }
  void OnVideoSkip() override { relay_->run("OnVideoSkip", nullptr); }
  void OnAdClose() override {
    relay_->run("OnAdClose", [w = w_] { w->OnAdClose(); });
  }
  void OnVideoComplete() override {
    relay_->run("OnVideoComplete", [w = w_] { w->OnVideoComplete(); });
  }
  void OnVideoError() override {
    relay_->run("OnVideoError", [w = w_] { w->OnVideoError(); });
  }
  void OnRewardArrived(bool isRewardValid, int rewardType, const RewardBundle&) override {
    // The reward bundle is left out of the capture: the worker decides by validity and time, and
    // logs the type.
    relay_->run("OnRewardArrived", [w = w_, isRewardValid, rewardType] { w->OnRewardArrived(isRewardValid, rewardType); });
  }

 private:
  AdCSJJHRewardAdScript* w_;
  std::shared_ptr<AdCallbackRelay> relay_;
};

// A video the player chose to watch again earns nothing in the game: its events are only logged.
class AdCSJJHRewardAdScript::AgainListener final : public RewardAdInteractionListener {
 public:
  explicit AgainListener(std::shared_ptr<AdCallbackRelay> relay) : relay_(std::move(relay)) {}
  void OnAdShow() override { relay_->run("again OnAdShow", nullptr); }
  void OnAdVideoBarClick() override { relay_->run("again OnAdVideoBarClick", nullptr); }
  void OnAdClose() override { relay_->run("again OnAdClose", nullptr); }
  void OnVideoComplete() override { relay_->run("again OnVideoComplete", nullptr); }
  void OnVideoError() override { relay_->run("again OnVideoError", nullptr); }
  void OnVideoSkip() override { relay_->run("again OnVideoSkip", nullptr); }
  void OnRewardArrived(bool, int, const RewardBundle&) override { relay_->run("again OnRewardArrived", nullptr); }

 private:
  std::shared_ptr<AdCallbackRelay> relay_;
};

// Another video is always allowed, for the count in "个" of "金币".
class AdCSJJHRewardAdScript::PlayAgainController final : public RewardPlayAgainController {
 public:
  // Answers on the calling thread, before returning and without the relay; it touches no worker
  // state, so it needs no switch to the main thread. For a count of 2 the amount reads "2个".
  void GetPlayAgainCondition(int nextPlayAgainCount, std::function<void(PlayAgainCondition)> callback) override {
    PlayAgainCondition c;
    c.isEnablePlayAgain = true;
    c.rewardName = "金币";
    c.rewardAmount = std::to_string(nextPlayAgainCount) + "个";
    if (callback) callback(c);
  }
};

void AdCSJJHRewardAdScript::awake() {
  if (!instance) instance = this;
  relay_ = std::make_shared<AdCallbackRelay>(scene().mainThreadQueue(), className());
}

void AdCSJJHRewardAdScript::onDestroy() {
  // From here on, queued and late callbacks are dropped, so the plain worker pointers in the
  // listeners are no longer followed.
  if (relay_) relay_->detach();
  if (instance == this) instance = nullptr;
}

AdRequest AdCSJJHRewardAdScript::buildRequest() const {
  AdRequest r;
  r.codeId = AndroidRewardCodeId;
  r.userId = "user123";
  r.mediaExtra = "media_extra";
  r.orientation = AdOrientation::Vertical;
  // This name and amount only travel with the request; OnRewardArrived compares nothing with them.
  r.rewardName = "银币";
  r.rewardAmount = 777;
  r.mediation.extras = {{"gromoreExtra", gromoreExtra}, {"pangle", "pangleCustomData"}};
  r.mediation.scenarioId = "reward-m-scenarioId";
  r.mediation.bidNotify = true;
  r.mediation.useSurfaceView = false;
  return r;
}

void AdCSJJHRewardAdScript::CreateAndLoadAd(bool needErrorTip) {
  // Returns before anything is touched, so the load under way and its outcome are undisturbed.
  if (_loadState == LoadState::LOADING) return;
  BaseRewardAdScript::CreateAndLoadAd(needErrorTip);
  // May follow the base class's part because this dropAd, unlike the interstitial worker's, leaves
  // _loadState alone.
  dropAd();
  if (!network) {
    engine::log::error("AdCSJJHRewardAdScript: no ad network; the load fails");
    // No listener call will follow without a network, so the failure is flagged directly.
    _failedToLoadBool = true;
    return;
  }
  if (!loader_) loader_ = network->createLoader();
  loader_->requestRewardVideo(buildRequest(), std::make_shared<LoadListener>(this, relay_), true);
}

void AdCSJJHRewardAdScript::dropAd() {
  rewardVideoAdLoadSuccess = false;
  if (rewardAd) rewardAd->dispose();
  rewardAd.reset();
}

bool AdCSJJHRewardAdScript::isAdReady() {
  // The flag goes false when a video is shown, though the ad stays held, so a video on screen does
  // not count as ready.
  if (rewardVideoAdLoadSuccess && rewardAd) return true;
  engine::log::debug("AdCSJJHRewardAdScript isAdReady: no rewarded video is loaded");
  return false;
}

void AdCSJJHRewardAdScript::OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) {
  // An empty load is handled as a failed one, so that the success flag is never set without an ad
  // behind it.
  if (!ad) {
    OnError(0, "a load without an ad");
    return;
  }
  if (rewardAd && rewardAd != ad) rewardAd->dispose();
  rewardAd = std::move(ad);
  rewardVideoAdLoadSuccess = true;
  HandleRewardedAdLoaded();
}

void AdCSJJHRewardAdScript::OnError(int code, const std::string& message) {
  if (ad_error::name(code).empty())
    engine::log::error("AdCSJJHRewardAdScript OnError: unknown error code " + std::to_string(code) + " (" + message +
                       "); treated as a failed load");
  else
    engine::log::debug("AdCSJJHRewardAdScript OnError: " + codeText(code) + " " + message);
  // The ad is dropped first, so the failure handler already finds the worker without one.
  dropAd();
  HandleRewardedAdFailedToLoad();
}

void AdCSJJHRewardAdScript::showRewardAd() {
  // Checks only the held ad, not the success flag; with none held, the caller learns of it through
  // the failed-to-show handler.
  if (!rewardAd) {
    engine::log::debug("AdCSJJHRewardAdScript showRewardAd: 请先加载广告或等广告加载完成");
    HandleRewardedAdFailedToShow();
    return;
  }
  loadToShow = false;
  rewardAd->setInteractionListener(std::make_shared<InteractionListener>(this, relay_));
  rewardAd->setAgainInteractionListener(std::make_shared<AgainListener>(relay_));
  rewardAd->setPlayAgainController(std::make_shared<PlayAgainController>());
  HandleRewardedAdOpening();
  // The marks are reset before show because the relay runs main-thread callbacks at once: a
  // completion arriving during show would be wiped out by a later reset.
  rewardVideoAdLoadSuccess = false;
  isRewardGet = false;
  // Despite its name this is the moment of showing, from which needTime is counted.
  loadTime = now();
  rewardAd->show();
}

// The end of the video and the reward callback both come here, in either order; the second call
// finds no ad and just sets the flag again. isRewardGet means that the viewing was completed, not
// that a reward was earned.
void AdCSJJHRewardAdScript::completion() {
  if (rewardAd) rewardAd->dispose();
  rewardAd.reset();
  isRewardGet = true;
}

void AdCSJJHRewardAdScript::OnVideoComplete() {
  // The end of the video is a completion (no "reward not given" note on the close) but earns
  // nothing by itself: the network's valid-reward callback decides. One sooner than needTime
  // after the video went on screen is told, as a reward callback that early is.
  completion();
  // The comparison is strict: with a needTime of 10, an end after 8 brings the message and one
  // after exactly 10 does not.
  if (now() - loadTime < needTime) showAdToast(scene(), "系统异常，请观看广告获取奖励哦！", kLongToastSeconds);
}

void AdCSJJHRewardAdScript::OnRewardArrived(bool isRewardValid, int rewardType) {
  engine::log::debug(std::string("AdCSJJHRewardAdScript OnRewardArrived isRewardValid:") +
                     (isRewardValid ? "True" : "False") + " rewardType:" + std::to_string(rewardType));
  // Done before the validity test, so a refused reward also counts as a completion and a later
  // close does not add a second message to the one below.
  completion();
  if (!isRewardValid || now() - loadTime < needTime) {
    showAdToast(scene(), "系统异常，请观看广告获取奖励哦！", kLongToastSeconds);
    return;
  }
  // The one place in this code that marks a reward as earned; it is reached only by a valid
  // callback at or after needTime.
  _getRewordBool = true;
}

void AdCSJJHRewardAdScript::OnAdClose() {
  if (rewardAd) rewardAd->dispose();
  rewardAd.reset();
  // Set on every close, rewarded or not; the reward has its own flag, so the two can arrive in
  // either order.
  _AdClosedBool = true;
  // Still false only if neither the end of the video nor a reward callback came before the close,
  // as when the player leaves early.
  if (!isRewardGet) showAdToast(scene(), "如遇奖励未发放，请等待广告完全播放完毕哦！", kLongToastSeconds);
}

void AdCSJJHRewardAdScript::OnVideoError() {
  if (rewardAd) rewardAd->dispose();
  rewardAd.reset();
  // Reported as a failed show. isRewardGet is left as it was, so a close that follows an error
  // before completion still brings the note about unfinished videos.
  HandleRewardedAdFailedToShow();
}

}  // namespace klotski
