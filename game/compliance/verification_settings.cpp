/*
 * Builds the verification settings in two layers: a JSON config file first, then environment
 * variables laid over it field by field. Loading does not fail as a whole: an unusable file is
 * logged and the variables alone then fill the record. Required fields can therefore still be
 * empty in the result, which missing() tells the caller.
 */
#include "game/compliance/verification_settings.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/json_io.hpp"
#include "engine/core/log.hpp"

namespace klotski {

ENGINE_JSON_RECORD(VerificationSettings, host, appKey, appSecret, appcode, caFile)

std::vector<std::string> VerificationSettings::missing() const {
  // caFile is not checked, since empty is a valid choice there.
  std::vector<std::string> names;
  if (host.empty()) names.emplace_back("host");
  if (appKey.empty()) names.emplace_back("appKey");
  if (appSecret.empty()) names.emplace_back("appSecret");
  if (appcode.empty()) names.emplace_back("appcode");
  return names;
}

std::optional<VerificationSettings> VerificationSettings::fromFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = engine::parseJson<VerificationSettings>(text.str());
  if (!parsed) {
    // The reader's message quotes the text at a syntax fault and a wrong-typed number by value;
    // in this file either can be a credential, so only the part before the quote is kept.
    std::string why = std::move(parsed.error);
    for (const char* quote : {"; last read", ", got "})
      if (const auto at = why.find(quote); at != std::string::npos) why.resize(at);
    if (error) *error = path + ": " + why;
    return std::nullopt;
  }
  return std::move(parsed.value);
}

VerificationSettings VerificationSettings::fromEnvironment() {
  VerificationSettings s;
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    // getenv gives null for an unset variable, which std::string cannot be built from; unset and
    // empty thus look the same to the callers below.
    return v ? v : "";
  };
  if (const std::string file = env("KLOTSKI_VERIFICATION_CONFIG"); !file.empty()) {
    std::string error;
    // This replaces the whole record, so it has to come before the overrides.
    if (auto fromFile = VerificationSettings::fromFile(file, &error)) s = std::move(*fromFile);
    else engine::log::error("verification settings: " + error);
  }
  auto override = [&env](std::string& field, const char* name) {
    // An empty variable cannot clear a value that came from the file.
    if (std::string v = env(name); !v.empty()) field = std::move(v);
  };
  override(s.host, "KLOTSKI_VERIFICATION_HOST");
  override(s.appKey, "KLOTSKI_VERIFICATION_APP_KEY");
  override(s.appSecret, "KLOTSKI_VERIFICATION_APP_SECRET");
  override(s.appcode, "KLOTSKI_VERIFICATION_APPCODE");
  override(s.caFile, "KLOTSKI_VERIFICATION_CA_FILE");
  return s;
}

}  // namespace klotski
