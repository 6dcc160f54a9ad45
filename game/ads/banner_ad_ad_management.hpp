#pragma once
// The banner manager: asks its workers for a banner in rotation, and from the first request on
// asks again every 180 seconds for as long as the game runs (a worker leaves a loaded banner
// alone).
//
// Created on first use once the ad object runs (getInstance(); null before), owned by
// AdInitAndCache, whose component runs the refresh loop.
#include <vector>

#include "engine/core/routine.hpp"

namespace engine {
class Component;
}

namespace klotski {

class BaseBannerAdScript;

class BannerAdAdManagement {
 public:
  static BannerAdAdManagement* getInstance();
  static constexpr float kRefreshSeconds = 180;

  std::vector<BaseBannerAdScript*> _baseBannerAdScriptList;
  int CSJ_BANNER_RATE = 10;  // not consulted
  int _currentWorkerIndex = 0;
  BaseBannerAdScript* _CurrentWorker = nullptr;
  bool initRefresh = false;

  BannerAdAdManagement(std::vector<BaseBannerAdScript*> workers, engine::Component& host);
  ~BannerAdAdManagement();
  BannerAdAdManagement(const BannerAdAdManagement&) = delete;
  BannerAdAdManagement& operator=(const BannerAdAdManagement&) = delete;

  void showBanner();
  void hideBanner();

 private:
  engine::Routine refreshLoop();
  engine::Component* host_;
  engine::RoutineHandle refresh_;
  static inline BannerAdAdManagement* instance_ = nullptr;
};

}  // namespace klotski
