#pragma once
// The interstitial manager: keeps every worker loading until one is ready, and serves a request
// with the first ready worker in rotation. When none is ready nothing is shown and neither
// callback is ever called (a load has started instead).
//
// Created on first use once the ad object runs (getInstance(); null before), owned by
// AdInitAndCache.
#include <string>
#include <vector>

#include "game/ads/ad_worker.hpp"

namespace klotski {

class InterialAdManagement {
 public:
  static InterialAdManagement* getInstance();

  std::vector<IAdWorker*> _adWorksList;
  int _currentWorkerIndex = 0;
  IAdWorker::ActionCallBack _currentSussCallBack;
  IAdWorker* _CurrentWorker = nullptr;
  std::string _currentAdType;

  explicit InterialAdManagement(std::vector<IAdWorker*> workers);
  ~InterialAdManagement();
  InterialAdManagement(const InterialAdManagement&) = delete;
  InterialAdManagement& operator=(const InterialAdManagement&) = delete;

  void requireAds();
  bool isInterstitialAvailable();
  void UserChoseToWatchAd(const std::string& adType, IAdWorker::ActionCallBack successActionCallBack,
                          IAdWorker::BoolCallBack closeCallBack);
  void sussToReward(bool getWard, const std::string& adtype);

 private:
  static inline InterialAdManagement* instance_ = nullptr;
};

}  // namespace klotski
