/*
 * Puts the game together in one fixed order: solver tables, level packs, settings and host first,
 * then the play screen, ads, panels and screens, and last the links between them. Each builder
 * returns a part that is stored in the GameScene record, and later builders take that record and
 * read what earlier ones left there. Moving a call up can therefore hand it a null pointer.
 */
#include "game/scene/game_scene.hpp"

#include <filesystem>

#include "engine/core/allocator.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/compliance/real_name_verified_script.hpp"
#include "game/levels/pack_file.hpp"
#include "game/puzzle/klotski_solution.hpp"
#include "game/scene/compliance_panels.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/hint_panel.hpp"
#include "game/scene/leaderboard_scene.hpp"
#include "game/scene/play_aids.hpp"
#include "game/scene/play_screen.hpp"
#include "game/scene/settings_scene.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/game_manager.hpp"

namespace klotski {

// Defined here, where GameManager is a complete type; the header only declares it, and its
// unique_ptr needs the full type to delete it.
GameScene::GameScene() = default;
// The host is left before the members are destroyed, while the record is still whole.
GameScene::~GameScene() { leaveHost(*this); }

std::unique_ptr<GameScene> buildGameScene(engine::Scene& scene, engine::SettingsStore& settings,
                                          GameSceneOptions options) {
  engine::keepLargeBlocksOutOfTheHeap();  // dropped pictures and sound buffers go back at once
  // The solver's move tables and search memory are built now, off the frames, so that even the
  // first hint of a run answers within a frame.
  klotskiSolution::prepare();
  auto game = std::make_unique<GameScene>();
  game->scene = &scene;
  game->settings = &settings;
  std::vector<GameModeInfor> packs = std::move(options.packs);
  if (packs.empty()) packs = loadGameModes(std::filesystem::path(options.assetsDir) / "levels");
  // Comes after the packs are taken out and the assets folder is read; from here on only
  // game->options is valid.
  game->options = std::move(options);
  prepareSettings(scene, settings, game->options);
  // Must stay ahead of buildAds, which is given these ad options.
  if (game->options.startup.enabled) game->options.ads.startNetwork = false;  // the start-up starts it
  joinHost(*game);
  game->gameManager = std::make_unique<GameManager>(settings, std::move(packs), game->options.testMode);

  PlayScreenOptions play;
  play.testMode = game->options.testMode;
  game->play = &buildPlayScreen(scene, *game->gameManager, settings, play);
  game->aids = &buildPlayAids(*game->play, settings);
  game->ads = &buildAds(scene, settings, game->options.assetsDir, game->options.ads);
  connectAds(*game->ads, *game->gameManager, *game->play);
  game->rewardedAds = game->ads->adManager;
  game->currency = std::make_unique<engine::CurrencyStore>(settings);
  game->ui = &buildGameUiPanels(*game);
  game->leaderboard = &buildLeaderboardScene(*game);
  game->screens = &buildGameScreens(scene, *game->gameManager, *game->play);
  // Needs the UI controller, and the main screen for its entry buttons, so it follows both.
  game->compliance = &buildCompliancePanels(*game);
  connectGameScreens(*game->screens, *game->ui);
  fitScreensAboveBanner(*game);
  connectBoosters(*game);
  connectLeaderboardControls(*game);
  game->sound = &buildSettingsScene(*game);
  connectPlayAids(*game->aids, *game->sound);
  connectRealNameEntry(*game->sound, [] { return RealNameVerifiedScript::IsOfferedInSettings(); },
                       [] { RealNameVerifiedScript::OpenScreen(); });
  game->startup = buildStartup(*game);
  return game;
}

}  // namespace klotski
