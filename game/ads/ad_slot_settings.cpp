#include "game/ads/ad_slot_settings.hpp"

#include "engine/kit/app_settings.hpp"

namespace klotski {

AdSlotSettings loadAdSlotSettings(const std::string& path) {
  return engine::loadSettingsRecord<AdSlotSettings>(path, "AdSlots");
}

}  // namespace klotski
