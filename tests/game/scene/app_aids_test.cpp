// End to end: the game program, headless, plays the first CLASSIC level through the solver's
// shortest solution by taps alone, and again by keys alone, and stores its minimum as best moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/sqlite_settings_store.hpp"
#include "game/gameplay/field_moves.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/pack_file.hpp"
#include "game/levels/settings_keys.hpp"
#include "game/puzzle/klotski_puzzle.hpp"
#include "game/puzzle/klotski_solution.hpp"
#include "tests/game/scene/returning_player.hpp"
#include "tests/game/scene/solution_script.hpp"
#include "tests/support/scratch_folder.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

// One step of the solution on the field: the blocks before it (level order of that board), the
// one that moves and the cell it goes to (lower-left cells, y upwards).
struct FieldStep {
  std::vector<FieldRect> rects;
  std::size_t block = 0;
  FieldCell to;
};

std::vector<FieldStep> fieldSteps(const std::vector<std::int64_t>& keys) {
  std::vector<FieldStep> out;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const std::string a = klotskiPuzzle::key2Board(keys[i - 1]), b = klotskiPuzzle::key2Board(keys[i]);
    const SolveMoveInfo m = klotskiPuzzle::getMoveInfo(a, b);
    const char letter = a[std::size_t(m.srcY * 4 + m.srcX)];
    FieldStep s;
    const LevelData before = levelDataOfBoard(a, "", 0);
    for (std::size_t k = 0; k < before.blockInfors.size(); ++k) {
      const BlockInfor& r = before.blockInfors[k];
      s.rects.push_back({r.x, r.y, r.width, r.height});
      if (r.charName == char16_t(letter)) s.block = k;
    }
    s.to = {m.dstX, 5 - m.dstY - s.rects[s.block].height};
    out.push_back(s);
  }
  return out;
}

struct ProgramRun {
  test_support::ScratchFolder scratch;
  fs::path dir;
  int mini = 0;
  std::vector<FieldStep> steps;

  explicit ProgramRun(const char* name) : scratch(name), dir(scratch.path()) {
    testing::agreedBefore(dir / "data");  // opens on the main screen, not under the privacy panel
    std::string text;
    EXPECT_TRUE(readTextFile(fs::path(KLOTSKI_SOURCE_DIR) / "assets/levels/CLASSIC/001.json", text));
    auto level = parseLevelText(text);
    EXPECT_TRUE(level) << level.error;
    mini = level.value.blockInfors[0].mini;
    klotskiSolution solver;
    solver.init(boardTextOfLevel(level.value), klotskiSolution::RIGHT_ANGLE_TURN);
    FindResult found = solver.find();
    EXPECT_TRUE(found.boardList);
    if (found.boardList) steps = fieldSteps(*found.boardList);
    EXPECT_EQ(int(steps.size()), mini);
  }
  // Runs the program on the script; the settings it stored.
  int play(const std::string& script, double end) {
    {
      std::ofstream f(dir / "script.txt");
      f << script;
    }
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + KLOTSKI_APP +
                      "' --headless --no-ads --pack CLASSIC --level 1 --frames " + std::to_string(int((end + 2) * 60)) +
                      " --script '" + (dir / "script.txt").string() + "' --data-dir '" + (dir / "data").string() +
                      "' --screenshot '" + (dir / "end.png").string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    return std::system(cmd.c_str());
  }
  void expectSolvedInMini() {
    engine::SqliteSettingsStore settings(dir / "data" / "settings.db");
    EXPECT_EQ(settings.getInt(moveKey(GAME_MODE_ID::CLASSIC, 1), -1), mini) << "see " << (dir / "log.txt");
    EXPECT_EQ(settings.getInt(starKey(GAME_MODE_ID::CLASSIC, 1), -1), (mini + 9) / 10);
    EXPECT_FALSE(settings.hasKey(kSavedGameKey));
  }
};

// The middle of a block standing at a cell.
std::string at(FieldCell c, const FieldRect& r) {
  std::ostringstream o;
  o << "@" << float(c.x) + float(r.width) / 2 << " " << float(c.y) + float(r.height) / 2;
  return o.str();
}

TEST(GameProgramAids, SolvesALevelByTapsAlone) {
  ProgramRun run("klotski_app_taps");
  ASSERT_FALSE(run.steps.empty());
  std::ostringstream script;
  double t = testing::kTenBlockEntry;
  for (const FieldStep& s : run.steps) {
    const FieldRect& r = s.rects[s.block];
    script << t << " tap 0 " << at({r.x, r.y}, r) << "\n";
    // With more than one cell to go to, the tap shows them and a second tap picks one.
    if (reachableCells(s.rects, s.block).size() > 1) {
      t += 0.15;
      script << t << " tap 0 " << at(s.to, r) << "\n";
    }
    t += 0.4;  // the slide takes about 0.12 s
  }
  ASSERT_EQ(run.play(script.str(), t), 0) << "see " << (run.dir / "log.txt");
  run.expectSolvedInMini();
}

// Where the block stands in reading order (the top row first, left to right), the order Tab
// goes through the blocks in.
int readingPlace(const std::vector<FieldRect>& rects, std::size_t block) {
  int place = 0;
  const FieldRect& b = rects[block];
  for (const FieldRect& r : rects) {
    const int top = r.y + r.height, bTop = b.y + b.height;
    if (top > bTop || (top == bTop && r.x < b.x)) ++place;
  }
  return place;
}

TEST(GameProgramAids, SolvesALevelByKeysAlone) {
  ProgramRun run("klotski_app_keys");
  ASSERT_FALSE(run.steps.empty());
  std::ostringstream script;
  double t = testing::kTenBlockEntry;
  int selected = -1;  // the selected block's place in reading order; none at first
  for (const FieldStep& s : run.steps) {
    const int n = int(s.rects.size()), want = readingPlace(s.rects, s.block);
    const int presses = selected < 0 ? want + 1 : ((want - selected) % n + n) % n;
    for (int k = 0; k < presses; ++k) {
      script << t << " key tab\n";
      t += 0.02;
    }
    script << t << " key enter\n";
    t += 0.05;
    // One cell a key along the way, round its corners.
    FieldCell from{s.rects[s.block].x, s.rects[s.block].y};
    for (FieldCell corner : pathTo(s.rects, s.block, s.to)) {
      while (!(from == corner)) {
        const int dx = (corner.x > from.x) - (corner.x < from.x), dy = (corner.y > from.y) - (corner.y < from.y);
        script << t << " key " << (dx > 0 ? "right" : dx < 0 ? "left" : dy > 0 ? "up" : "down") << "\n";
        t += 0.15;
        from = {from.x + dx, from.y + dy};
      }
    }
    script << t << " key space\n";
    t += 0.1;
    // The moved block stays selected, at its place in the next position's order.
    std::vector<FieldRect> after = s.rects;
    after[s.block].x = s.to.x;
    after[s.block].y = s.to.y;
    selected = readingPlace(after, s.block);
  }
  ASSERT_EQ(run.play(script.str(), t), 0) << "see " << (run.dir / "log.txt");
  run.expectSolvedInMini();
}

}  // namespace
}  // namespace klotski
