/*
 * Builds the settings in layers: built-in defaults, then the JSON file, then the environment.
 * Trailing slashes are cut from the endpoint at the end, whichever layer it came from, because
 * call paths begin with their own slash.
 */
#include "game/online/leaderboard_settings.hpp"

#include <charconv>
#include <cstdlib>
#include <fstream>

#include "engine/core/json_io.hpp"
#include "engine/core/log.hpp"

namespace klotski {

LeaderboardSettings LeaderboardSettings::load(const std::string& assetsDir) {
  LeaderboardSettings s;
  const std::string path = assetsDir + "/config/leaderboard.json";
  if (std::ifstream in(path); in) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto j = engine::parseJsonText(text);
    if (!j || !j->is_object()) {
      engine::log::error("leaderboard settings are not a JSON object: " + path);
    } else {
      // Each entry is taken only if it has the expected type; otherwise its default stays.
      if (auto it = j->find("endpoint"); it != j->end() && it->is_string()) s.endpoint = it->get<std::string>();
      if (auto it = j->find("titleId"); it != j->end() && it->is_string()) s.titleId = it->get<std::string>();
      if (auto it = j->find("timeoutSeconds"); it != j->end() && it->is_number_integer())
        s.timeoutSeconds = it->get<int>();
    }
  }
  // A variable that is set but empty counts as not set.
  if (const char* v = std::getenv("KLOTSKI_LEADERBOARD_ENDPOINT"); v && *v) s.endpoint = v;
  if (const char* v = std::getenv("KLOTSKI_LEADERBOARD_TITLE_ID"); v && *v) s.titleId = v;
  if (const char* v = std::getenv("KLOTSKI_LEADERBOARD_TIMEOUT"); v && *v) {
    int n = 0;
    const std::string_view t(v);
    // Text such as "abc", a value of 0 or a number too large for int leaves the earlier timeout in
    // place.
    if (auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n); ec == std::errc() && n > 0) s.timeoutSeconds = n;
  }
  while (!s.endpoint.empty() && s.endpoint.back() == '/') s.endpoint.pop_back();
  // Catches a file value that is not positive: -3 becomes 10.
  if (s.timeoutSeconds <= 0) s.timeoutSeconds = 10;
  return s;
}

}  // namespace klotski
