/*
 * Builds the ad managers around the workers that have registered themselves, and tears them down
 * with the component. For the rewarded and banner managers, getInstance() comes back here to the
 * matching create method, and the manager's constructor then records itself as the static
 * instance. A manager keeps the worker list it was built with, so workers must register before the
 * first getInstance() call.
 */
#include "game/ads/ad_init_and_cache.hpp"

#include "game/ads/ad_csjjh_banner_ad_script.hpp"
#include "game/ads/ad_csjjh_new_interstitial_ad_script.hpp"
#include "game/ads/ad_csjjh_reward_ad_script.hpp"
#include "game/ads/ad_management.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/banner_ad_ad_management.hpp"
#include "game/ads/interial_ad_management.hpp"

namespace klotski {

AdInitAndCache::AdInitAndCache() = default;
AdInitAndCache::~AdInitAndCache() = default;

void AdInitAndCache::awake() {
  if (!instance) instance = this;
}

void AdInitAndCache::start() {
  AdManagement::getInstance();
  InterialAdManagement::getInstance();
  BannerAdAdManagement::getInstance();
  // Raised last: AdManager::IsInterstitialAvailable() answers false until this is set.
  AdManager::adobjectInit = true;
}

void AdInitAndCache::onDestroy() {
  // A duplicate component never became the instance, so its end must not lower the shared flag.
  if (instance != this) return;
  AdManager::adobjectInit = false;
  bannerAdAdManagement_.reset();
  interialAdManagement_.reset();
  adManagement_.reset();
  instance = nullptr;
}

void AdInitAndCache::createAdManagement() {
  if (adManagement_) return;
  std::vector<IAdWorker*> workers;
  // An unregistered worker is skipped, so the list can be empty and the managers have to cope with
  // that.
  if (auto* w = AdCSJJHRewardAdScript::Instance()) workers.push_back(w);
  adManagement_ = std::make_unique<AdManagement>(std::move(workers), routineHost ? *routineHost : *this);
}

void AdInitAndCache::createInterialAdManagement() {
  if (interialAdManagement_) return;
  std::vector<IAdWorker*> workers;
  if (auto* w = AdCSJJHNewInterstitialAdScript::Instance()) workers.push_back(w);
  interialAdManagement_ = std::make_unique<InterialAdManagement>(std::move(workers));
}

void AdInitAndCache::createBannerAdAdManagement() {
  if (bannerAdAdManagement_) return;
  std::vector<BaseBannerAdScript*> workers;
  if (auto* w = AdCSJJHBannerAdScript::Instance()) workers.push_back(w);
  bannerAdAdManagement_ = std::make_unique<BannerAdAdManagement>(std::move(workers), routineHost ? *routineHost : *this);
}

}  // namespace klotski
