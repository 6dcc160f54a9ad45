#pragma once
// The installed game's own leaderboard service. When no leaderboard address is set in the
// environment (KLOTSKI_LEADERBOARD_ENDPOINT) and the configured one is this machine's, the game
// starts the klotski-leaderboard program installed beside it (in the same folder, or in ../bin
// for a game in /usr/games) on that port, with its database and log in the game's data folder,
// and stops it when the game ends; the service also ends if the game is killed. A service that
// already listens there (a second game, the systemd user unit) goes on serving: the copy started
// here cannot take the port and ends by itself. In the build tree no service program sits beside
// the game, so nothing starts (scripts/play starts one itself).
//
//   auto service = klotski::LocalLeaderboard::startIfWanted(assetsDir, dataDir);  // may be null
#include <sys/types.h>

#include <memory>
#include <string>

namespace klotski {

class LocalLeaderboard {
 public:
  static std::unique_ptr<LocalLeaderboard> startIfWanted(const std::string& assetsDir, const std::string& dataDir);
  // Asks the service to stop and waits for it (2 s at most, then it is killed).
  ~LocalLeaderboard();
  LocalLeaderboard(const LocalLeaderboard&) = delete;
  LocalLeaderboard& operator=(const LocalLeaderboard&) = delete;

  pid_t pid() const { return pid_; }

  // The port of a plain-HTTP endpoint on this machine ("http://127.0.0.1:18917" → 18917); 0 for
  // any other address.
  static int loopbackPort(const std::string& endpoint);
  // The service program beside the game program, or "" when there is none.
  static std::string serviceBeside(const std::string& gameProgram);

 private:
  explicit LocalLeaderboard(pid_t pid) : pid_(pid) {}
  pid_t pid_;
};

}  // namespace klotski
