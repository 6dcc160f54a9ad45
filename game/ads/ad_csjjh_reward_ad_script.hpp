#pragma once
// The rewarded-video worker on the game's ad network: builds the request, holds the loaded ad,
// shows it, and decides from the network's callbacks whether the reward is due: only a valid-reward
// callback earns it, and not one sooner than needTime seconds after the video went on screen. The
// network's callbacks reach it on the main thread through a relay and only note events; the
// base class acts on them at the next frame.
//
//   auto& w = adObject.addComponent<klotski::AdCSJJHRewardAdScript>();
//   w.network = &network;  w.AndroidRewardCodeId = slots.AndroidRewardCodeId;
//   // later, through the rewarded-ad manager: w.UserChoseToWatchAd("ShowRewarded", ...)
//
// One instance per scene (Instance()), registered when the component wakes.
#include <memory>
#include <string>

#include "game/ads/base_reward_ad_script.hpp"
#include "game/protocol/ad_network.hpp"

namespace klotski {

class AdCallbackRelay;

class AdCSJJHRewardAdScript : public BaseRewardAdScript {
 public:
  static AdCSJJHRewardAdScript* Instance() { return instance; }
  static constexpr int needTime = 5;  // seconds on screen before a completion earns the reward

  // Set by the scene.
  AdNetwork* network = nullptr;
  std::string AndroidRewardCodeId;
  std::string gromoreExtra;

  std::shared_ptr<RewardVideoAd> rewardAd;
  bool rewardVideoAdLoadSuccess = false;  // an ad is loaded and not yet shown
  double loadTime = 0;                    // UTC seconds when the current ad went on screen
  bool isRewardGet = false;               // a completion callback arrived for the current ad

  void OnStart() override {}
  void CreateAndLoadAd(bool needErrorTip) override;
  bool isAdReady() override;
  void showRewardAd() override;
  const char* className() const override { return "AdCSJJHRewardAdScript"; }

  // The network's callbacks, on the main thread.
  void OnError(int code, const std::string& message);
  void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad);
  void OnAdClose();
  void OnVideoComplete();
  void OnVideoError();
  void OnRewardArrived(bool isRewardValid, int rewardType);

  // The request a background load sends.
  AdRequest buildRequest() const;

  void awake() override;
  void onDestroy() override;

 private:
  static inline AdCSJJHRewardAdScript* instance = nullptr;
  class LoadListener;
  class InteractionListener;
  class AgainListener;
  class PlayAgainController;

  void dropAd();
  void completion();

  std::shared_ptr<AdCallbackRelay> relay_;
  std::shared_ptr<AdLoader> loader_;
};

}  // namespace klotski
