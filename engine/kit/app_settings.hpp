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
#include <string_view>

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

// The text of a settings file; one error line naming `what` when it cannot be read.
inline std::optional<std::string> readSettingsFile(const std::string& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::error(std::string(what) + " file " + path + " cannot be read; using the defaults");
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A settings record from a JSON file; a missing or damaged file is logged (naming `what`) and the
// record's defaults are used.
template <class T>
T loadSettingsRecord(const std::string& path, const char* what) {
  std::optional<std::string> text = readSettingsFile(path, what);
  if (!text) return T{};
  JsonResult<T> r = parseJson<T>(*text);
  if (!r) {
    log::error(std::string(what) + " file " + path + ": " + r.error + "; using the defaults");
    return T{};
  }
  return r.value;
}

// A settings record read member by member from a JSON object: a member of the wrong type keeps its
// default with one error line naming it (`what`: member 'name': ...); missing and unknown members
// are quietly left alone. A text that is not a JSON object is one error line and all the defaults.
template <class T>
T settingsFromJsonMembers(std::string_view text, const std::string& source, const char* what) {
  const T defaults{};
  std::string error;
  std::optional<Json> j = parseJsonText(text, &error);
  if (!j || !j->is_object()) {
    log::error(std::string(what) + " file " + source + ": " + (j ? std::string("not a JSON object") : error) +
               "; using the defaults");
    return defaults;
  }
  Json merged = toJson(defaults);
  for (auto& [name, value] : merged.items()) {
    auto it = j->find(name);
    if (it == j->end() || it->is_null()) continue;
    Json one = Json::object();
    one[name] = *it;
    JsonResult<T> r = fromJson<T>(one);
    if (!r) {
      log::error(std::string(what) + " file " + source + ": " + r.error + "; using the default");
      continue;
    }
    value = *it;
  }
  return fromJson<T>(merged).value;
}

// The same from a file; a file that cannot be read is one error line and all the defaults.
template <class T>
T loadSettingsMembers(const std::string& path, const char* what) {
  std::optional<std::string> text = readSettingsFile(path, what);
  if (!text) return T{};
  return settingsFromJsonMembers<T>(*text, path, what);
}

}  // namespace engine
