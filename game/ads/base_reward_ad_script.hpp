#pragma once
// The network-independent half of a rewarded-video worker: the load state, the 30-second load
// timer, the show-as-soon-as-loaded request, the failure toasts, and the deferral of network
// events to the frame loop: a network callback only notes an event in a flag, and the worker acts
// on the flags once a frame, in a fixed order (reward, failed load, failed show, close, then the
// fail-and-require-again step), calling back into the rewarded-ad manager.
//
// A network worker derives from it, overrides OnStart, CreateAndLoadAd (calling this class's
// part first), isAdReady and showRewardAd, and notes its network's events through the
// Handle... operations and the flags.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/task_scheduler.hpp"
#include "game/ads/ad_tips.hpp"
#include "game/ads/ad_worker.hpp"

namespace klotski {

class BaseRewardAdScript : public engine::Component, public IAdWorker {
 public:
  static constexpr float kLoadTimeoutSeconds = 30;
  static constexpr double kMaxAdAgeSeconds = 4.0 * 3600;  // the base readiness rule

  LoadState _loadState = LoadState::NONE;
  bool loadToShow = false;        // a player request waits: show the ad the moment it loads
  double loadTime = 0;            // UTC seconds of the last successful load
  std::string _adType;            // the pending request's tag; empty when none
  ActionCallBack _sussActionCallBack;
  BoolCallBack _failActionCallBack;
  BoolCallBack _requireNextAdCallBack;
  engine::TaskHandle loadTimer;
  // Events noted by network callbacks, handled at the next frame.
  bool _getRewordBool = false;
  bool _failedToLoadBool = false;
  bool _failedToShowBool = false;
  bool _AdClosedBool = false;
  bool _failAndRequireAgain = false;

  // "Now (UTC)"; the scene connects the game's clock (the system clock when unset).
  AdClock utcNow;

  // IAdWorker
  void UserChoseToWatchAd(const std::string& adType, ActionCallBack actionCallBack, BoolCallBack failActionCallBack,
                          BoolCallBack requireNextAdCallBack, BoolCallBack closeCallBack) override;
  void setCallBack(ActionCallBack actionCallBack, BoolCallBack failActionCallBack,
                   BoolCallBack requireNextAdCallBack) override;
  // This class's part of a background load: log, state LOADING, a fresh load timer.
  void CreateAndLoadAd(bool needErrorTip) override;
  // LOADSUCC and the load under four hours old.
  bool isAdReady() override;

  virtual void OnStart() {}
  virtual void showRewardAd() {}
  virtual void HandleRewardedAdLoaded();
  virtual void HandleRewardedAdFailedToLoad();
  virtual void failedtoLoadDone();
  virtual void HandleRewardedAdOpening();
  virtual void HandleRewardedAdFailedToShow();
  virtual void faileToShowDone();
  void AdClosedDone();

  // The name the log lines start with.
  virtual const char* className() const { return "BaseRewardAdScript"; }

  void start() override { OnStart(); }
  void update(float dt) override;

 protected:
  double now() const { return utcNow ? utcNow() : systemUtcSeconds(); }
  // Leaving LOADING stops the load timer.
  void setLoadState(LoadState state);
  void stopLoadTimer();
  void failureHandler(bool value);
  void onLoadTimeout();
  bool reachable();
};

}  // namespace klotski
