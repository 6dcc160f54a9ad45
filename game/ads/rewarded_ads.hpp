#pragma once
// The rewarded-video side of the ad manager, as the game's dialogs use it: whether a video is
// ready, a request to show one for a reason tag, and two events: a video has loaded, and a video
// has earned its reward (with the tag of the latest request).
//
//   klotski::RewardedAds& ads = ...;                    // set in the scene
//   if (ads.IsRewardedAvailable()) ads.ShowRewardedWithTag("USE_HINT");
//   auto sub = ads.OnRewardedAdRewardedEvent.subscribe([](const std::string& tag) { ... });
//
// The ad facade derives from this class and raises the events; until the ad network is in, the
// scene uses NoRewardedAds, which never has a video.
#include <string>

#include "game/ads/ad_event.hpp"

namespace klotski {

class RewardedAds {
 public:
  virtual ~RewardedAds() = default;

  // Whether a rewarded video can be shown now (asking may start a background load).
  virtual bool IsRewardedAvailable() = 0;
  // Shows a rewarded video for the reason tag; the reward arrives as OnRewardedAdRewardedEvent.
  virtual void ShowRewardedWithTag(const std::string& tag) = 0;

  AdEvent<> OnRewardedLoadedEvent;
  AdEvent<const std::string&> OnRewardedAdRewardedEvent;
};

// No ad network: no video is ever available, and a request to show one is logged and dropped.
class NoRewardedAds final : public RewardedAds {
 public:
  bool IsRewardedAvailable() override { return false; }
  void ShowRewardedWithTag(const std::string& tag) override;
};

}  // namespace klotski
