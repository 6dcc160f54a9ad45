// End to end: the game program, headless, plays the first CLASSIC level through the solver's
// shortest solution (each step turned into a finger drag) and stores stars and best moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/sqlite_settings_store.hpp"
#include "game/levels/block_infor.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/pack_file.hpp"
#include "game/levels/settings_keys.hpp"
#include "game/puzzle/klotski_puzzle.hpp"
#include "game/puzzle/klotski_solution.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

struct Cell {
  int x, y;  // board column and row (rows downwards)
};

// Is the block of size w × h free to stand with its top-left cell at (x, y) on the board, its own
// cells (letter) counted as free?
bool fits(const std::string& board, char letter, int x, int y, int w, int h) {
  if (x < 0 || y < 0 || x + w > 4 || y + h > 5) return false;
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c) {
      char ch = board[std::size_t(r * 4 + c)];
      if (ch != '@' && ch != letter) return false;
    }
  return true;
}

// The script of drags that plays the solution: one drag per step, through the corner of a turn.
// Returns the number of steps and writes the time the last drag ends and whether the last step
// slides the main block along the bottom row (it touches the exit before it reaches the goal).
int solutionScript(const std::vector<std::int64_t>& keys, std::ostream& out, double& endTime, bool& lastAlongExit) {
  const double cellsPerSecond = 6.0;
  double t = 0.06 + 10 * 0.2 + 0.5 + 0.3;  // the blocks' entry
  int steps = 0;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    std::string a = klotskiPuzzle::key2Board(keys[i - 1]);
    std::string b = klotskiPuzzle::key2Board(keys[i]);
    SolveMoveInfo m = klotskiPuzzle::getMoveInfo(a, b);
    char letter = a[std::size_t(m.srcY * 4 + m.srcX)];
    CellSize size = sizeOfShape(shapeOfLetter(char16_t(letter)));
    // Field points of the block's centre (field y upwards) for a top-left cell.
    auto centre = [&](int x, int y) {
      return std::pair<float, float>{float(x) + float(size.width) / 2, 5.0f - float(y) - float(size.height) / 2};
    };
    std::vector<std::pair<float, float>> path{centre(m.srcX, m.srcY)};
    if (m.srcX != m.dstX && m.srcY != m.dstY) {
      bool horizontalFirst = fits(a, letter, m.dstX, m.srcY, size.width, size.height);
      path.push_back(horizontalFirst ? centre(m.dstX, m.srcY) : centre(m.srcX, m.dstY));
    }
    path.push_back(centre(m.dstX, m.dstY));
    lastAlongExit = m.srcY == m.dstY;
    out << t << " down 0 @" << path[0].first << " " << path[0].second << "\n";
    t += 2.0 / 60;
    for (std::size_t k = 1; k < path.size(); ++k) {
      float dx = path[k].first - path[k - 1].first, dy = path[k].second - path[k - 1].second;
      int frames = std::max(4, int(std::lround(std::hypot(dx, dy) / cellsPerSecond * 60)));
      for (int f = 1; f <= frames; ++f) {
        float s = float(f) / float(frames);
        out << t << " move 0 @" << path[k - 1].first + dx * s << " " << path[k - 1].second + dy * s << "\n";
        t += 1.0 / 60;
      }
    }
    t += 6.0 / 60;  // the block catches up with the finger
    out << t << " up 0 @" << path.back().first << " " << path.back().second << "\n";
    t += 4.0 / 60;
    ++steps;
  }
  endTime = t;
  return steps;
}

TEST(GameProgram, PlaysTheFirstClassicLevelThroughItsShortestSolution) {
  std::string text;
  ASSERT_TRUE(readTextFile(fs::path(KLOTSKI_SOURCE_DIR) / "assets/levels/CLASSIC/001.json", text));
  auto level = parseLevelText(text);
  ASSERT_TRUE(level) << level.error;
  const int mini = level.value.blockInfors[0].mini;
  std::string board = boardTextOfLevel(level.value);
  ASSERT_EQ(board.size(), 20u);

  klotskiSolution solver;
  solver.init(board, klotskiSolution::RIGHT_ANGLE_TURN);
  FindResult found = solver.find();
  ASSERT_TRUE(found.boardList);
  ASSERT_EQ(int(found.boardList->size()) - 1, mini);

  fs::path dir = fs::path(::testing::TempDir()) / "klotski_app_play";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ostringstream script;
  double end = 0;
  bool lastAlongExit = false;
  int steps = solutionScript(*found.boardList, script, end, lastAlongExit);
  {
    std::ofstream f(dir / "solve.txt");
    f << script.str();
  }
  std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + KLOTSKI_APP +
                    "' --headless --pack CLASSIC --level 1 --frames " + std::to_string(int((end + 3) * 60)) +
                    " --script '" + (dir / "solve.txt").string() + "' --data-dir '" + (dir / "data").string() +
                    "' --screenshot '" + (dir / "won.png").string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "log.txt");

  engine::SqliteSettingsStore settings(dir / "data" / "settings.db");
  // A main block that comes down onto the goal wins at the exit contact, in the drag, which is not
  // counted; one that slides along the bottom touched the exit off the goal, so its release wins
  // and counts. Either way the full star count.
  EXPECT_EQ(settings.getInt(moveKey(GAME_MODE_ID::CLASSIC, 1), -1), lastAlongExit ? steps : steps - 1);
  EXPECT_EQ(settings.getInt(starKey(GAME_MODE_ID::CLASSIC, 1), -1), (mini + 9) / 10);
  EXPECT_EQ(settings.getInt(totalStarKey(GAME_MODE_ID::CLASSIC), -1), (mini + 9) / 10);
  EXPECT_EQ(settings.getInt(modeKey(GAME_MODE_ID::CLASSIC), -1), 2);
  EXPECT_FALSE(settings.hasKey(kSavedGameKey));
}

}  // namespace
}  // namespace klotski
