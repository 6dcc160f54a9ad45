// Runs klotski-solve as a player or an engineer would: what it says about boards it cannot
// take, and whether its JSON boards name the blocks as its steps do.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SolveProgramTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("klotski_solve_test_" + std::to_string(::getpid()));
  SolveProgramTest() { fs::create_directories(dir); }
  ~SolveProgramTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Exit code; stdout and stderr are kept in out and err.
  int run(const std::string& args) {
    std::string cmd = std::string(KLOTSKI_SOLVE_PATH) + " " + args + " >" + (dir / "out.txt").string() + " 2>" +
                      (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    out = read(dir / "out.txt");
    err = read(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  std::string out, err;
};

TEST_F(SolveProgramTest, BoardsItCannotTakeAreNamedOnce) {
  struct Case {
    const char* args;
    int code;
    const char* says;  // once on stderr
  };
  const Case cases[] = {
      {"HAAIHAAIJBBKJNOKP@@", 2, "the board must be 20 characters"},
      {"HAAIHAAIJBBKJNOKP@@QQ", 2, "the board must be 20 characters"},
      {"NAAIHAAIJBBKJ@OKP@@Q", 2, "wrong block"},
      // Three empty cells: solved, with the warning said once however often it is solved.
      {"HAAIHAAIJBBKJ@OKP@@Q --quiet", 0, "too many empty block"},
      {"HAAIHAAIJBBKJ@OKP@@Q --quiet --repeat 3", 0, "too many empty block"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.code) << c.args << "\n" << err;
    EXPECT_EQ(count(err, c.says), 1) << c.args << "\n" << err;
  }
  EXPECT_EQ(count(err, "Wrong board size"), 0);
}

TEST_F(SolveProgramTest, JsonBoardsUseTheLettersOfTheSteps) {
  // Same-shaped blocks whose letters the solver's own board form would swap.
  const std::string board = "HAAIHAAIJBBKJ@OKP@@Q";
  ASSERT_EQ(run(board + " --json"), 0) << err;
  const auto json = nlohmann::json::parse(out);
  const auto& steps = json["steps"];
  const auto& boards = json["boards"];
  ASSERT_EQ(boards.size(), steps.size() + 1);
  EXPECT_EQ(boards[0].get<std::string>(), board);
  // The block list of a plain board: the main block, then the others in reading order.
  std::string letters = "A";
  for (char c : board)
    if (c != '@' && letters.find(c) == std::string::npos) letters += c;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const char moved = letters[steps[i]["blockIndex"].get<std::size_t>()];
    const std::string before = boards[i], after = boards[i + 1];
    int changed = 0;
    for (std::size_t cell = 0; cell < 20; ++cell) {
      if (before[cell] == after[cell]) continue;
      ++changed;
      EXPECT_TRUE((before[cell] == moved || before[cell] == '@') && (after[cell] == moved || after[cell] == '@'))
          << "step " << i << " moves " << moved << ": " << before << " -> " << after;
    }
    EXPECT_GT(changed, 0) << "step " << i;
  }
  EXPECT_EQ(boards.back().get<std::string>().substr(13, 2) + boards.back().get<std::string>().substr(17, 2), "AAAA");
}

}  // namespace
