/*
 * Gates the game's ad calls behind the settings and passes them to the network component found or
 * added in awake(). Without a supported network, network_ stays null and the show, hide and
 * availability calls do nothing or answer false. Results travel the other way: the On... methods
 * turn notifications into events, adding the stored tag to the rewarded ones and stamping the time
 * that spaces out interstitials.
 */
#include "game/ads/ad_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/ads/custom_ad_manager.hpp"

namespace klotski {

// Adapts the facade to the narrower InterstitialAds interface, dropping the closed flag that its
// callback does not take. The facade owns the adapter, so the reference held here stays valid for
// the adapter's lifetime.
class AdManager::Interstitials final : public InterstitialAds {
 public:
  explicit Interstitials(AdManager& ads) : ads_(ads) {}
  bool IsInterstitialAvailable() override { return ads_.IsInterstitialAvailable(); }
  void ShowInterstitial(std::function<void()> onClose) override {
    ads_.ShowInterstitial([onClose = std::move(onClose)](bool) {
      if (onClose) onClose();
    });
  }

 private:
  AdManager& ads_;
};

AdManager::AdManager() : interstitials_(std::make_unique<Interstitials>(*this)) {}
// Defaulted here because the unique_ptr needs the complete Interstitials type to delete it.
AdManager::~AdManager() = default;

InterstitialAds& AdManager::interstitials() { return *interstitials_; }

void AdManager::awake() {
  if (!instance) instance = this;
  if (settings.selectedAdNetwork == engine::AdNetworkSelection::Custom) {
    // A component the scene has already placed on this object is reused, keeping whatever was set
    // on it.
    network_ = gameObject().getComponent<CustomAdManager>();
    if (!network_) network_ = &gameObject().addComponent<CustomAdManager>();
  } else {
    engine::log::error("AdManager: the selected ad network " + std::to_string(int(settings.selectedAdNetwork)) +
                       " is not part of this game; no ads");
  }
}

void AdManager::start() {
  // The network's own start-up belongs to the start-up sequence; the first banner is asked for
  // ten seconds after the network has started.
  if (network_ && settings.adsEnabled) network_->InitializeAds();
}

void AdManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

void AdManager::ShowBanner() {
  if (adFree() || !settings.adsEnabled || !settings.bannerAdsEnabled || !network_) return;
  network_->ShowBanner();
}

void AdManager::HideBanner() {
  // The ad-free flag is left out on purpose of the check: a banner already on screen can still be
  // hidden once the player becomes ad-free.
  if (!settings.adsEnabled || !settings.bannerAdsEnabled || !network_) return;
  network_->HideBanner();
}

bool AdManager::IsInterstitialAvailable() {
  if (!adobjectInit || adFree() || !settings.adsEnabled || !settings.interstitialAdsEnabled || !network_) return false;
  return network_->IsInterstitialAvailable();
}

void AdManager::ShowInterstitial(std::function<void(bool)> closeCallBack) {
  if (!settings.adsEnabled || !settings.interstitialAdsEnabled || !network_) return;
  // Zero means none has been shown yet, so the first request is not held back. With a delay of 30
  // and the last one shown at 100, a request at 120 is refused and one at 130 passes. A refused
  // request does not run closeCallBack.
  if (lastInterstitialShownTime != 0 &&
      scene().time() - lastInterstitialShownTime < float(settings.delayBetweenIngerstitials)) {
    engine::log::debug("AdManager: an interstitial within " + std::to_string(settings.delayBetweenIngerstitials) +
                       " s of the last one is not shown");
    return;
  }
  network_->ShowInterstitial(std::move(closeCallBack));
}

bool AdManager::IsRewardedAvailable() {
  if (!settings.adsEnabled || !settings.rewardedAdsEnabled || !network_) return false;
  return network_->IsRewardedAvailable();
}

void AdManager::ShowRewardedWithTag(const std::string& tag) {
  // Stored before the checks; the closed and rewarded events report whatever tag was requested
  // last.
  rewardedVideoTag = tag;
  if (!settings.adsEnabled || !settings.rewardedAdsEnabled || !network_) return;
  network_->ShowRewarded();
}

void AdManager::OnRewardedLoaded() { OnRewardedLoadedEvent.invoke(); }

void AdManager::OnRewardedClosed() { OnRewardedClosedEvent.invoke(rewardedVideoTag); }

void AdManager::OnRewardedAdRewarded() { OnRewardedAdRewardedEvent.invoke(rewardedVideoTag); }

void AdManager::OnInterstitialShown() {
  engine::log::debug("AdManager-->OnInterstitialShown");
  // The delay counts from the ad being shown, not from the request, so a request that shows
  // nothing does not use it up.
  lastInterstitialShownTime = scene().time();
  OnInterstitialShownEvent.invoke();
}

}  // namespace klotski
