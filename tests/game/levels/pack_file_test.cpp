/*
 * These tests write a pack file and its level files into a temporary folder and check what
 * loadGameModes makes of them. A pack that can be used comes back as one GameModeInfor whose datas
 * hold the level texts in listed order, and a level file that is refused leaves an empty text in
 * its place. What goes wrong is reported through the log, so most tests hold a LogCapture while
 * they load and compare the wording. The file readers underneath, readFileInFolder and
 * readTextFile, are also called directly to check the bare reason they return and how they treat
 * links and size caps.
 */
#include "game/levels/pack_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "engine/core/log.hpp"
#include "game/levels/level_catalogue.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

class PackFileTest : public ::testing::Test {
 protected:
  // The folder is named after the running test, so the tests do not share files. It is emptied
  // first because a run that was cut short leaves its files behind. LEVEL_1 is made here because
  // write() opens files but creates no folders.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("klotski_pack_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "LEVEL_1");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Replaces a file that already exists. Binary mode keeps the size on disk equal to text.size(),
  // which the tests at the exact size caps depend on.
  void write(const fs::path& rel, const std::string& text) {
    std::ofstream(dir_ / rel, std::ios::binary) << text;
  }
  fs::path dir_;
  engine::MemorySettingsStore store_;
};

TEST_F(PackFileTest, ReadsPacksInOrderWithTheirTextsUnparsed) {
  PackFile file;
  // The two numbers after the colours come back as GAME_MODE_STAR and starRequest: 12 and 0 here,
  // 40 and 6 for the second pack.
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
  // The three raw strings join into one JSON text. The first pack is dropped whole for its unknown
  // id, while the second survives a bad colour and three unusable level files.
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
  // The default is 1, yet a 0 written in the file stays 0, as the first test shows, so a missing
  // figure and a zero must be kept apart.
  EXPECT_EQ(modes[0].starRequest, 1);
  // A level is found by its position in datas. Dropping a refused file instead of leaving "" would
  // shift each later level to a wrong number.
  EXPECT_EQ(modes[0].datas, (std::vector<std::string>{"t1", "", "", ""}));
  EXPECT_TRUE(cap.containsError("unknown pack id \"LEVEL_9\""));
  EXPECT_TRUE(cap.containsError("banner colours"));
  EXPECT_TRUE(cap.containsError("level file \"LEVEL_1/404.json\" is missing"));
  EXPECT_TRUE(cap.containsError("\"../outside.json\" lies outside " + dir_.string()));
  EXPECT_TRUE(cap.containsError("\"/etc/hostname\" lies outside " + dir_.string()));
}

TEST_F(PackFileTest, MissingOrBrokenPackFileGivesNoPacks) {
  {
    // This capture ends with its block, so the second load is judged only by its own messages.
    engine::LogCapture cap;
    EXPECT_TRUE(loadGameModes(dir_).empty());
    EXPECT_TRUE(cap.containsError("pack file " + (dir_ / kPackFileName).string() + " is missing"));
  }
  write(kPackFileName, R"({"packs":[{"idGameMode":3}]})");
  engine::LogCapture cap;
  EXPECT_TRUE(loadGameModes(dir_).empty());
  EXPECT_TRUE(cap.containsError("idGameMode"));
}

// Level files are outside input: each is read only when it is a regular file inside the pack
// folder, under the size cap, and the reason it is not is given in plain words.
TEST_F(PackFileTest, HostileLevelFilesAreRefusedWithTheReason) {
  // The sibling's path begins with the full text of dir_, so comparing paths as plain strings
  // would take it for a part of the pack folder. Only a comparison by path components tells them
  // apart.
  fs::path outside = dir_.string() + "_outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.json") << "{}";
  // The cap is inclusive: a file of exactly kMaxLevelFileBytes is read, and one byte more is
  // refused.
  write("LEVEL_1/max.json", std::string(kMaxLevelFileBytes, ' '));
  write("LEVEL_1/over.json", std::string(kMaxLevelFileBytes + 1, ' '));
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero below never ends. A
  // reader that did not check the file type first would hang here rather than fail.
  ASSERT_EQ(::mkfifo((dir_ / "LEVEL_1/fifo.json").c_str(), 0600), 0);
  fs::create_directories(dir_ / "LEVEL_1/folder.json");
  fs::create_symlink("/dev/zero", dir_ / "LEVEL_1/zero.json");
  fs::create_symlink(outside / "secret.json", dir_ / "LEVEL_1/link.json");
  // The target is a file that is accepted under its own name, so this case shows that a link is
  // refused wherever it leads.
  fs::create_symlink("max.json", dir_ / "LEVEL_1/inside-link.json");
  fs::create_directory_symlink(outside, dir_ / "LINKED");
  struct Case {
    std::string name;
    std::string reason;  // empty: read
  };
  // The position in this list ties everything together: case i is datas[i], levels[i] and level
  // number i + 1 in the log. For example, over.json is case 5, so opening it must report "level
  // LEVEL_1 6 cannot be played".
  const std::vector<Case> cases = {
      {"LEVEL_1/max.json", ""},
      {"LEVEL_1/./max.json", ""},
      {"LEVEL_1/none.json", "is missing"},
      {"NOPE/none.json", "is missing"},
      {"LEVEL_1/max.json/x.json", "is missing (max.json is not a folder)"},
      {"LEVEL_1/over.json", "is larger than 1 MiB"},
      {"LEVEL_1/fifo.json", "is not a regular file"},
      {"LEVEL_1/folder.json", "is not a regular file"},
      {"LEVEL_1/zero.json", "is a symbolic link"},
      {"LEVEL_1/link.json", "is a symbolic link"},
      {"LEVEL_1/inside-link.json", "is a symbolic link"},
      {"LINKED/secret.json", "lies behind a symbolic link (LINKED)"},
      {"../" + dir_.filename().string() + "_outside/secret.json", "lies outside " + dir_.string()},
      {(outside / "secret.json").string(), "lies outside " + dir_.string()},
  };
  std::string pack = R"({"packs":[{"idGameMode":"LEVEL_1","colorTop":"#000000","colorBottom":"#000000","levels":[)";
  // The names go into the JSON unescaped, so a new case must not contain a quote or a backslash.
  for (std::size_t i = 0; i < cases.size(); ++i) pack += (i ? ",\"" : "\"") + cases[i].name + "\"";
  write(kPackFileName, pack + "]}]}");

  engine::LogCapture cap;
  std::vector<GameModeInfor> modes = loadGameModes(dir_);
  ASSERT_EQ(modes.size(), 1u);
  ASSERT_EQ(modes[0].datas.size(), cases.size());
  // Copied because the loop below clears the capture before it opens each refused level.
  const std::vector<std::string> loadErrors = cap.errors();
  LevelCatalogue catalogue(store_, modes, false);
  std::vector<Level>& levels = *catalogue.GetLevelGameMode(GAME_MODE_ID::LEVEL_1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::string text, error;
    // The reader returns only the bare reason, such as "is missing", and leaves it empty on
    // success. The loader puts the level file's name in front of it, which is the line rebuilt
    // below.
    const bool read = readFileInFolder(dir_, c.name, text, &error);
    EXPECT_EQ(read, c.reason.empty()) << c.name << ": " << error;
    EXPECT_EQ(error, c.reason) << c.name;
    if (c.reason.empty()) {
      EXPECT_EQ(modes[0].datas[i].size(), kMaxLevelFileBytes) << c.name;
      continue;
    }
    EXPECT_TRUE(modes[0].datas[i].empty()) << c.name;
    const std::string line = "level file \"" + c.name + "\" " + c.reason;
    EXPECT_TRUE(std::any_of(loadErrors.begin(), loadErrors.end(),
                            [&](const std::string& e) { return e.find(line) != std::string::npos; }))
        << line;
    // Opening the level says why it cannot be played, not that it is not JSON.
    cap.clear();
    levels[i].LoadBlock();
    EXPECT_TRUE(cap.containsError("level LEVEL_1 " + std::to_string(i + 1) + " cannot be played: " + line)) << line;
    EXPECT_FALSE(cap.containsError("not JSON")) << c.name;
  }
  // TearDown removes only dir_, and this folder lies beside it.
  fs::remove_all(outside);
}

TEST_F(PackFileTest, PackFileMustBeARegularFileUnderItsCap) {
  // The target is a valid pack file, so the link alone can be the cause of the refusal.
  fs::path elsewhere = dir_ / "LEVEL_1" / "real-packs.json";
  std::ofstream(elsewhere) << R"({"packs":[{"idGameMode":"LEVEL_1","levels":[]}]})";
  fs::create_symlink(elsewhere, dir_ / kPackFileName);
  {
    engine::LogCapture cap;
    EXPECT_TRUE(loadGameModes(dir_).empty());
    EXPECT_TRUE(cap.containsError("pack file " + (dir_ / kPackFileName).string() + " is a symbolic link"));
  }
  // The link has to go first: writing through it would change real-packs.json and leave the pack
  // file a link.
  fs::remove(dir_ / kPackFileName);
  std::string big = R"({"packs":[{"idGameMode":"LEVEL_1","levels":[]}]})";
  // JSON allows trailing spaces, so the text stays valid and only its size is at fault. Cutting it
  // back to the cap below removes nothing but spaces.
  big.append(kMaxPackFileBytes, ' ');
  write(kPackFileName, big);
  {
    engine::LogCapture cap;
    EXPECT_TRUE(loadGameModes(dir_).empty());
    EXPECT_TRUE(cap.containsError("is larger than 4 MiB"));
  }
  big.resize(kMaxPackFileBytes);  // at the cap it is read
  write(kPackFileName, big);
  EXPECT_EQ(loadGameModes(dir_).size(), 1u);
}

// A file named by the player on a command line may be a link, but it must still lead to a
// regular file under the cap.
TEST_F(PackFileTest, FollowingLinksStillRefusesDevicesAndHugeFiles) {
  write("LEVEL_1/001.json", "level");
  fs::create_symlink(dir_ / "LEVEL_1/001.json", dir_ / "link.json");
  fs::create_symlink("/dev/zero", dir_ / "zero.json");
  fs::create_symlink(dir_ / "gone.json", dir_ / "dangling.json");
  write("big.json", std::string(kMaxLevelFileBytes + 1, 'x'));
  const FileReadLimits follow{.maxBytes = kMaxLevelFileBytes, .followLinks = true};
  std::string text, error;
  EXPECT_TRUE(readTextFile(dir_ / "link.json", text, &error, follow)) << error;
  EXPECT_EQ(text, "level");
  // The same link is refused under the default limits; following has to be asked for.
  EXPECT_FALSE(readTextFile(dir_ / "link.json", text, &error));
  EXPECT_EQ(error, "is a symbolic link");
  EXPECT_FALSE(readTextFile(dir_ / "zero.json", text, &error, follow));
  EXPECT_EQ(error, "is not a regular file");
  // With following on, the answer concerns the target, so a dangling link is reported as missing
  // and not as a link.
  EXPECT_FALSE(readTextFile(dir_ / "dangling.json", text, &error, follow));
  EXPECT_EQ(error, "is missing");
  EXPECT_FALSE(readTextFile(dir_ / "big.json", text, &error, follow));
  EXPECT_EQ(error, "is larger than 1 MiB");
  EXPECT_FALSE(readTextFile("/dev/null", text, &error, follow));
  EXPECT_EQ(error, "is not a regular file");
}

TEST(PackColors, ParseOnlyHashAndSixHexDigits) {
  std::uint32_t c = 0;
  EXPECT_TRUE(parseColor("#1a2B3c", c));
  EXPECT_EQ(c, 0x1A2B3Cu);
  EXPECT_EQ(colorText(c), "#1A2B3C");
  // The last case has the right length, but a number parser that accepts a sign would let it
  // through, so each of the six characters must be checked as a hex digit.
  for (const char* bad : {"", "#12345", "#1234567", "123456", "#12345G", "#-12345"}) {
    EXPECT_FALSE(parseColor(bad, c)) << bad;
  }
}

}  // namespace
}  // namespace klotski
