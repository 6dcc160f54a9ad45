#pragma once
// The phone platform's own game services as the game reaches them through the host's social
// interface: signing the local player in, the player's name and id, reporting a score to a
// leaderboard id, and showing the platform's own leaderboard screen. The platform boards of the
// game (game/online) use only this surface; this machine's stand-in (services/gameservices)
// implements it, and a phone build puts its platform's binding behind it.
//
//   platform.authenticate([](bool ok) { ... });            // answered later, on the main thread
//   platform.reportScore(42, "klotskistarnum", [](bool ok) { ... });
//   platform.showLeaderboardUI();
//
// Callbacks arrive on the main thread, at most once each; a platform may never answer.
#include <cstdint>
#include <functional>
#include <string>

namespace klotski {

class SocialPlatform {
 public:
  virtual ~SocialPlatform() = default;
  virtual void authenticate(std::function<void(bool success)> done) = 0;
  // The signed-in player (empty before a successful sign-in).
  virtual std::string localUserName() const = 0;
  virtual std::string localUserId() const = 0;
  virtual void reportScore(std::int64_t score, const std::string& leaderboardID, std::function<void(bool success)> done) = 0;
  virtual void showLeaderboardUI() = 0;
};

}  // namespace klotski
