#pragma once
// The banner worker on the game's ad network: shows a banner when none is loaded (a loaded one is
// left alone), retries a failed load after 30, 60 and 90 seconds (three retries a run, then only
// the manager's refresh tries again), and brings a banner the player dismissed back after 60
// seconds. Its network callbacks reach it on the main thread through a relay.
//
// One instance per scene (Instance()), registered when the component wakes.
#include <memory>
#include <string>

#include "game/ads/base_banner_ad_script.hpp"
#include "game/protocol/ad_network.hpp"

namespace klotski {

class AdCallbackRelay;

class AdCSJJHBannerAdScript : public BaseBannerAdScript {
 public:
  static AdCSJJHBannerAdScript* Instance() { return instance; }
  static constexpr float kRetryStepSeconds = 30;
  static constexpr float kDislikeReturnSeconds = 60;
  static constexpr int kSlideIntervalMs = 30000;

  // Set by the scene.
  AdNetwork* network = nullptr;
  std::string AndroidBannerCodeId;
  std::string scenarioId;
  std::string miniProgramAppId;

  std::shared_ptr<BannerAd> mExpressBannerAd;
  bool isLoaded = false;  // a banner is loaded and on screen

  void OnStart() override {}
  void showBanner() override;
  void hideBanner() override;
  const char* className() const override { return "AdCSJJHBannerAdScript"; }
  void CreateAndLoadAd();
  void ShowExpressBannerAd();

  // The network's callbacks, on the main thread.
  void OnError(int code, const std::string& message);
  void OnBannerAdLoad(std::shared_ptr<BannerAd> ad);
  void OnSelected(int index, const std::string& reason, bool enforce);

  AdRequest buildRequest() const;

  void awake() override;
  void onDestroy() override;

 private:
  static inline AdCSJJHBannerAdScript* instance = nullptr;
  class LoadListener;
  class InteractionListener;
  class DislikeListener;

  void disposeBanner();

  std::shared_ptr<AdCallbackRelay> relay_;
  std::shared_ptr<AdLoader> loader_;
};

}  // namespace klotski
