#pragma once
// What the leaderboard's single instances need from the game, set by the scene on one long-lived
// object: the settings store, the service's client API, the network check, the star total, the
// device's ids, the object that hosts the leaderboard's routines and delayed tasks, and the board
// panel's parts. The instances (LeaderboardManager, PlayFabLeaderboardManager, the two login
// services) are created on first use and disposed with the host, so each scene starts afresh.
//
//   auto& host = object.addComponent<LeaderboardHost>();
//   host.settings = &store;  host.api = std::make_unique<PlayFabClientAPI>(...);
//   host.totalStars = [&gm] { return gm.GetTotalStarEarnAllMode(); };
//   LeaderboardManager::getInstance().Authenticate(LeaderboarMode::SHOW_BOARD);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/settings_store.hpp"
#include "game/online/play_fab_client_api.hpp"

namespace klotski {

class SocialPlatform;

class LeaderboardHost : public engine::Component {
 public:
  // The host of the scene that is running, or null.
  static LeaderboardHost* current() { return current_; }

  engine::SettingsStore* settings = nullptr;
  std::unique_ptr<PlayFabClientAPI> api;
  std::function<bool()> networkReachable;     // empty: reachable
  std::function<std::int32_t()> totalStars;   // the stars earned over all packs
  std::function<std::string()> androidId;     // the device's Android ID
  std::function<std::string()> deviceUniqueIdentifier;
  std::string deviceModel;
  std::string operatingSystem;
  // Where the leaderboard's routines and delayed tasks run (the start-up component's object once
  // it exists); null: this component.
  engine::Component* routineHost = nullptr;
  // The board panel's own-rank row and its list view.
  std::function<void(std::int32_t position, const std::string& displayName, std::int32_t value)> setMyRankData;
  std::function<void()> showBoardData;
  // The platform's game services, for the platform boards (null: none).
  SocialPlatform* social = nullptr;

  engine::Component& routines() { return routineHost ? *routineHost : *this; }
  bool online() const { return !networkReachable || networkReachable(); }
  // False once the host is destroyed: answers that come later are dropped.
  std::weak_ptr<bool> alive() const { return alive_; }

  void awake() override;
  void onDestroy() override;

 private:
  static inline LeaderboardHost* current_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace klotski
