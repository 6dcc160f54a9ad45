#include "game/platform/android_util.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/json_io.hpp"
#include "engine/core/log.hpp"

namespace klotski {

ENGINE_JSON_RECORD(HostConfig, iSAgeTip, iSShowPrivacyPolicy, iSShowIndependentPrivacyPolicy, isNeedNameCodeVerifed)

namespace {

struct Bridge {
  std::shared_ptr<HostActivity> activity;
  HostConfig config;
};
Bridge& bridge() {
  static Bridge b;
  return b;
}

// The answer of the host, or of the configuration when no host is joined.
int ask(std::string_view method, int HostConfig::*fallback) {
  if (const auto& a = bridge().activity) return a->callInt(method);
  return bridge().config.*fallback;
}

}  // namespace

bool HostConfig::load(const std::string& path, HostConfig& config, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = engine::parseJson<HostConfig>(text.str());
  if (!parsed) {
    if (error) *error = path + ": " + parsed.error;
    return false;
  }
  config = parsed.value;
  return true;
}

int AndroidUtil::iSAgeTip() { return ask("iSAgeTip", &HostConfig::iSAgeTip); }
int AndroidUtil::iSShowPrivacyPolicy() { return ask("iSShowPrivacyPolicy", &HostConfig::iSShowPrivacyPolicy); }
int AndroidUtil::iSShowIndependentPrivacyPolicy() {
  return ask("iSShowIndependentPrivacyPolicy", &HostConfig::iSShowIndependentPrivacyPolicy);
}
int AndroidUtil::isNeedNameCodeVerifed() { return ask("isNeedNameCodeVerifed", &HostConfig::isNeedNameCodeVerifed); }

void AndroidUtil::showIndependentPrivacy() {
  if (const auto& a = bridge().activity) a->call("showIndependentPrivacy");
  else engine::log::debug("showIndependentPrivacy: no host application to show its privacy screen");
}

void AndroidUtil::SetHostActivity(std::shared_ptr<HostActivity> activity) { bridge().activity = std::move(activity); }
std::shared_ptr<HostActivity> AndroidUtil::hostActivity() { return bridge().activity; }

void AndroidUtil::LoadHostConfig(const std::string& assetsDir) {
  const std::string path = (std::filesystem::path(assetsDir) / "config" / "host.json").string();
  HostConfig config;
  std::string error;
  if (HostConfig::load(path, config, &error)) bridge().config = config;
  else if (std::filesystem::exists(path)) engine::log::error("host configuration: " + error);
}

void AndroidUtil::SetHostConfig(const HostConfig& config) { bridge().config = config; }
HostConfig AndroidUtil::hostConfig() { return bridge().config; }

}  // namespace klotski
