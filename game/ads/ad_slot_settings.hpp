#pragma once
// The build's ad settings (assets/config/AdSlots.json): the application's id and name at the ad
// network, the mediation layer's local configuration, the code id of each slot and the fixed
// texts the requests carry. None of them is part of the game's logic; the application id and the
// mediation configuration ship in no code (the environment's KLOTSKI_AD_APP_ID and
// KLOTSKI_AD_MEDIATION_CONFIG override the file), and neither is logged.
//
//   klotski::AdSlotSettings slots = klotski::loadAdSlotSettings(assets + "/config/AdSlots.json");
#include <string>

#include "engine/core/json_io.hpp"

namespace klotski {

struct AdSlotSettings {
  std::string appId;              // the game's application id at the network (7 digits)
  std::string appName = "Qelvora";
  // The mediation layer's fallback configuration as the network issued it (a JSON object with a
  // cipher version and an enciphered message), handed over unchanged.
  std::string mediationLocalConfig;
  std::string AndroidRewardCodeId = "900000001";
  std::string AndroidInterstitalCodeId = "900000002";
  std::string iOSInterstitalCodeId = "900000003";
  std::string AndroidBannerCodeId = "900000004";
  std::string gromoreExtra = "reward-server-side-extra";  // marks the server-side reward extra
  std::string bannerScenarioId = "banner-m-scenarioId";
  std::string bannerMiniProgramAppId = "mini-program-app-id";
};
ENGINE_JSON_RECORD(AdSlotSettings, appId, appName, mediationLocalConfig, AndroidRewardCodeId, AndroidInterstitalCodeId, iOSInterstitalCodeId,
                   AndroidBannerCodeId, gromoreExtra, bannerScenarioId, bannerMiniProgramAppId)

// A missing or damaged file is logged and the defaults are used; then the environment's values.
AdSlotSettings loadAdSlotSettings(const std::string& path);

}  // namespace klotski
