/*
 * Writes small level folders to a temporary directory, runs checkPacks over them and looks for the
 * expected problem lines in its output. The fixture builds level text from board strings, and a
 * lookup table replaces the solver, so minimums are fixed and no search runs. Files must be
 * written before check() is called, since it reads the folder as it stands then. A separate test
 * compares canonical layouts and star counts without touching the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "apps/klotski-levels/pack_builder.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/pack_file.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

// Minimums by board, standing in for the solver.
const std::map<std::string, int> kMinimums = {
    {"HAAIHAAIJBBKJNOKP@@Q", 81},  // 横刀立马 (its mirror image is itself)
    {"HAAIHAAINBBOJPQKJ@@K", 70},  // 指挥若定
    {"IAAHIAAHOBBNKQPJK@@J", 70},  // 指挥若定 mirrored
    {"NAAOHAAIHBBIJPQKJ@@K", 72},  // 兵分三路
};

// A board absent from the table counts as unsolvable, so a level expected to pass the solver step
// needs its exact board text listed, mirrored boards included.
std::optional<int> fakeSolve(const std::string& board) {
  auto it = kMinimums.find(board);
  if (it == kMinimums.end()) return std::nullopt;
  return it->second;
}

class PackCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture running at the same time do
    // not share a folder.
    dir_ = fs::temp_directory_path() /
           ("klotski_check_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run may have left, which would otherwise be checked as well.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "P");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string level(const std::string& board, const std::string& title, int mini) {
    return writeLevelText(levelDataOfBoard(board, title, mini));
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a later
  // check() reads it.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel, std::ios::binary) << text; }
  // Runs the checker on the folder and returns its report. Each call also requires the returned
  // count to equal the number of lines, so a message containing a line break would fail here.
  std::string check() {
    std::ostringstream out;
    int n = checkPacks(dir_, fakeSolve, out);
    std::string lines = out.str();
    EXPECT_EQ(n, std::count(lines.begin(), lines.end(), '\n')) << "one line per problem";
    return lines;
  }
  fs::path dir_;
};

TEST_F(PackCheckerTest, ReportsEachFaultOfLevelsAndPacks) {
  LevelData overlapping = levelDataOfBoard("HAAIHAAIJBBKJNOKP@@Q", "重叠", 81);
  // Cell y counts up from the bottom row: in JNOK above P@@Q, N is at (1, 1). Q is the last of ten
  // blocks, hence "block 9" in the expected message.
  overlapping.blockInfors.back().x = 1;  // Q onto N
  overlapping.blockInfors.back().y = 1;
  LevelData second = levelDataOfBoard("NAAOHAAIHBBIJPQKJ@@K", "双主", 72);
  second.blockInfors[3].blockMain = true;
  write("P/001.json", level("HAAIHAAIJBBKJNOKP@@Q", "横刀立马", 81));    // fine
  write("P/002.json", level("HAAIHAAINBBOJPQKJ@@K", "指挥若定", 69));    // wrong minimum
  // The mirrored board has its own entry of 70 in the table, so its minimum is right and the
  // repeated layout is what gets reported.
  write("P/003.json", level("IAAHIAAHOBBNKQPJK@@J", "镜像", 70));        // mirror of 002's layout
  write("P/004.json", level("NAAOHAAIHBBIJPQKJ@@K", "", 72));            // no title
  write("P/005.json", writeLevelText(overlapping));
  // This board is not in kMinimums, so fakeSolve answers nullopt.
  write("P/006.json", level("HAAIHAAIJBBKJNOK@PQ@", "无解", 5));         // the solver finds nothing
  write("P/007.json", R"({"private_ad":[{"charName":"B","blockStyle":4,"width":2,"height":2}]})");
  write("P/008.json", writeLevelText(second));
  // The first pack lists the eight files, one that does not exist and one outside the folder. At a
  // star per started ten moves, the minis 81, 69, 70, 72, 81, 5 and 72 written above would give
  // 49, yet 40 is expected, so not every listed level counts towards the sum.
  write(kPackFileName,
        R"({"packs":[{"nameGameMode":"GameMode_LEVEL_1","idGameMode":"LEVEL_1","colorTop":"#000000",)"
        R"("colorBottom":"#FFFFFF","GAME_MODE_STAR":30,"starRequest":5,"levels":["P/001.json","P/002.json",)"
        R"("P/003.json","P/004.json","P/005.json","P/006.json","P/007.json","P/008.json","P/404.json",)"
        R"("../x.json"]},{"idGameMode":"LEVEL_1","colorTop":"blue","starRequest":2,"levels":[]}]})");
  std::string out = check();
  // Only the presence of these parts is tested; their order and further problem lines are left
  // open.
  for (const char* expected : {
           "P/002.json: mini is 69, the solver's minimum is 70",
           "P/003.json: repeats the layout of P/002.json",
           "P/002.json: mini falls below the level before",
           "P/004.json: no title",
           "P/005.json: block 9 covers cell (1, 1) of another block",
           "P/006.json: board HAAIHAAIJBBKJNOK@PQ@ fails the board check or has no solution",
           "P/007.json: block 0: letter \"B\" needs blockStyle 2, not 4",
           "P/008.json: block 3 is marked blockMain",
           "P/404.json: the file is missing",
           "../x.json: lies outside the levels folder",
           "packs.json pack 1: the first pack must open at 0 stars",
           "packs.json pack 1: GAME_MODE_STAR is 30, its levels' full stars sum to 40",
           "packs.json pack 2: pack id LEVEL_1 is listed twice",
           "packs.json pack 2: no name tag",
           "packs.json pack 2: banner colours are not \"#RRGGBB\"",
           "packs.json pack 2: starRequest falls below the pack before",
           "packs.json pack 2: holds no levels",
           "packs.json: pack CLASSIC is missing",
           "packs.json: the full stars of all levels sum to 40, not 2934",
       }) {
    EXPECT_NE(out.find(expected), std::string::npos) << "missing: " << expected << "\n" << out;
  }
  // The good level may not be named anywhere, not even as the layout another level repeats.
  EXPECT_EQ(out.find("P/001.json"), std::string::npos) << out;
}

TEST_F(PackCheckerTest, AnUnreadablePackFileIsOneProblem) {
  EXPECT_NE(check().find("packs.json: the file is missing"), std::string::npos);
  // JSON cut off after the key: the file exists but cannot be parsed, and that must give a single
  // line, with no follow-up complaints about packs or stars.
  write(kPackFileName, "{\"packs\":");
  std::string out = check();
  EXPECT_NE(out.find("packs.json: "), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST(CanonicalLayout, IgnoresLettersAndMirrorImages) {
  // The second board is the first with its rows reversed; the next line instead keeps the places
  // and swaps letters among blocks of the same shape, such as H with J and B for C.
  EXPECT_EQ(canonicalLayout("HAAIHAAINBBOJPQKJ@@K"), canonicalLayout("IAAHIAAHOBBNKQPJK@@J"));
  EXPECT_EQ(canonicalLayout("HAAIHAAINBBOJPQKJ@@K"), canonicalLayout("JAAKJAAKNCCOHPQIH@@I"));
  // Same set of shapes, but the lower vertical blocks stand one row higher, so the layouts differ.
  EXPECT_NE(canonicalLayout("HAAIHAAINBBOJPQKJ@@K"), canonicalLayout("HAAIHAAIJBBKJNOKP@@Q"));
  // These values fit one star per started ten moves: 10 still gives 1, 11 gives 2, and 138 gives
  // 14.
  EXPECT_EQ(fullStars(1), 1);
  EXPECT_EQ(fullStars(10), 1);
  EXPECT_EQ(fullStars(11), 2);
  EXPECT_EQ(fullStars(138), 14);
}

}  // namespace
}  // namespace klotski
