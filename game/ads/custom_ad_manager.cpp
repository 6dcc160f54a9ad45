/*
 * Forwards facade calls to the banner, interstitial and rewarded managers and routes their results
 * back to AdManager. The managers are fetched anew through getInstance() on each call and not
 * kept, since the answer can change from null once ads start. A show request hands over a lambda
 * that ends in AdManager's rewarded or interstitial notification.
 */
#include "game/ads/custom_ad_manager.hpp"

#include "engine/core/log.hpp"
#include "game/ads/ad_management.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/banner_ad_ad_management.hpp"
#include "game/ads/interial_ad_management.hpp"

namespace klotski {

void CustomAdManager::StartLoadingAds() {
  if (BannerAdAdManagement* m = BannerAdAdManagement::getInstance()) m->showBanner();
}

void CustomAdManager::ShowBanner() {
  engine::log::debug("showBanner()-3");
  if (BannerAdAdManagement* m = BannerAdAdManagement::getInstance()) m->showBanner();
}

void CustomAdManager::HideBanner() {
  if (BannerAdAdManagement* m = BannerAdAdManagement::getInstance()) m->hideBanner();
}

bool CustomAdManager::IsInterstitialAvailable() {
  InterialAdManagement* m = InterialAdManagement::getInstance();
  // Asking has a side effect: when no worker is ready, the manager starts loads before it answers
  // false.
  return m && m->isInterstitialAvailable();
}

void CustomAdManager::ShowInterstitial(std::function<void(bool)> closeCallBack) {
  if (InterialAdManagement* m = InterialAdManagement::getInstance())
    m->UserChoseToWatchAd(
        "ShowInterstitial", [this](bool shown, const std::string&) { OnInterstitialShowEvent(shown); },
        std::move(closeCallBack));
}

bool CustomAdManager::IsRewardedAvailable() {
  AdManagement* m = AdManagement::getInstance();
  return m && m->isRewardedAvailable();
}

void CustomAdManager::ShowRewarded() {
  AdManagement* m = AdManagement::getInstance();
  // No reward callback follows in this case, so the error line is the only trace of the request.
  if (!m) {
    engine::log::error("CustomAdManager: a rewarded video was asked for before the ad network started");
    return;
  }
  // The lambda holds a plain this pointer, so the adapter must outlive the request.
  m->UserChoseToWatchAd("ShowRewarded",
                        [this](bool getWard, const std::string& adType) { OnRewardedAdReceivedRewardEvent(getWard, adType); });
}

void CustomAdManager::OnRewardedAdReceivedRewardEvent(bool, const std::string&) {
  // Both arguments are dropped: AdManager gets the same notification whatever they hold.
  if (AdManager* ads = AdManager::Instance()) ads->OnRewardedAdRewarded();
}

void CustomAdManager::OnInterstitialShowEvent(bool) {
  if (AdManager* ads = AdManager::Instance()) ads->OnInterstitialShown();
}

}  // namespace klotski
