/*
 * Reads the two settings records from JSON and returns a usable record even when the file is
 * missing or damaged. The app settings are taken whole or not at all, while the ad settings are
 * read member by member, so one bad value costs only that member. Range checks follow once the ad
 * members are in.
 */
#include "engine/kit/app_settings.hpp"

namespace engine {

namespace {

// One member of the ad settings: read when present and of the right type, otherwise the default
// stays and a line says why.
template <class M>
void readAdMember(const Json& j, const char* name, M AdSettings::*field, AdSettings& out) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) {
    log::error(std::string("AdSettings: member '") + name + "' is missing; using the default");
    return;
  }
  // Wrapping the member in an object of its own lets the record's normal reader check its type
  // without the other members interfering. Only this field is copied out, since the rest of
  // r.value did not come from the file.
  Json one = Json::object();
  one[name] = *it;
  JsonResult<AdSettings> r = fromJson<AdSettings>(one);
  if (!r) {
    log::error("AdSettings: " + r.error + "; using the default");
    return;
  }
  out.*field = r.value.*field;
}

}  // namespace

AppSettings loadAppSettings(const std::string& path) { return loadSettingsRecord<AppSettings>(path, "AppSettings"); }

AdSettings loadAdSettings(const std::string& path) {
  AdSettings s;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::error("AdSettings file " + path + " cannot be read; using the defaults");
    return s;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  std::optional<Json> j = parseJsonText(ss.str(), &error);
  if (!j || !j->is_object()) {
    log::error("AdSettings file " + path + ": " + (j ? std::string("not an object") : error) + "; using the defaults");
    return s;
  }
  readAdMember(*j, "adsEnabled", &AdSettings::adsEnabled, s);
  readAdMember(*j, "bannerAdsEnabled", &AdSettings::bannerAdsEnabled, s);
  readAdMember(*j, "interstitialAdsEnabled", &AdSettings::interstitialAdsEnabled, s);
  readAdMember(*j, "rewardedAdsEnabled", &AdSettings::rewardedAdsEnabled, s);
  readAdMember(*j, "delayBetweenIngerstitials", &AdSettings::delayBetweenIngerstitials, s);
  readAdMember(*j, "selectedAdNetwork", &AdSettings::selectedAdNetwork, s);
  // The type check alone does not bound the number, so it is tested against the enumerators 0 to
  // 4: a 7 in the file becomes Custom.
  const int n = static_cast<int>(s.selectedAdNetwork);
  if (n < 0 || n > 4) {
    log::error("AdSettings: selectedAdNetwork " + std::to_string(n) + " is not a network; using Custom");
    s.selectedAdNetwork = AdNetworkSelection::Custom;
  }
  // A delay of 0 is kept as valid; -5 becomes 0, not the default of 30.
  if (s.delayBetweenIngerstitials < 0) {
    log::error("AdSettings: delayBetweenIngerstitials " + std::to_string(s.delayBetweenIngerstitials) +
               " is below 0; using 0");
    s.delayBetweenIngerstitials = 0;
  }
  return s;
}

}  // namespace engine
