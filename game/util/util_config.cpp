/*
 * Looks up one text setting in a JSON file. ReadString opens and parses the file anew on each
 * call, so an edited file or a changed environment variable takes effect at the next read.
 */
#include "game/util/util_config.hpp"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/util/file_util_new.hpp"
#include "game/util/util_error_log.hpp"

namespace klotski {

std::string UtilConfig::Path() {
  if (const char* env = std::getenv("KLOTSKI_UTIL_CONFIG"); env != nullptr && *env != '\0') return env;
  return FileUtilNew::GetStreamingPath() + "/config/util.json";
}

std::optional<std::string> UtilConfig::ReadString(std::string_view member) {
  const std::string path = Path();
  std::ifstream in(path);
  if (!in) {
    utilErrorLog("utility settings: cannot read " + path);
    return std::nullopt;
  }
  // With exceptions switched off, malformed JSON gives a discarded value, which is not an object
  // and so ends in the branch below.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object()) {
    utilErrorLog("utility settings: not a JSON object: " + path);
    return std::nullopt;
  }
  const auto it = doc.find(member);
  if (it == doc.end() || !it->is_string()) {
    utilErrorLog("utility settings: no text member \"" + std::string(member) + "\" in " + path);
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace klotski
