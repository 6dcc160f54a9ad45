// Runs the game program headless, as CI and the demos do, and checks its screenshot at a few
// points of the test scene (colours, not a golden image that font hinting would break).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  int run(const std::string& args) { return runWith("", args); }
  // The same with more environment settings ("NAME=value ...").
  int runWith(const std::string& environment, const std::string& args) {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + environment + " " + KLOTSKI_APP_PATH + " --data-dir " +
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

TEST_F(GameProgramTest, QuitWithAScreenshotWritesTheLastFrame) {
  // The built-in drag is done by 1.0 s; the script quits at 1.3 s, long before frame 600.
  fs::path script = dir / "quit.txt";
  std::ofstream(script) << "0.3 drag 0 @1.5 1.5 @1.5 0.5 0.5\n1.0 up 0 @1.5 0.5\n1.3 quit\n";
  fs::path png = dir / "out.png";
  ASSERT_EQ(run("--test-scene --headless --frames 600 --script " + script.string() + " --screenshot " + png.string()),
            0)
      << stderrText();
  engine::Image img = engine::Image::loadPng(png.string());
  ASSERT_FALSE(img.empty());
  EXPECT_TRUE(isSoldier(at(img, 1.25f, 0.25f)));
  EXPECT_TRUE(isFloor(at(img, 1.5f, 1.5f)));
}

TEST_F(GameProgramTest, BadArgumentsAndFilesAreNamedClearly) {
  fs::create_directories(dir / "scripts");
  std::ofstream(dir / "bad.txt") << "0.1 down 0 1 2\n0.2 wig\x01\x1bgle\xff\n";
  std::ofstream(dir / "plain-file") << "not a folder\n";
  // A copy of the packaged data with the first CLASSIC level file gone.
  const fs::path assets = dir / "assets";
  fs::copy(fs::path(KLOTSKI_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  fs::remove(assets / "levels" / "CLASSIC" / "001.json");
  const std::string d = dir.string();
  struct Case {
    std::string args;
    int code;
    std::vector<std::string> says;  // parts of the messages
    std::vector<std::string> not_;  // must not appear
    std::string environment = {};
  };
  const Case cases[] = {
      {"--frames many", 2, {"whole number"}, {}},
      {"--test-scene --headless --frames 3 --script " + d + "/scripts", 1, {"is a folder, not a file"}, {}},
      {"--test-scene --headless --frames 3 --script " + d + "/none.txt", 1, {"no such file"}, {}},
      {"--test-scene --headless --frames 5 --script " + d + "/bad.txt", 1,
       {"line 2: unknown event 'wig\\x01\\x1bgle\\xff'"}, {"\x01", "\x1b", "\xff"}},
      {"--headless --frames 0 --screenshot " + d + "/never.png", 2, {"--frames 0 draws no frame"}, {}},
      {"--test-scene --headless --frames 3 --screenshot /nonexistent-dir/out.png", 1, {"was not written"}, {}},
      {"--headless --frames 3 --data-dir ''", 2, {"--data-dir needs a name"}, {}},
      {"--test-scene --headless --frames 30 --data-dir " + d + "/plain-file/data", 0,
       {"cannot be used", "will not be kept"}, {"settings store"}},
      {"--headless --frames 3 --pack NOPE", 2, {"no pack 'NOPE'", "CLASSIC", "LEVEL_7"}, {}},
      {"--headless --frames 3 --level 100000", 2, {"has levels 1 to ", "not 100000"}, {}},
      {"--headless --frames 3 --pack CLASSIC", 2, {"level 1 of pack CLASSIC cannot be played", "is missing"}, {"JSON"},
       "KLOTSKI_ASSETS=" + assets.string()},
  };
  for (const Case& c : cases) {
    int code = runWith(c.environment, c.args);
    const std::string err = stderrText();
    EXPECT_EQ(code, c.code) << c.args << "\n" << err;
    for (const std::string& part : c.says) EXPECT_NE(err.find(part), std::string::npos) << c.args << ": " << part << "\n" << err;
    for (const std::string& part : c.not_) EXPECT_EQ(err.find(part), std::string::npos) << c.args << ": " << part << "\n" << err;
    if (c.args.find("plain-file") != std::string::npos) {
      // Said once, not once per setting.
      std::size_t first = err.find("cannot be used");
      EXPECT_EQ(err.find("cannot be used", first + 1), std::string::npos) << err;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "never.png"));
}

}  // namespace
