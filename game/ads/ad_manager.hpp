#pragma once
// The ad facade: the one object the game asks for ads. Each operation first checks the ad
// settings (and, for banners and interstitials, the player's ad-free flag), then forwards to the
// component of the selected ad network (CustomAdManager for this game), whose notifications come
// back here as events the game listens to.
//
//   AdManager* ads = AdManager::Instance();
//   auto sub = ads->OnRewardedAdRewardedEvent.subscribe([](const std::string& tag) { ... });
//   if (ads->IsRewardedAvailable()) ads->ShowRewardedWithTag("USE_HINT");
//   ads->ShowInterstitial([](bool closed) { ... });   // refused within delayBetweenIngerstitials
//
// A call that fails its check does nothing, or answers false. The play field and the game flow
// controller reach the interstitials through interstitials() (their InterstitialAds interface),
// the tool-use dialog the rewarded videos through the RewardedAds interface.
// One instance per scene, registered when the component wakes.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/kit/app_settings.hpp"
#include "game/ads/ad_event.hpp"
#include "game/ads/rewarded_ads.hpp"
#include "game/gameplay/gameplay_hooks.hpp"

namespace klotski {

class CustomAdManager;

class AdManager : public engine::Component, public RewardedAds {
 public:
  static AdManager* Instance() { return instance; }
  // True once the game's ad managers exist (set by AdInitAndCache).
  static inline bool adobjectInit = false;

  AdManager();
  ~AdManager() override;

  // Set by the scene before the component wakes.
  engine::AdSettings settings;
  std::function<bool()> isUserAdFree;  // the player's ad-free flag (null: not ad-free)

  std::string rewardedVideoTag;         // the tag of the latest rewarded request
  float lastInterstitialShownTime = 0;  // game seconds; 0 until the first interstitial

  // Beside RewardedAds' OnRewardedLoadedEvent and OnRewardedAdRewardedEvent (with the tag).
  AdEvent<const std::string&> OnRewardedClosedEvent;
  AdEvent<> OnInterstitialShownEvent;

  // What the game calls.
  void ShowBanner();
  void HideBanner();
  bool IsInterstitialAvailable();
  void ShowInterstitial(std::function<void(bool)> closeCallBack);
  bool IsRewardedAvailable() override;
  void ShowRewardedWithTag(const std::string& tag) override;

  // Notifications from the network's component and workers.
  void OnRewardedLoaded();
  void OnRewardedClosed();
  void OnRewardedAdRewarded();
  void OnInterstitialShown();

  // The selected network's component (null when the settings select a network this game lacks).
  CustomAdManager* network() const { return network_; }
  // The play field's and game flow's view of the interstitials.
  InterstitialAds& interstitials();

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  class Interstitials;
  bool adFree() const { return isUserAdFree && isUserAdFree(); }

  static inline AdManager* instance = nullptr;
  CustomAdManager* network_ = nullptr;
  std::unique_ptr<Interstitials> interstitials_;
};

}  // namespace klotski
