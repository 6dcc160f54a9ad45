// The game program. It opens on the main screen; --pack and --level open a level at once, as a
// tap on its card would (the back key then leads to its pack's level pages).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/klotski/game_app.hpp"
#include "apps/klotski/data_folders.hpp"
#include "apps/klotski/level_choice.hpp"
#include "apps/klotski/local_leaderboard.hpp"
#include "apps/klotski/panel_preview.hpp"
#include "apps/klotski/printable.hpp"
#include "apps/klotski/test_scene.hpp"
#include "engine/core/log.hpp"
#include "engine/kit/gallery.hpp"
#include "game/levels/game_mode_id.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/game_screens.hpp"
#include "game/ui/game_manager.hpp"
#include "game/util/file_util_new.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // --gallery: the interface widget gallery instead of the game (screenshots, widget work).
  const bool gallery = std::erase(args, std::string("--gallery")) > 0;
  std::string error;
  auto options = klotski::AppOptions::parse(args, error);
  if (!options) {
    std::fprintf(stderr, "klotski: %s\n%s", error.c_str(), klotski::AppOptions::usage());
    return 2;
  }
  if (options->help) {
    std::fputs(klotski::AppOptions::usage(), stdout);
    return 0;
  }
  if (options->panel == "list") {
    for (const std::string& name : klotski::PanelPreview::names()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (options->testScene) {
    // The engine's test scene: named blocks on a walled board, dragged through real physics.
    klotski::GameApp app(*options);
    if (!app.ok()) return 1;
    klotski::buildTestScene(app.context().scene);
    if (options->script.empty()) app.useScript(klotski::kTestSceneDemoScript);
    return app.run();
  }
  if (gallery) {
    klotski::GameApp app(*options);
    if (!app.ok()) return 1;
    engine::buildGallery(app.context().scene);
    return app.run();
  }
  auto pack = klotski::gameModeFromName(options->pack);
  if (!pack) {
    std::fprintf(stderr, "klotski: no pack '%s'; the packs are %s\n", klotski::printable(options->pack).c_str(),
                 klotski::packIdList().c_str());
    return 2;
  }
  // Declared before the app so that they outlive the scene, which refers to them to the end.
  klotski::PanelPreview preview;
  std::unique_ptr<klotski::GameScene> game;
  std::unique_ptr<klotski::LocalLeaderboard> localLeaderboard;  // stopped after the game has quit
  klotski::GameApp app(*options);
  if (!app.ok()) return 1;
  klotski::AppContext& ctx = app.context();
  if (ctx.device.packagedDataDir().empty()) {
    std::fprintf(stderr, "klotski: %s\n", ctx.device.packagedDataProblem().c_str());
    return 2;
  }
  // The game's files (logs, downloads, shared pictures) go to <data>/files, its cache to <data>/cache:
  // the phone's layout, all of it inside the data folder.
  klotski::FileUtilNew::ResetPlatformData(
      std::make_shared<klotski::FixedPlatformData>(klotski::makeDataFolders(ctx.device.userDataDir(),
                                                                           ctx.device.userDataProblem().empty())));
  klotski::FileUtilNew::SetStreamingPath(ctx.device.packagedDataDir());
  localLeaderboard = klotski::LocalLeaderboard::startIfWanted(ctx.device.packagedDataDir(), ctx.device.userDataDir());
  klotski::GameSceneOptions sceneOptions;
  sceneOptions.assetsDir = ctx.device.packagedDataDir();
  sceneOptions.testMode = options->testMode;
  sceneOptions.ads.enabled = !options->noAds;
  sceneOptions.language = options->language;
  sceneOptions.startup.enabled = true;
  // A panel shown for a screenshot is not hidden under the first start's privacy panel.
  sceneOptions.startup.privacyAtFirstStart = options->panel.empty();
  game = klotski::buildGameScene(ctx.scene, ctx.settings, sceneOptions);
  if (options->openLevel) {
    if (std::string problem = klotski::levelChoiceProblem(*game->gameManager, *pack, options->level); !problem.empty()) {
      std::fprintf(stderr, "klotski: %s\n", problem.c_str());
      return 2;
    }
  }
  if (options->openLevel && !klotski::openLevelAsFromList(*game->screens, *game->gameManager, *pack, options->level)) {
    std::fprintf(stderr, "klotski: level %d of pack %s cannot be opened (see the log)\n", options->level,
                 options->pack.c_str());
    return 2;
  }
  if (!options->panel.empty() && !preview.open(*game, options->panel, error)) {
    std::fprintf(stderr, "klotski: %s\n", error.c_str());
    return 2;
  }
  return app.run();
}
