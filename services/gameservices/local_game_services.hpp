#pragma once
// The platform game services of this machine: an in-process stand-in with the surface the
// game's platform boards use (game/protocol/social_platform.hpp). Signing in answers after a
// settable delay with a settable result; reported scores are kept per leaderboard id; the
// platform's leaderboard screen is a simple panel on its own canvas listing what was reported,
// closed by its close control. Nothing leaves the machine.
//
//   auto& gs = scene.createObject("GameServices").addComponent<klotski::LocalGameServices>();
//   gs.settings().loginDelaySeconds = 12;  gs.settings().loginSucceeds = true;
//   gs.authenticate([](bool ok) { ... });   // 12 s of game time later
//
// Times are seconds of the scene's game clock (headless runs repeat frame for frame); answers
// come on the main thread in a later frame, never from inside the call.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "game/protocol/social_platform.hpp"

namespace engine {
class Button;
class UiText;
}  // namespace engine

namespace klotski {

struct GameServicesSettings {
  double loginDelaySeconds = 0.5;
  bool loginSucceeds = true;
  std::string userName = "本机玩家";
  std::string userId = "local-player-1";
  double reportDelaySeconds = 0.2;
  bool reportSucceeds = true;
};

class LocalGameServices : public engine::Component, public SocialPlatform {
 public:
  static constexpr int kCanvasOrder = 880;  // over the game's screens and dialogs
  struct Report {
    std::string leaderboardID;
    std::int64_t score = 0;
  };

  explicit LocalGameServices(GameServicesSettings settings = {}) : settings_(std::move(settings)) {}

  GameServicesSettings& settings() { return settings_; }

  // SocialPlatform
  void authenticate(std::function<void(bool success)> done) override;
  std::string localUserName() const override;
  std::string localUserId() const override;
  void reportScore(std::int64_t score, const std::string& leaderboardID, std::function<void(bool success)> done) override;
  void showLeaderboardUI() override;

  int loginRequests() const { return loginRequests_; }
  bool signedIn() const { return signedIn_; }
  // The scores accepted so far, in order.
  const std::vector<Report>& reports() const { return reports_; }
  bool boardOnScreen() const;
  // The panel's lines ("klotskistarnum  42"), and its close control.
  const std::vector<engine::UiText*>& boardLines() const { return lines_; }
  engine::Button* boardClose() const { return close_; }

  void awake() override;

 private:
  void buildBoard();
  void fillBoard();

  GameServicesSettings settings_;
  int loginRequests_ = 0;
  bool signedIn_ = false;
  std::vector<Report> reports_;
  engine::GameObject* board_ = nullptr;
  engine::UiText* empty_ = nullptr;
  engine::UiText* player_ = nullptr;
  std::vector<engine::UiText*> lines_;
  engine::Button* close_ = nullptr;
};

}  // namespace klotski
