// End to end: the game program, headless, walked through as a player does: the main screen, the
// pack list, the first pack's level pages, its first level played through the solver's solution,
// the next level, and back through the pages and the pack list to the main screen, which then
// offers to continue the level left unfinished. A second run with the same data folder shows the
// first level solved and the second current on the level pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/sqlite_settings_store.hpp"
#include "engine/render/image.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/pack_file.hpp"
#include "game/levels/progress_data.hpp"
#include "game/levels/settings_keys.hpp"
#include "game/puzzle/klotski_solution.hpp"
#include "tests/game/scene/solution_script.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/game/scene/returning_player.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

// Screen points (canvas pixels, y down) of the controls the walk taps.
constexpr const char* kStart = "540 1335";       // 开始游戏
constexpr const char* kSecondPack = "540 695";   // the second entry of the pack list
constexpr const char* kFirstCard = "190 546";    // the first card of a level page
constexpr const char* kNext = "784 1226";        // the result popup's 下一关
constexpr const char* kPause = "@0.275 -1.5";      // the play screen's pause control (field cells)
constexpr const char* kPauseLevelList = "303 1051";  // the pause popup's 选关

void tap(std::ostream& out, double t, const char* at) {
  out << t << " down 0 " << at << "\n" << t + 0.05 << " up 0 " << at << "\n";
}

struct Program {
  fs::path dir;
  int run(const std::string& script, double seconds, const std::string& shot) {
    const fs::path file = dir / (shot + ".txt");
    std::ofstream(file) << script;
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + KLOTSKI_APP +
                            "' --headless --no-ads --frames " + std::to_string(int(seconds * 60)) + " --script '" +
                            file.string() + "' --data-dir '" + (dir / "data").string() + "' --screenshot '" +
                            (dir / (shot + ".png")).string() + "' > '" + (dir / (shot + ".log")).string() + "' 2>&1";
    return std::system(cmd.c_str());
  }
};

bool near(engine::Color c, engine::Color want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

TEST(GameProgram, WalksFromTheMainScreenThroughAPackAndBack) {
  std::string text;
  ASSERT_TRUE(readTextFile(fs::path(KLOTSKI_SOURCE_DIR) / "assets/levels/LEVEL_1/001.json", text));
  auto level = parseLevelText(text);
  ASSERT_TRUE(level) << level.error;
  const int blocks = int(level.value.blockInfors.size());
  klotskiSolution solver;
  solver.init(boardTextOfLevel(level.value), klotskiSolution::RIGHT_ANGLE_TURN);
  FindResult found = solver.find();
  ASSERT_TRUE(found.boardList);

  const test_support::ScratchFolder scratch("klotski_app_walk");
  Program r{scratch.path()};
  testing::agreedBefore(r.dir / "data");

  std::ostringstream walk;
  tap(walk, 0.5, kStart);
  tap(walk, 1.2, kSecondPack);  // LEVEL_1, the second pack
  tap(walk, 1.9, kFirstCard);
  // The field shows 0.04 s after the play screen, its blocks start 0.06 s later, 0.2 s apart.
  double end = 0;
  bool lastAlongExit = false;
  testing::solutionScript(*found.boardList, walk, end, lastAlongExit, 0, SIZE_MAX, 1.95 + 0.1 + 0.2 * blocks + 0.5 + 0.4);
  tap(walk, end + 1.5, kNext);   // the popup's controls work 0.85 s after it opens (one star)
  const double back = end + 1.5 + 3.5;  // the next level's blocks are in
  // The back key leaves the play screen alone; the pause popup's 选关 leads to the level pages,
  // and the back key from there to the pack list and the main screen.
  walk << back << " key back\n";
  tap(walk, back + 0.5, kPause);
  tap(walk, back + 1.2, kPauseLevelList);
  walk << back + 2.2 << " key back\n" << back + 3.2 << " key back\n";
  ASSERT_EQ(r.run(walk.str(), back + 4.2, "walk"), 0) << "see " << (r.dir / "walk.log");

  {
    engine::SqliteSettingsStore settings(r.dir / "data" / "settings.db");
    EXPECT_EQ(settings.getInt(starKey(GAME_MODE_ID::LEVEL_1, 1), -1), 1);
    EXPECT_EQ(settings.getInt(modeKey(GAME_MODE_ID::LEVEL_1), -1), 2);
    EXPECT_EQ(settings.getInt(totalStarKey(GAME_MODE_ID::LEVEL_1), -1), 1);
    // Leaving the second level for the level pages kept it as the saved game.
    auto saved = parseProgressData(settings.getString(kSavedGameKey, ""));
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_EQ(saved.value.GameId, gameModeValue(GAME_MODE_ID::LEVEL_1));
    EXPECT_EQ(saved.value.levelState, 1);
  }
  // Back on the main screen: the continue control shows (wood), below the start control (green).
  engine::Image main = engine::Image::loadPng((r.dir / "walk.png").string());
  ASSERT_EQ(main.width, 1080);
  EXPECT_TRUE(near(main.pixel(540, 1460), engine::Color::rgb(0x9c5b2a), 40)) << "no continue control";
  EXPECT_TRUE(near(main.pixel(540, 1280), engine::Color::rgb(0x2e7d4f), 40)) << "no start control";

  // A second run: the first pack's level pages show the first level solved (its seal) and the
  // second one current (the gilt glow round its card).
  std::ostringstream look;
  tap(look, 0.5, kStart);
  tap(look, 1.2, kSecondPack);
  ASSERT_EQ(r.run(look.str(), 2.5, "pages"), 0) << "see " << (r.dir / "pages.log");
  engine::Image pages = engine::Image::loadPng((r.dir / "pages.png").string());
  EXPECT_TRUE(near(pages.pixel(294, 416), engine::Color::rgb(0xb3261e), 40)) << "no seal on the first card";
  EXPECT_TRUE(near(pages.pixel(384, 546), engine::Color::rgb(0xf2c94c), 60)) << "no glow round the second card";
  EXPECT_FALSE(near(pages.pixel(708, 546), engine::Color::rgb(0xf2c94c), 60)) << "the third card glows too";
  if (!HasFailure()) fs::remove_all(r.dir);  // kept for a look when it fails
}

}  // namespace
}  // namespace klotski
