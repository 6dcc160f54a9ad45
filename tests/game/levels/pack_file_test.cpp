#include "game/levels/pack_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

class PackFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("klotski_pack_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "LEVEL_1");
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const fs::path& rel, const std::string& text) {
    std::ofstream(dir_ / rel, std::ios::binary) << text;
  }
  fs::path dir_;
};

TEST_F(PackFileTest, ReadsPacksInOrderWithTheirTextsUnparsed) {
  PackFile file;
  PackEntry one{"GameMode_LEVEL_1", "LEVEL_1", "#112233", "#A0B0C0", 12, 0, {"LEVEL_1/001.json", "LEVEL_1/002.json"}};
  PackEntry two{"GameMode_CLASSIC", "CLASSIC", "#000000", "#FFFFFF", 40, 6, {}};
  file.packs = {one, two};
  write(kPackFileName, writePackFile(file));
  write("LEVEL_1/001.json", "first text");
  write("LEVEL_1/002.json", "{not even json");

  std::vector<GameModeInfor> modes = loadGameModes(dir_);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].idGameMode, GAME_MODE_ID::LEVEL_1);
  EXPECT_EQ(modes[0].nameGameMode, "GameMode_LEVEL_1");
  EXPECT_EQ(modes[0].bannerGameMode, (PackBanner{0x112233, 0xA0B0C0}));
  EXPECT_EQ(modes[0].GAME_MODE_STAR, 12);
  EXPECT_EQ(modes[0].starRequest, 0);
  EXPECT_EQ(modes[0].datas, (std::vector<std::string>{"first text", "{not even json"}));
  EXPECT_EQ(modes[1].idGameMode, GAME_MODE_ID::CLASSIC);
  EXPECT_EQ(modes[1].starRequest, 6);
  EXPECT_TRUE(modes[1].datas.empty());
}

TEST_F(PackFileTest, FaultsAreLoggedAndTheRestIsKept) {
  write(kPackFileName,
        R"({"packs":[{"idGameMode":"LEVEL_9","levels":["LEVEL_1/001.json"]},)"
        R"({"idGameMode":"LEVEL_1","colorTop":"red","levels":["LEVEL_1/001.json","LEVEL_1/404.json",)"
        R"("../outside.json","/etc/hostname"]}]})");
  write("LEVEL_1/001.json", "t1");
  engine::LogCapture cap;
  std::vector<GameModeInfor> modes = loadGameModes(dir_);
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0].idGameMode, GAME_MODE_ID::LEVEL_1);
  // Missing figures take their defaults; unreadable or unsafe files keep their place, empty.
  EXPECT_EQ(modes[0].GAME_MODE_STAR, 1);
  EXPECT_EQ(modes[0].starRequest, 1);
  EXPECT_EQ(modes[0].datas, (std::vector<std::string>{"t1", "", "", ""}));
  EXPECT_TRUE(cap.containsError("unknown pack id \"LEVEL_9\""));
  EXPECT_TRUE(cap.containsError("banner colours"));
  EXPECT_TRUE(cap.containsError("cannot read level file LEVEL_1/404.json"));
  EXPECT_TRUE(cap.containsError("\"../outside.json\" is outside the levels folder"));
  EXPECT_TRUE(cap.containsError("\"/etc/hostname\" is outside the levels folder"));
}

TEST_F(PackFileTest, MissingOrBrokenPackFileGivesNoPacks) {
  {
    engine::LogCapture cap;
    EXPECT_TRUE(loadGameModes(dir_).empty());
    EXPECT_TRUE(cap.containsError("cannot read the pack file"));
  }
  write(kPackFileName, R"({"packs":[{"idGameMode":3}]})");
  engine::LogCapture cap;
  EXPECT_TRUE(loadGameModes(dir_).empty());
  EXPECT_TRUE(cap.containsError("idGameMode"));
}

TEST(PackColors, ParseOnlyHashAndSixHexDigits) {
  std::uint32_t c = 0;
  EXPECT_TRUE(parseColor("#1a2B3c", c));
  EXPECT_EQ(c, 0x1A2B3Cu);
  EXPECT_EQ(colorText(c), "#1A2B3C");
  for (const char* bad : {"", "#12345", "#1234567", "123456", "#12345G", "#-12345"}) {
    EXPECT_FALSE(parseColor(bad, c)) << bad;
  }
}

}  // namespace
}  // namespace klotski
