#pragma once
// What the ad workers and managers share: the player-facing toasts (by localisation tag or as a
// text), the clock the workers read "now (UTC)" from, and the device's network reachability.
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Scene;
}

namespace klotski {

namespace ad_tags {
inline constexpr const char* isloadingAdvertisement = "isloadingAdvertisement";
inline constexpr const char* advertisementLoadFail = "advertisementLoadFail";
inline constexpr const char* advertisementOpenFail = "advertisementOpenFail";
}  // namespace ad_tags

inline constexpr float kAdToastSeconds = 1.5f;

// The localised text of the tag as a toast (the tag itself when the table lacks it).
void showAdToastTag(engine::Scene& scene, std::string_view tag, float seconds = kAdToastSeconds);
void showAdToast(engine::Scene& scene, const std::string& text, float seconds);

// Seconds since 1970 (UTC). The workers read time through an AdClock so that tests and headless
// runs can drive it with the game's own clock.
using AdClock = std::function<double()>;
double systemUtcSeconds();

// The device's answer, or true when the scene has no device.
bool adNetworkReachable(engine::Scene& scene);

}  // namespace klotski
