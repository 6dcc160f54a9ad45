// End to end: the game program, headless, driven by input scripts: on the play screen Escape closes
// the pause popup first and then leaves the level (which is kept); on the main screen it asks
// whether to quit, closes that question, and "是" sends the game to the background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/sqlite_settings_store.hpp"
#include "game/levels/settings_keys.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/game/scene/returning_player.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::string log;
  std::unique_ptr<test_support::ScratchFolder> scratch;
  fs::path dir;
};

GameRun runGame(const std::string& name, const std::string& script, int frames, const std::string& extra = "") {
  GameRun r;
  r.scratch = std::make_unique<test_support::ScratchFolder>("klotski_back_key_" + name);
  r.dir = r.scratch->path();
  testing::agreedBefore(r.dir / "data");
  std::ofstream(r.dir / "script.txt") << script;
  std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + KLOTSKI_APP +
                    "' --headless --frames " + std::to_string(frames) + " --script '" +
                    (r.dir / "script.txt").string() + "' --data-dir '" + (r.dir / "data").string() + "' " + extra +
                    " > '" +
                    (r.dir / "log.txt").string() + "' 2>&1";
  r.status = std::system(cmd.c_str());
  std::ifstream in(r.dir / "log.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  r.log = ss.str();
  return r;
}

bool savedGameIn(const GameRun& r) {
  engine::SqliteSettingsStore settings(r.dir / "data" / "settings.db");
  return settings.hasKey(kSavedGameKey);
}

TEST(GameProgramBackKey, OnThePlayScreenEscapeClosesThePausePopupAndLeavesTheLevelAlone) {
  // The level's blocks are in after 0.06 + 0.2 a block + 0.5 s; the pause control is at (0.275, -1.5).
  GameRun r = runGame("play",
                      "3.0 down 0 @0.275 -1.5\n"
                      "3.05 up 0 @0.275 -1.5\n"
                      "3.5 key back\n"
                      "4.0 key back\n"
                      "4.5 key back\n"
                      "5.0 quit\n",
                      60 * 6, "--pack CLASSIC --level 1");
  ASSERT_EQ(r.status, 0) << r.log;
  std::size_t pause = r.log.find("back key on 'PauseGame'");
  ASSERT_NE(pause, std::string::npos) << r.log;
  // Both later presses find the play screen still on top: the level was not left.
  std::size_t first = r.log.find("back key on 'GamePlay'", pause);
  ASSERT_NE(first, std::string::npos) << r.log;
  EXPECT_NE(r.log.find("back key on 'GamePlay'", first + 1), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("back key on 'SelectLevel'"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;
  EXPECT_TRUE(savedGameIn(r));  // the unfinished level was kept
}

TEST(GameProgramBackKey, OnTheMainScreenEscapeAsksToQuitClosesTheQuestionAndYesSendsTheGameToTheBackground) {
  // The confirmation's "是" button is the left one, at canvas pixel (369, 1069) (the dialogs stand
  // above the banner strip).
  GameRun r = runGame("confirm",
                      "1.0 key back\n"
                      "1.5 key back\n"
                      "2.0 key back\n"
                      "2.5 down 0 369 1069\n"
                      "2.55 up 0 369 1069\n",
                      60 * 4);
  ASSERT_EQ(r.status, 0) << r.log;
  std::size_t asked = r.log.find("back key on 'HomeScreen'");
  ASSERT_NE(asked, std::string::npos) << r.log;
  std::size_t closed = r.log.find("back key on 'CommonMessageScreen'", asked);
  ASSERT_NE(closed, std::string::npos) << r.log;
  std::size_t again = r.log.find("back key on 'HomeScreen'", closed);
  ASSERT_NE(again, std::string::npos) << r.log;
  EXPECT_NE(r.log.find("the game goes to the background", again), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;
}

}  // namespace
}  // namespace klotski
