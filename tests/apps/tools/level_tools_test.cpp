// klotski-solve --level and klotski-levels check on hostile level files, and klotski-solve's
// count argument: every case ends in a message and an exit status, never in a crash, a hang or
// a quietly wrong answer.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "game/levels/level_text.hpp"
#include "game/levels/pack_file.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // exit status; -1 when the program did not exit normally (a signal, a time-out)
  std::string output;
};

// The command goes through a shell, so each argument must already be quoted for one. Standard
// error joins the captured output because the tests search it for messages.
Outcome run(const std::string& command) {
  Outcome r;
  // A hang would stop at the time-out instead of stalling the test run.
  FILE* p = ::popen(("timeout 20 " + command + " 2>&1").c_str(), "r");
  if (!p) return r;
  // Reads to the end of the pipe before pclose waits; a tool with more output than the pipe holds
  // would otherwise block on its write.
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int raw = ::pclose(p);
  // timeout exits with 124 when the limit runs out, so a hang keeps status -1, which no test here
  // expects.
  if (WIFEXITED(raw) && WEXITSTATUS(raw) != 124) r.status = WEXITSTATUS(raw);
  return r;
}

// Single quotes keep spaces and shell signs in the temporary folder's path literal; the path
// itself must not contain a single quote.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class LevelToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart; clearing the folder first drops
    // leftovers of an earlier process that had the same id.
    dir_ = fs::temp_directory_path() / ("klotski_tools_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "P");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a tool
  // is started on it. The folder in rel must exist.
  void write(const fs::path& rel, const std::string& text) { std::ofstream(dir_ / rel, std::ios::binary) << text; }
  fs::path dir_;
};

// 横刀立马 with one block moved to (x, y).
std::string movedBlock(std::size_t block, int x, int y) {
  // Only the two coordinates differ from a solvable board, so a refusal can come only from the
  // position. y counts from the bottom: block A fills the first two of five rows of the text, so
  // its own place is (1, 3).
  LevelData data = levelDataOfBoard("HAAIHAAIJBBKJNOKP@@Q", "横刀立马", 81);
  data.blockInfors[block].x = x;
  data.blockInfors[block].y = y;
  return writeLevelText(data);
}

// One table drives both tools: klotski-solve gets each file by itself, then klotski-levels gets
// the whole folder once. An empty solveSays means the file must solve; an empty checkSays means
// both tools give the same text.
TEST_F(LevelToolsTest, HostileLevelFilesEndInAMessage) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  fs::path outside = dir_ / "outside.json";
  write("outside.json", movedBlock(0, 1, 3));  // a good level, outside the pack folder
  struct Case {
    std::string name;
    std::string solveSays;   // klotski-solve --level P/<name>: exit 2 and this text
    std::string checkSays;   // klotski-levels check: a line "P/<name>: <this>"
  };
  // The extreme coordinates catch a bounds test that adds the block's size first: 2147483647 + 1
  // does not fit a 32-bit int. missing.json is listed but deliberately not written below.
  std::vector<Case> cases = {
      {"x-max.json", "block 9 (\"Q\") at (2147483647, 0) lies outside the board", ""},
      {"y-max.json", "block 9 (\"Q\") at (0, 2147483647) lies outside the board", ""},
      {"main-x-max.json", "block 0 (\"A\") at (2147483647, 3) lies outside the board", ""},
      {"x-min.json", "block 9 (\"Q\") at (-2147483648, -2147483648) lies outside the board", ""},
      {"wide.json", "member 'private_ad[0].x': the value lies outside the 32-bit range", ""},
      {"negative-size.json", "block 0: letter \"A\" needs size 2x2, not -2x-2", ""},
      {"huge.json", "is larger than 1 MiB", "the file is larger than 1 MiB"},
      {"missing.json", "is missing", "the file is missing"},
      {"fifo.json", "is not a regular file", "the file is not a regular file"},
      {"zero.json", "is not a regular file", "the file is a symbolic link"},
      {"link.json", "", "the file is a symbolic link"},  // the tool follows a link the user names
  };
  write("P/x-max.json", movedBlock(9, kMax, 0));
  write("P/y-max.json", movedBlock(9, 0, kMax));
  write("P/main-x-max.json", movedBlock(0, kMax, 3));
  write("P/x-min.json", movedBlock(9, kMin, kMin));
  // 4294967297 is 2^32 + 1; cut down to 32 bits it would become 1, an ordinary column.
  write("P/wide.json", R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2,"x":4294967297}]})");
  // -2 times -2 is 4, the same area as 2x2, so each side has to be compared by itself.
  write("P/negative-size.json", R"({"private_ad":[{"charName":"A","blockStyle":4,"width":-2,"height":-2}]})");
  // One byte over the limit, the smallest size that must be refused.
  write("P/huge.json", std::string(kMaxLevelFileBytes + 1, ' '));
  // Opening a pipe that has no writer blocks, so a tool must look at the file type before it opens
  // the file for reading.
  ASSERT_EQ(::mkfifo((dir_ / "P/fifo.json").c_str(), 0600), 0);
  // /dev/zero has no end, so reading it whole would never finish. klotski-solve follows the link
  // and meets a device; the folder check already stops at the link.
  fs::create_symlink("/dev/zero", dir_ / "P/zero.json");
  fs::create_symlink(outside, dir_ / "P/link.json");
  std::string pack = R"({"packs":[{"nameGameMode":"t","idGameMode":"CLASSIC","colorTop":"#000000",)"
                     R"("colorBottom":"#000000","starRequest":0,"levels":[)";
  for (std::size_t i = 0; i < cases.size(); ++i) pack += (i ? ",\"P/" : "\"P/") + cases[i].name + "\"";
  // The level behind this last entry is good, so only its place outside the folder can be the
  // complaint.
  write("packs.json", pack + R"(,"../outside.json"]}]})");

  for (const Case& c : cases) {
    const Outcome solve = run(std::string(KLOTSKI_SOLVE_PATH) + " --quiet --level " + quoted(dir_ / "P" / c.name));
    if (c.solveSays.empty()) {
      EXPECT_EQ(solve.status, 0) << c.name << ": " << solve.output;
      EXPECT_EQ(solve.output, "81\n") << c.name;
    } else {
      EXPECT_EQ(solve.status, 2) << c.name << ": " << solve.output;
      EXPECT_NE(solve.output.find(c.solveSays), std::string::npos) << c.name << ": " << solve.output;
      // A bad file is not a bad command line, so the usage text must not appear.
      EXPECT_EQ(solve.output.find("usage:"), std::string::npos) << c.name << ": " << solve.output;
    }
  }
  // A single run has to report every bad entry, so the check may not stop at the first one.
  const Outcome check = run(std::string(KLOTSKI_LEVELS_PATH) + " check " + quoted(dir_));
  EXPECT_EQ(check.status, 1) << check.output;
  for (const Case& c : cases) {
    // The closing newline makes sure that nothing follows the expected message on its line.
    const std::string line = "P/" + c.name + ": " + (c.checkSays.empty() ? c.solveSays : c.checkSays) + "\n";
    EXPECT_NE(check.output.find(line), std::string::npos) << line << check.output;
  }
  EXPECT_NE(check.output.find("../outside.json: lies outside the levels folder\n"), std::string::npos) << check.output;
}

TEST_F(LevelToolsTest, RepeatTakesOnlyPlainCountsUpToTheLimit) {
  const std::string solve = std::string(KLOTSKI_SOLVE_PATH) + " HAAIHAAIJBBKJNOKP@@Q --quiet --repeat ";
  // The inner single quotes are for the shell: the tool receives a space and 5, 5 and a space, or
  // an empty argument. Lenient number parsing would read several of these as 5; 100001 is the
  // first count over the limit.
  for (const char* bad : {"' 5'", "'5 '", "+5", "-5", "0", "5x", "''", "100001", "99999999999", "0x10"}) {
    const Outcome r = run(solve + bad);
    EXPECT_EQ(r.status, 2) << bad << ": " << r.output;
    EXPECT_NE(r.output.find("--repeat takes a count from 1 to 100000"), std::string::npos) << bad << ": " << r.output;
  }
  const Outcome ok = run(solve + "2");
  EXPECT_EQ(ok.status, 0) << ok.output;
  // Two rounds still print the answer once.
  EXPECT_EQ(ok.output, "81\n");
}

}  // namespace
}  // namespace klotski
