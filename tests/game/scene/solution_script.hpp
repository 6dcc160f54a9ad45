#pragma once
// Input-script lines that play a level through the solver's shortest solution, each step turned
// into a finger drag in field coordinates (for the game program's --script).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/levels/block_infor.hpp"
#include "game/puzzle/klotski_puzzle.hpp"

namespace klotski::testing {

// When the ten blocks of a level opened at the program's start are in: the play screen shows the
// field 0.04 s after it opens, the blocks start 0.06 s later, 0.2 s apart, each taking 0.5 s.
inline constexpr double kTenBlockEntry = 0.04 + 0.06 + 10 * 0.2 + 0.5 + 0.3;

// Is the block of size w × h free to stand with its top-left cell at (x, y) on the board, its own
// cells (letter) counted as free?
inline bool fits(const std::string& board, char letter, int x, int y, int w, int h) {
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
// Steps first .. last - 1 of the answer (all by default), the first drag at `start` seconds.
inline int solutionScript(const std::vector<std::int64_t>& keys, std::ostream& out, double& endTime, bool& lastAlongExit,
                          std::size_t first = 0, std::size_t last = SIZE_MAX, double start = kTenBlockEntry) {
  const double cellsPerSecond = 6.0;
  double t = start;  // after the blocks' entry
  int steps = 0;
  for (std::size_t i = first + 1; i < keys.size() && i <= last; ++i) {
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

}  // namespace klotski::testing
