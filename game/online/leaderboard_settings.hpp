#pragma once
// Where the leaderboard service is and which title the game is: settings of the build, read from
// assets/config/leaderboard.json and overridden by the environment (KLOTSKI_LEADERBOARD_ENDPOINT,
// KLOTSKI_LEADERBOARD_TITLE_ID, KLOTSKI_LEADERBOARD_TIMEOUT). By default the local service on
// this machine.
//
//   LeaderboardSettings s = LeaderboardSettings::load(assetsDir);   // s.endpoint, s.titleId
#include <string>

namespace klotski {

struct LeaderboardSettings {
  std::string endpoint = "http://127.0.0.1:18917";  // scheme, host and port; calls go to endpoint + "/Client/..."
  std::string titleId;
  int timeoutSeconds = 10;

  // A missing or damaged file keeps the defaults (logged); the environment wins over the file.
  static LeaderboardSettings load(const std::string& assetsDir);
};

}  // namespace klotski
