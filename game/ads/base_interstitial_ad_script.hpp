#pragma once
// The network-independent half of an interstitial worker: the load state with its 30-second
// load timer (which only returns the state to NONE), and the deferral of the "shown" callback to
// the next frame. A request is served only when an ad is ready; otherwise a load starts and the
// request is dropped. Callbacks come with each request (setCallBack does nothing).
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/task_scheduler.hpp"
#include "game/ads/ad_tips.hpp"
#include "game/ads/ad_worker.hpp"

namespace klotski {

class BaseInterstitialAdScript : public engine::Component, public IAdWorker {
 public:
  static constexpr float kLoadTimeoutSeconds = 30;
  static constexpr double kMaxAdAgeSeconds = 4.0 * 3600;

  ActionCallBack _actionCallBack;  // the shown callback of the current request; used once
  BoolCallBack _closeCallBack;
  std::string _adType;
  bool _getRewordBool = false;     // the ad opened: the shown callback is due at the next frame
  double loadTime = 0;             // UTC seconds of the last successful load
  LoadState _loadState = LoadState::NONE;
  engine::TaskHandle loadTimer;

  AdClock utcNow;

  // IAdWorker
  void UserChoseToWatchAd(const std::string& adType, ActionCallBack actionCallBack, BoolCallBack failActionCallBack,
                          BoolCallBack requireNextAdCallBack, BoolCallBack closeCallBack) override;
  void setCallBack(ActionCallBack, BoolCallBack, BoolCallBack) override {}
  // This class's part of a load: state NONE, then LOADING, and a fresh load timer.
  void CreateAndLoadAd(bool needErrorTip) override;
  bool isAdReady() override;

  virtual void OnStart() {}
  virtual void HandleRewardedAdLoaded();
  virtual void showAd() {}
  // The network reports the ad open / closed.
  void adSussOpenCallBack() { _getRewordBool = true; }
  void closeCallBack();

  void start() override { OnStart(); }
  void update(float dt) override;

 protected:
  double now() const { return utcNow ? utcNow() : systemUtcSeconds(); }
  // Leaving LOADING stops the load timer.
  void setLoadState(LoadState state);
};

}  // namespace klotski
