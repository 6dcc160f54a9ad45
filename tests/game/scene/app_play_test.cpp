// End to end: the game program, headless, plays the first CLASSIC level through the solver's
// shortest solution (each step turned into a finger drag) and stores stars and best moves; and,
// killed after some moves, comes back to them.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/sqlite_settings_store.hpp"
#include "game/levels/block_infor.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/pack_file.hpp"
#include "game/levels/progress_data.hpp"
#include "game/levels/settings_keys.hpp"
#include "game/puzzle/klotski_hints.hpp"
#include "game/puzzle/klotski_puzzle.hpp"
#include "game/puzzle/klotski_solution.hpp"
#include "tests/game/scene/solution_script.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/game/scene/returning_player.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

using testing::solutionScript;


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

  const test_support::ScratchFolder scratch("klotski_app_play");
  const fs::path& dir = scratch.path();
  testing::agreedBefore(dir / "data");
  std::ostringstream script;
  double end = 0;
  bool lastAlongExit = false;
  // The program opens the level at once; the play screen shows the field 0.04 s later, the
  // blocks start 0.06 s after that and slide in 0.2 s apart.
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

extern "C" char** environ;

// The saved game as the running program has committed it (read-only, beside the writer).
std::optional<ProgressData> committedSavedGame(const fs::path& db) {
  sqlite3* h = nullptr;
  std::optional<ProgressData> result;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(h, 200);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT value FROM settings WHERE key = ?1", -1, &q, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, kSavedGameKey, -1, SQLITE_STATIC);
      if (sqlite3_step(q) == SQLITE_ROW) {
        auto r = parseProgressData(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        if (r) result = r.value;
      }
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(h);
  return result;
}

// Where each of the level's blocks stands (field cells, y upwards) after the first n steps of the
// answer, its letters moved along as the planner moves them.
std::vector<Point3> cellsAfter(const LevelData& level, const std::vector<std::int64_t>& keys, std::size_t n) {
  std::string board = boardTextOfLevel(level);
  std::vector<char16_t> letters;
  for (const BlockInfor& b : level.blockInfors) letters.push_back(b.charName);
  std::vector<std::int64_t> head(keys.begin(), keys.begin() + std::ptrdiff_t(n + 1));
  klotskiHints::stepsOfAnswer(board, head, klotskiHints::formBlockIndexMap(letters));
  std::vector<Point3> cells;
  for (const BlockInfor& b : level.blockInfors) {
    std::size_t first = board.find(char(b.charName));
    cells.push_back({float(first % 4), float(5 - int(first / 4) - b.height), 0});
  }
  return cells;
}

TEST(GameProgram, KilledAfterSomeMovesItResumesWithTheCountAndCellsOfTheLastMove) {
  std::string text;
  ASSERT_TRUE(readTextFile(fs::path(KLOTSKI_SOURCE_DIR) / "assets/levels/CLASSIC/001.json", text));
  auto level = parseLevelText(text);
  ASSERT_TRUE(level) << level.error;
  klotskiSolution solver;
  solver.init(boardTextOfLevel(level.value), klotskiSolution::RIGHT_ANGLE_TURN);
  FindResult found = solver.find();
  ASSERT_TRUE(found.boardList);
  ASSERT_GT(found.boardList->size(), 5u);
  const std::size_t blocks = level.value.blockInfors.size();
  const double entry = 0.04 + 0.06 + 0.2 * double(blocks) + 0.5 + 0.3;

  const test_support::ScratchFolder scratch("klotski_app_kill");
  const fs::path& dir = scratch.path();
  testing::agreedBefore(dir / "data");
  double end = 0;
  bool along = false;
  {
    std::ofstream f(dir / "three.txt");
    solutionScript(*found.boardList, f, end, along, 0, 3, entry);
  }
  // The program in real time, no frame limit: three moves, then it goes on until it is killed.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string app = KLOTSKI_APP, script = (dir / "three.txt").string(), data = (dir / "data").string();
  const std::string log = (dir / "killed.txt").string();
  std::vector<std::string> args = {app, "--headless", "--pack", "CLASSIC", "--level", "1", "--script", script,
                                   "--data-dir", data};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&io, 1, 2);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, app.c_str(), &io, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&io);
  // Killed as soon as the third move is stored, with nothing else written since: no pause, no quit.
  std::optional<ProgressData> saved;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < limit) {
    saved = committedSavedGame(dir / "data" / "settings.db");
    if (saved && saved->movestep == 3) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "see " << log;
  ASSERT_TRUE(saved && saved->movestep == 3) << "see " << log;

  // Started again on the same data: the level comes back with the count and cells of the third
  // move, and the fourth step of the solution plays on from there.
  {
    std::ofstream f(dir / "fourth.txt");
    solutionScript(*found.boardList, f, end, along, 3, 4, entry);
  }
  std::string cmd = std::string("'") + app + "' --headless --pack CLASSIC --level 1 --frames " +
                    std::to_string(int((end + 1) * 60)) + " --script '" + (dir / "fourth.txt").string() +
                    "' --data-dir '" + data + "' > '" + (dir / "resumed.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "resumed.txt");
  saved = committedSavedGame(dir / "data" / "settings.db");  // also written when the run ended
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->movestep, 4);
  const std::vector<Point3> expected = cellsAfter(level.value, *found.boardList, 4);
  ASSERT_EQ(saved->blocksInGameToSave.blocks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(saved->blocksInGameToSave.blocks[i].localPosition, expected[i]) << "block " << i;
}

}  // namespace
}  // namespace klotski
