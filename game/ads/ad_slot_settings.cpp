/*
 * Reads the ad slot record, then lets two environment variables replace its fields.
 */
#include "game/ads/ad_slot_settings.hpp"

#include <cstdlib>

#include "engine/kit/app_settings.hpp"

namespace klotski {

AdSlotSettings loadAdSlotSettings(const std::string& path) {
  AdSlotSettings s = engine::loadSettingsRecord<AdSlotSettings>(path, "AdSlots");
  // A variable that is set but empty still replaces the value.
  if (const char* v = std::getenv("KLOTSKI_AD_APP_ID")) s.appId = v;
  if (const char* v = std::getenv("KLOTSKI_AD_MEDIATION_CONFIG")) s.mediationLocalConfig = v;
  return s;
}

}  // namespace klotski
