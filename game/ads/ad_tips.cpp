/*
 * Gives the ad code its toasts, wall-clock time and reachability check. Tags are localised first
 * and then take the same path as plain text.
 */
#include "game/ads/ad_tips.hpp"

#include <chrono>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/device/device.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/toast.hpp"

namespace klotski {

void showAdToastTag(engine::Scene& scene, std::string_view tag, float seconds) {
  showAdToast(scene, engine::Localization::of(scene).Get(tag), seconds);
}

void showAdToast(engine::Scene&, const std::string& text, float seconds) {
  engine::log::debug("ad toast: " + text);
  // Without a toast instance the text appears only in the debug log.
  if (engine::Toast* toast = engine::Toast::Instance()) toast->Show(text, seconds);
}

double systemUtcSeconds() {
  using namespace std::chrono;
  // Keeps fractions of a second, and can jump when the system clock is changed.
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool adNetworkReachable(engine::Scene& scene) {
  const engine::Device* device = scene.system<engine::Device>();
  return !device || device->networkReachable();
}

}  // namespace klotski
