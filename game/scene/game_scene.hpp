#pragma once
// The game's whole scene, built in code: the composition root that creates each subsystem's
// screens and services and connects the hooks the lower layers declare. The program and the
// scene tests build the game the same way. Each subsystem builds its part in a function of its
// own file (play_screen.cpp, ...) and is called and connected from buildGameScene.
//
//   engine::Scene scene;  engine::MemorySettingsStore settings;
//   klotski::GameSceneOptions options;  options.assetsDir = "assets";
//   std::unique_ptr<klotski::GameScene> game = klotski::buildGameScene(scene, settings, options);
//   klotski::openLevel(*game->play, klotski::GAME_MODE_ID::CLASSIC, 1);
//
// Ownership: the scene owns every object and component; the returned record owns the game flow
// controller, which the scene's components refer to until they are destroyed, so the scene's
// objects must be destroyed before the record (destroy or reset the scene first).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/kit/currency_store.hpp"
#include "game/ads/rewarded_ads.hpp"
#include "game/levels/game_mode_infor.hpp"
#include "game/scene/ads_scene.hpp"
#include "game/scene/startup_scene.hpp"

namespace klotski {

class GameManager;
struct PlayScreen;
struct CompliancePanels;
struct UiPanels;
struct LeaderboardScene;
struct GameScreens;
struct SettingsScene;
struct PlayAids;

struct GameSceneOptions {
  std::string assetsDir = "assets";  // the packaged data folder (levels/, i18n/, config/, language/)
  bool testMode = false;             // the boosters' test mode (300 hints) and every level open
  // The packs to play; empty: read from <assetsDir>/levels.
  std::vector<GameModeInfor> packs;
  // The leaderboard service and title; empty: from <assetsDir>/config/leaderboard.json and the
  // environment.
  std::string leaderboardEndpoint;
  std::string leaderboardTitleId;
  AdsSceneOptions ads;  // off unless asked for (the program turns it on)
  // The language of the texts, "zh" or "en" (a language tag is taken as the system's would be);
  // empty: the player's switch, else the system's language.
  std::string language;
  // Where the share picture is written; empty: the files folder of the device's data folder.
  std::string dataDir;
  // The start-up sequence: off unless asked for (the program turns it on; its ads then start one
  // second after the first frame instead of at once).
  StartupSceneOptions startup;
  // The host application the bridge calls; null: this machine's (services/hostapp).
  std::shared_ptr<HostActivity> host;
};

struct GameScene {
  engine::Scene* scene = nullptr;
  engine::SettingsStore* settings = nullptr;
  GameSceneOptions options;
  std::unique_ptr<GameManager> gameManager;
  PlayScreen* play = nullptr;
  // The ad facade's rewarded side (the ad manager; with ads off it never has a video) and the
  // player's gems.
  RewardedAds* rewardedAds = nullptr;
  std::unique_ptr<engine::CurrencyStore> currency;
  // The UI controller and its overlay panels.
  UiPanels* ui = nullptr;
  // The leaderboard client, its login panel and the board's rows.
  LeaderboardScene* leaderboard = nullptr;
  // The real-name verification screen, the age notice and the privacy panel.
  CompliancePanels* compliance = nullptr;
  GameScreens* screens = nullptr;  // main screen, pack list, level pages; the play screen as "game"
  AdsScene* ads = nullptr;
  // Sound, the settings panel, screen fitting and the share picture.
  SettingsScene* sound = nullptr;
  std::shared_ptr<HostActivity> host;  // joined to the bridge while the record lives
  StartupScene* startup = nullptr;     // null: the start-up is off
  PlayAids* aids = nullptr;  // tap to move, keyboard play, the moves-to-goal count

  GameScene();
  ~GameScene();
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;
};

std::unique_ptr<GameScene> buildGameScene(engine::Scene& scene, engine::SettingsStore& settings,
                                          GameSceneOptions options = {});

}  // namespace klotski
