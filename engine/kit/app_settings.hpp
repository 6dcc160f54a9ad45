#pragma once
// Settings records of the game template, read from assets/config/ at start:
//   "AppSettings" (AppSettings.json): values of the app such as the gem price of a rescue;
//   "AdSettings" (AdSettings.json): what the ad facade checks before it forwards a call.
// A missing or damaged file is logged and the record's defaults are used, so the game still runs.
//
//   engine::AdSettings ads = engine::loadAdSettings(assetsFolder + "/config/AdSettings.json");
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/json_io.hpp"
#include "engine/core/log.hpp"

namespace engine {

struct AppSettings {
  int rescueGameGemsAmount = 10;  // gems a tool costs in the tool-use dialog
};
ENGINE_JSON_RECORD(AppSettings, rescueGameGemsAmount)

// The ad networks the facade can select; this game uses Custom (its own adapter).
enum class AdNetworkSelection : int { Network0 = 0, Network1 = 1, Network2 = 2, Network3 = 3, Custom = 4 };

struct AdSettings {
  bool adsEnabled = true;
  bool bannerAdsEnabled = true;
  bool interstitialAdsEnabled = true;
  bool rewardedAdsEnabled = true;
  int delayBetweenIngerstitials = 30;  // seconds
  AdNetworkSelection selectedAdNetwork = AdNetworkSelection::Custom;
};
ENGINE_JSON_RECORD(AdSettings, adsEnabled, bannerAdsEnabled, interstitialAdsEnabled, rewardedAdsEnabled,
                   delayBetweenIngerstitials, selectedAdNetwork)

AppSettings loadAppSettings(const std::string& path);
// Members missing from the file or of the wrong type keep their defaults, each with a log line.
AdSettings loadAdSettings(const std::string& path);

// A settings record from a JSON file; a missing or damaged file is logged (naming `what`) and the
// record's defaults are used.
template <class T>
T loadSettingsRecord(const std::string& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::error(std::string(what) + " file " + path + " cannot be read; using the defaults");
    return T{};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  JsonResult<T> r = parseJson<T>(ss.str());
  if (!r) {
    log::error(std::string(what) + " file " + path + ": " + r.error + "; using the defaults");
    return T{};
  }
  return r.value;
}

}  // namespace engine
