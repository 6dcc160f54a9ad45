#include "game/gameplay/field_moves.hpp"

#include <algorithm>
#include <array>
#include <deque>

namespace klotski {
namespace {

constexpr int kColumns = 4;
constexpr int kRows = 5;
constexpr std::array<FieldCell, 4> kSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

int indexOf(FieldCell c) { return c.y * kColumns + c.x; }

// Breadth-first over the block's possible cells; parent[i] is the cell it came from (-1: not
// reached, the start is its own parent), steps[i] the number of one-cell steps and turns[i] the
// fewest turns among the ways of that many steps (a way that goes on straight is kept).
struct Search {
  std::array<int, kColumns * kRows> parent;
  std::array<int, kColumns * kRows> steps;
  std::array<int, kColumns * kRows> turns;
  std::array<int, kColumns * kRows> heading;  // index into kSteps of the last step, -1 at the start
};

Search search(std::span<const FieldRect> blocks, std::size_t moving) {
  Search s;
  s.parent.fill(-1);
  s.steps.fill(-1);
  s.turns.fill(0);
  s.heading.fill(-1);
  if (moving >= blocks.size()) return s;
  const FieldCell start{blocks[moving].x, blocks[moving].y};
  if (start.x < 0 || start.x >= kColumns || start.y < 0 || start.y >= kRows) return s;
  s.parent[std::size_t(indexOf(start))] = indexOf(start);
  s.steps[std::size_t(indexOf(start))] = 0;
  std::deque<FieldCell> queue{start};
  while (!queue.empty()) {
    const FieldCell c = queue.front();
    queue.pop_front();
    const std::size_t ci = std::size_t(indexOf(c));
    for (int d = 0; d < int(kSteps.size()); ++d) {
      const FieldCell n{c.x + kSteps[std::size_t(d)].x, c.y + kSteps[std::size_t(d)].y};
      if (!fitsAt(blocks, moving, n)) continue;
      const std::size_t i = std::size_t(indexOf(n));
      const int turns = s.turns[ci] + (s.heading[ci] >= 0 && s.heading[ci] != d ? 1 : 0);
      if (s.parent[i] >= 0) {
        // Reached already: in this layer by another way, which may turn less (it has not been
        // expanded yet, all of this layer's parents come first).
        if (s.steps[i] == s.steps[ci] + 1 && turns < s.turns[i]) {
          s.parent[i] = int(ci);
          s.turns[i] = turns;
          s.heading[i] = d;
        }
        continue;
      }
      s.parent[i] = int(ci);
      s.steps[i] = s.steps[ci] + 1;
      s.turns[i] = turns;
      s.heading[i] = d;
      queue.push_back(n);
    }
  }
  return s;
}

}  // namespace

bool fitsAt(std::span<const FieldRect> blocks, std::size_t moving, FieldCell cell) {
  if (moving >= blocks.size()) return false;
  const FieldRect& m = blocks[moving];
  if (cell.x < 0 || cell.y < 0 || cell.x + m.width > kColumns || cell.y + m.height > kRows) return false;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i == moving) continue;
    const FieldRect& b = blocks[i];
    if (cell.x < b.x + b.width && b.x < cell.x + m.width && cell.y < b.y + b.height && b.y < cell.y + m.height)
      return false;
  }
  return true;
}

std::vector<FieldCell> reachableCells(std::span<const FieldRect> blocks, std::size_t moving) {
  const Search s = search(blocks, moving);
  std::vector<FieldCell> out;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x)
      if (s.steps[std::size_t(indexOf({x, y}))] > 0) out.push_back({x, y});
  std::stable_sort(out.begin(), out.end(), [&](FieldCell a, FieldCell b) {
    return s.steps[std::size_t(indexOf(a))] < s.steps[std::size_t(indexOf(b))];
  });
  return out;
}

std::vector<FieldCell> pathTo(std::span<const FieldRect> blocks, std::size_t moving, FieldCell target) {
  if (target.x < 0 || target.x >= kColumns || target.y < 0 || target.y >= kRows) return {};
  const Search s = search(blocks, moving);
  if (s.steps[std::size_t(indexOf(target))] <= 0) return {};
  // The cells from the target back to the start, then forwards keeping only where it turns.
  std::vector<FieldCell> cells{target};
  for (int i = indexOf(target); s.parent[std::size_t(i)] != i;) {
    i = s.parent[std::size_t(i)];
    cells.push_back({i % kColumns, i / kColumns});
  }
  std::reverse(cells.begin(), cells.end());
  std::vector<FieldCell> corners;
  for (std::size_t k = 1; k < cells.size(); ++k) {
    const bool last = k + 1 == cells.size();
    const bool turns = !last && (cells[k + 1].x - cells[k].x != cells[k].x - cells[k - 1].x ||
                                 cells[k + 1].y - cells[k].y != cells[k].y - cells[k - 1].y);
    if (last || turns) corners.push_back(cells[k]);
  }
  return corners;
}

}  // namespace klotski
