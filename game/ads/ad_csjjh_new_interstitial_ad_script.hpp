#pragma once
// The interstitial worker on the game's ad network: a full-screen video loaded ahead of time and
// shown between levels. A close starts the next load at once and calls the request's close
// callback; a video that errors drops the ad without a close callback. Its network callbacks
// reach it on the main thread through a relay.
//
// One instance per scene (Instance()), registered when the component wakes.
#include <memory>
#include <string>

#include "game/ads/base_interstitial_ad_script.hpp"
#include "game/protocol/ad_network.hpp"

namespace klotski {

class AdCallbackRelay;

class AdCSJJHNewInterstitialAdScript : public BaseInterstitialAdScript {
 public:
  static AdCSJJHNewInterstitialAdScript* Instance() { return instance; }

  // Set by the scene.
  AdNetwork* network = nullptr;
  std::string AndroidInterstitalCodeId;
  std::string iOSInterstitalCodeId;  // the other platform's slot; not consulted here

  std::shared_ptr<FullScreenVideoAd> fullScreenVideoAd;
  bool interstitialAdLoadSuccess = false;  // an ad is loaded and not yet opened

  void OnStart() override {}
  void CreateAndLoadAd(bool needErrorTip) override;
  bool isAdReady() override;
  void showAd() override;

  // The network's callbacks, on the main thread.
  void OnError(int code, const std::string& message);
  void OnFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> ad);
  void OnAdShow();
  void OnAdClose();
  void OnVideoError();

  AdRequest buildRequest() const;

  void awake() override;
  void onDestroy() override;

 private:
  static inline AdCSJJHNewInterstitialAdScript* instance = nullptr;
  class LoadListener;
  class InteractionListener;

  void dropAd();

  std::shared_ptr<AdCallbackRelay> relay_;
  std::shared_ptr<AdLoader> loader_;
};

}  // namespace klotski
