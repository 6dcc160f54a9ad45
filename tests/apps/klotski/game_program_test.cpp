// Runs the game program headless, as CI and the demos do, and checks its screenshot at a few
// points of the test scene (colours, not a golden image that font hinting would break).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/image.hpp"

namespace {

namespace fs = std::filesystem;

class GameProgramTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("klotski_program_test_" + std::to_string(::getpid()));
  GameProgramTest() { fs::create_directories(dir); }
  ~GameProgramTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Exit code of the program with these arguments; its stderr goes to dir/stderr.txt.
  int run(const std::string& args) {
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + KLOTSKI_APP_PATH + " --data-dir " +
                      (dir / "data").string() + " " + args + " 2>" + (dir / "stderr.txt").string();
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string stderrText() {
    std::ifstream in(dir / "stderr.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The pixel at field point (x, y): the test scene's camera looks at (2, 2.6), 200 px a unit.
  static engine::Color at(const engine::Image& img, float x, float y) {
    return img.pixel(int(540 + (x - 2) * 200), int(960 - (y - 2.6f) * 200));
  }
  static bool isFloor(engine::Color c) { return c.r < 80 && c.g < 70 && c.b < 60; }
  static bool isSoldier(engine::Color c) { return c.r > 170 && c.g > 130 && c.b < 150 && c.r > c.b + 50; }
};

TEST_F(GameProgramTest, HeadlessRunWritesTheTestSceneAfterTheBuiltInDrag) {
  fs::path png = dir / "out.png";
  ASSERT_EQ(run("--test-scene --headless --frames 120 --screenshot " + png.string()), 0) << stderrText();
  engine::Image img = engine::Image::loadPng(png.string());
  ASSERT_EQ(img.width, 1080);
  ASSERT_EQ(img.height, 1920);
  EXPECT_EQ(img.pixel(20, 20), engine::Color::rgb(0x1c2b2d));  // the background
  engine::Color cao = at(img, 1.3f, 3.3f);                      // the main block's red lacquer
  EXPECT_GT(cao.r, 140);
  EXPECT_LT(cao.g, 80);
  EXPECT_LT(cao.b, 80);
  // The soldier from (1, 1) now stands at (1, 0); its old cell shows the floor.
  EXPECT_TRUE(isSoldier(at(img, 1.25f, 0.25f)));
  EXPECT_TRUE(isFloor(at(img, 1.5f, 1.5f)));
  EXPECT_TRUE(isFloor(at(img, 2.5f, 0.5f)));
  // The title is drawn in gold above the board.
  int gold = 0;
  for (int y = 60; y < 260; ++y)
    for (int x = 240; x < 840; ++x) {
      engine::Color c = img.pixel(x, y);
      gold += c.r > 200 && c.g > 160 && c.b < 120;
    }
  EXPECT_GT(gold, 2000);
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.db"));
}

TEST_F(GameProgramTest, ScriptDrivesTheDragInstead) {
  fs::path script = dir / "drag.txt";
  std::ofstream(script) << "0.2 drag 0 @2.5 1.5 @2.5 0.5 0.4\n0.7 up 0 @2.5 0.5\n";
  fs::path png = dir / "out.png";
  ASSERT_EQ(run("--test-scene --headless --frames 60 --script " + script.string() + " --screenshot " + png.string()), 0)
      << stderrText();
  engine::Image img = engine::Image::loadPng(png.string());
  ASSERT_FALSE(img.empty());
  EXPECT_TRUE(isSoldier(at(img, 2.25f, 0.25f)));  // moved from (2, 1) to (2, 0)
  EXPECT_TRUE(isFloor(at(img, 2.5f, 1.5f)));
  EXPECT_TRUE(isSoldier(at(img, 1.25f, 1.25f)));  // the built-in demo did not run
}

TEST_F(GameProgramTest, GameInTheBackgroundDoesNotRun) {
  // Sent to the background before the built-in drag begins, the scene stands still: the soldier
  // is still at (1, 1) when the last frame is captured, and nothing has moved.
  fs::path script = dir / "away.txt";
  std::ofstream(script) << "0.2 background\n0.3 drag 0 @1.5 1.5 @1.5 0.5 0.5\n1.0 up 0 @1.5 0.5\n";
  fs::path png = dir / "out.png";
  ASSERT_EQ(run("--test-scene --headless --frames 90 --script " + script.string() + " --screenshot " + png.string()), 0)
      << stderrText();
  engine::Image img = engine::Image::loadPng(png.string());
  ASSERT_FALSE(img.empty());
  EXPECT_TRUE(isSoldier(at(img, 1.25f, 1.25f)));
  EXPECT_TRUE(isFloor(at(img, 1.5f, 0.5f)));
  // Back in the foreground it runs again.
  std::ofstream(script) << "0.2 background\n0.4 foreground\n0.5 drag 0 @1.5 1.5 @1.5 0.5 0.5\n1.1 up 0 @1.5 0.5\n";
  ASSERT_EQ(run("--test-scene --headless --frames 90 --script " + script.string() + " --screenshot " + png.string()), 0)
      << stderrText();
  img = engine::Image::loadPng(png.string());
  EXPECT_TRUE(isSoldier(at(img, 1.25f, 0.25f)));
}

TEST_F(GameProgramTest, BadArgumentsAndScriptsFailClearly) {
  EXPECT_EQ(run("--frames many"), 2);
  EXPECT_NE(stderrText().find("whole number"), std::string::npos);
  fs::path script = dir / "bad.txt";
  std::ofstream(script) << "0.1 down 0 1 2\n0.2 wiggle\n";
  EXPECT_EQ(run("--test-scene --headless --frames 5 --script " + script.string()), 1);
  EXPECT_NE(stderrText().find("line 2: unknown event"), std::string::npos) << stderrText();
  EXPECT_EQ(run("--test-scene --headless --frames 3 --screenshot /nonexistent-dir/out.png"), 1);
}

}  // namespace
