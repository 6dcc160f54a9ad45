// End to end: the game program, headless, with its ads on the local network. A player without
// hint credits presses the hint control, watches the offered video to its end and gets the hint
// played; with --no-ads the same press offers no video.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/sqlite_settings_store.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/game/scene/returning_player.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

// Runs the program on CLASSIC level 1 with the script; its log in `log`.
int runGame(const fs::path& dir, const std::string& script, int frames, const std::string& extra, std::string& log) {
  testing::agreedBefore(dir / "data");
  std::ofstream(dir / "script.txt") << script;
  const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + KLOTSKI_APP +
                          "' --headless --pack CLASSIC --level 1 --frames " + std::to_string(frames) + " " + extra +
                          " --script '" + (dir / "script.txt").string() + "' --data-dir '" + (dir / "data").string() +
                          "' --screenshot '" + (dir / "end.png").string() + "' > '" + (dir / "log.txt").string() +
                          "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(dir / "log.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  log = ss.str();
  return rc;
}

// 3.0 s: the hint control (a world point: it sits under the field, wherever the layout puts it);
// 4.0 s: the tool-use dialog's video button; 20 s: the video's close control (top right).
constexpr const char* kScript =
    "3.0 down 0 @1.425 -1.5\n3.05 up 0 @1.425 -1.5\n"
    "4.0 down 0 540 1005\n4.05 up 0 540 1005\n"
    "20.0 down 0 992 86\n20.05 up 0 992 86\n";

TEST(GameProgramAds, WithoutCreditsAWatchedVideoStartsTheHint) {
  const test_support::ScratchFolder scratch("klotski_app_ads");
  const fs::path& dir = scratch.path();
  std::string log;
  ASSERT_EQ(runGame(dir, kScript, 22 * 60, "", log), 0) << "see " << (dir / "log.txt");
  const auto reward = log.find("adtest->sussToReward");
  const auto hint = log.find("HintGame-->startBoard");
  ASSERT_NE(reward, std::string::npos) << "no reward; see " << (dir / "log.txt");
  ASSERT_NE(hint, std::string::npos) << "no hint; see " << (dir / "log.txt");
  EXPECT_LT(reward, hint);  // the hint starts with the reward, not before
  EXPECT_NE(log.find("AdCSJJHRewardAdScript OnAdClose"), std::string::npos);
  engine::SqliteSettingsStore settings(dir / "data" / "settings.db");
  EXPECT_EQ(settings.getInt("Hint", -1), 0);  // paid by the video, not by a credit
}

TEST(GameProgramAds, NoAdsOffersNoVideo) {
  const test_support::ScratchFolder scratch("klotski_app_no_ads");
  const fs::path& dir = scratch.path();
  std::string log;
  ASSERT_EQ(runGame(dir, kScript, 22 * 60, "--no-ads", log), 0) << "see " << (dir / "log.txt");
  EXPECT_NE(log.find("ads: off"), std::string::npos);
  EXPECT_EQ(log.find("AdNetwork: started"), std::string::npos);
  EXPECT_EQ(log.find("adtest->sussToReward"), std::string::npos);
  EXPECT_EQ(log.find("HintGame-->startBoard"), std::string::npos);
}

}  // namespace
}  // namespace klotski
