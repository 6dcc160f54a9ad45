#pragma once
// Creates the three ad managers when the ad object first runs (the object is activated once the
// ad network has started), then tells the ad facade that the game's managers exist. It owns the
// managers; their routines (the first background load, the banner refresh) run on the routine
// host, the start-up's long-lived component when the scene sets one, else on this component.
//
//   adObject: CSJExample, the network workers, then AdInitAndCache (it finds the workers' single
//   instances when it runs).
#include <memory>

#include "engine/core/component.hpp"

namespace klotski {

class AdManagement;
class InterialAdManagement;
class BannerAdAdManagement;

class AdInitAndCache : public engine::Component {
 public:
  AdInitAndCache();
  ~AdInitAndCache() override;

  // The registered instance (set when the component wakes).
  static AdInitAndCache* Instance() { return instance; }

  // Where the managers' routines run (set in the scene before the ad object first runs; null:
  // this component).
  engine::Component* routineHost = nullptr;

  // Each manager is made once, with the workers registered by then.
  void createAdManagement();
  void createInterialAdManagement();
  void createBannerAdAdManagement();

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  static inline AdInitAndCache* instance = nullptr;
  std::unique_ptr<AdManagement> adManagement_;
  std::unique_ptr<InterialAdManagement> interialAdManagement_;
  std::unique_ptr<BannerAdAdManagement> bannerAdAdManagement_;
};

}  // namespace klotski
