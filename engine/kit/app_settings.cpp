#include "engine/kit/app_settings.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"

namespace engine {

namespace {

template <class T>
T loadRecord(const std::string& path, const char* what) {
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

}  // namespace

AppSettings loadAppSettings(const std::string& path) { return loadRecord<AppSettings>(path, "AppSettings"); }

AdSettings loadAdSettings(const std::string& path) {
  AdSettings s = loadRecord<AdSettings>(path, "AdSettings");
  const int n = static_cast<int>(s.selectedAdNetwork);
  if (n < 0 || n > 4) {
    log::error("AdSettings: selectedAdNetwork " + std::to_string(n) + " is not a network; using Custom");
    s.selectedAdNetwork = AdNetworkSelection::Custom;
  }
  if (s.delayBetweenIngerstitials < 0) s.delayBetweenIngerstitials = 0;
  return s;
}

}  // namespace engine
