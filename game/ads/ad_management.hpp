#pragma once
// The rewarded-video manager: serves a player's request through its workers in rotation, retries
// a failed request up to MAX_TRY times (and never more often than there are workers), gives up
// with the toast "advertisementLoadFail", and keeps one background load going, giving up on
// background loads for a while after more consecutive failures than there are workers.
//
// Created on first use once the ad object runs (getInstance(); null before), owned by
// AdInitAndCache, whose component also runs its routines.
#include <string>
#include <vector>

#include "engine/core/routine.hpp"
#include "game/ads/ad_worker.hpp"

namespace engine {
class Component;
}

namespace klotski {

class AdManagement {
 public:
  static AdManagement* getInstance();

  std::vector<IAdWorker*> _adWorksList;
  int MAX_TRY = 3;
  int _currentWorkerIndex = 0;
  std::string _currentADType;
  IAdWorker::ActionCallBack _currentSussCallBack;
  int _tryTime = 0;
  IAdWorker* _CurrentWorker = nullptr;
  int requireNextFailCount = 0;

  // host: the long-lived component that runs the first background load one frame later.
  AdManagement(std::vector<IAdWorker*> workers, engine::Component& host);
  ~AdManagement();
  AdManagement(const AdManagement&) = delete;
  AdManagement& operator=(const AdManagement&) = delete;

  void UserChoseToWatchAd(const std::string& adType, IAdWorker::ActionCallBack successActionCallBack);
  bool isRewardedAvailable();
  void sussToReward(bool getWard, const std::string& adType);
  void failToLoadCallBack(bool getWard);
  void requireNextAdCallBack(bool isFailed);

 private:
  engine::Routine firstLoad();
  int workerCount() const { return int(_adWorksList.size()); }
  engine::Component* host_;
  engine::RoutineHandle firstLoad_;
  static inline AdManagement* instance_ = nullptr;
};

}  // namespace klotski
