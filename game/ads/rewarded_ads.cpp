/*
 * A request only logs its tag here; neither of the base class's events is raised.
 */
#include "game/ads/rewarded_ads.hpp"

#include "engine/core/log.hpp"

namespace klotski {

void NoRewardedAds::ShowRewardedWithTag(const std::string& tag) {
  engine::log::debug("rewarded video for '" + tag + "' asked for: no video available");
}

}  // namespace klotski
