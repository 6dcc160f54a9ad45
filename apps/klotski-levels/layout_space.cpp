/*
 * Lists every layout that one set of blocks can form on the board and labels each with its
 * distance in moves to the exit. The constructor fills codes_ by backtracking and sorts it, then
 * searches outward from all exit layouts at once to fill dist_, whose entries match codes_ by
 * index. The sorted order is what lets a layout be found again by binary search. Moves are worked
 * out on a grid of shape numbers, unpacked from a code and packed again afterwards. The static
 * functions convert single layouts and need no enumerated set.
 */
#include "apps/klotski-levels/layout_space.hpp"

#include <algorithm>

namespace klotski {
namespace {

constexpr int kCols = 4;
constexpr int kRows = 5;
constexpr int kCells = 20;
constexpr int kGoalTopLeft = 13;  // the main block on columns 1-2 of the two bottom rows
// Both tables are indexed by shape number. Shape 0, an empty cell, counts as 1×1 so that enumerate
// can place it like a block.
constexpr int kWidth[5] = {1, 1, 2, 1, 2};
constexpr int kHeight[5] = {1, 1, 1, 2, 2};

using Code = LayoutSpace::Code;
using Grid = std::array<std::uint8_t, kCells>;

Grid decode(Code code) {
  Grid g{};
  for (int i = 0; i < kCells; ++i) g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((code >> (3 * i)) & 7u);
  return g;
}

// The cast comes before the shift because cell 19 lands at bit 57, beyond a 32-bit integer. All 20
// cells take 60 of the 64 bits.
Code encode(const Grid& g) {
  Code c = 0;
  for (int i = 0; i < kCells; ++i) c |= static_cast<Code>(g[static_cast<std::size_t>(i)]) << (3 * i);
  return c;
}

struct Block {
  int topLeft;
  int shape;
};

// Blocks of a layout: reading order meets every block first at its top-left cell.
int blocksOf(const Grid& g, std::array<Block, kCells>& out) {
  // Marking all cells of a block when its first is met separates touching blocks of one shape: a
  // row 2 2 2 2 gives horizontals at columns 0 and 2. The grid must consist of whole blocks.
  std::array<bool, kCells> seen{};
  int n = 0;
  for (int i = 0; i < kCells; ++i) {
    int s = g[static_cast<std::size_t>(i)];
    if (s == 0 || seen[static_cast<std::size_t>(i)]) continue;
    for (int dy = 0; dy < kHeight[s]; ++dy)
      for (int dx = 0; dx < kWidth[s]; ++dx) seen[static_cast<std::size_t>(i + dy * kCols + dx)] = true;
    out[static_cast<std::size_t>(n++)] = {i, s};
  }
  return n;
}

// Tests the board edges only, not whether the cells are free. A horizontal block at cell 3 fails,
// as 3 + 2 exceeds 4 columns.
bool fits(int topLeft, int shape) {
  return topLeft % kCols + kWidth[shape] <= kCols && topLeft / kCols + kHeight[shape] <= kRows;
}

// Has no edge check of its own, so the position must satisfy fits. Value 0 clears the block.
void place(Grid& g, int topLeft, int shape, std::uint8_t value) {
  for (int dy = 0; dy < kHeight[shape]; ++dy)
    for (int dx = 0; dx < kWidth[shape]; ++dx) g[static_cast<std::size_t>(topLeft + dy * kCols + dx)] = value;
}

// Every layout one move away: each block slides to any position its free cells connect to.
template <class F>
void forEachNeighbour(Code code, F&& visit) {
  Grid g = decode(code);
  std::array<Block, kCells> blocks{};
  int n = blocksOf(g, blocks);
  for (int b = 0; b < n; ++b) {
    const int s = blocks[static_cast<std::size_t>(b)].shape;
    const int start = blocks[static_cast<std::size_t>(b)].topLeft;
    Grid free = g;
    place(free, start, s, 0);  // the block's own cells count as free while it moves
    auto fitsFree = [&](int p) {
      if (!fits(p, s)) return false;
      for (int dy = 0; dy < kHeight[s]; ++dy)
        for (int dx = 0; dx < kWidth[s]; ++dx)
          if (free[static_cast<std::size_t>(p + dy * kCols + dx)] != 0) return false;
      return true;
    };
    // A breadth-first search over the block's top-left positions. Each position enters once, so 20
    // slots are enough.
    std::array<bool, kCells> reached{};
    std::array<int, kCells> queue{};
    int head = 0, tail = 0;
    // Marking the start keeps the unchanged layout from being visited as a move.
    reached[static_cast<std::size_t>(start)] = true;
    queue[static_cast<std::size_t>(tail++)] = start;
    while (head < tail) {
      int p = queue[static_cast<std::size_t>(head++)];
      int col = p % kCols;
      // Side steps need the column test, or cell 3 would lead to cell 4 on the next row. Steps off
      // the top or bottom fall outside 0..19 and are dropped below.
      int next[4] = {col > 0 ? p - 1 : -1, col < kCols - 1 ? p + 1 : -1, p - kCols, p + kCols};
      for (int q : next) {
        if (q < 0 || q >= kCells || reached[static_cast<std::size_t>(q)] || !fitsFree(q)) continue;
        reached[static_cast<std::size_t>(q)] = true;
        queue[static_cast<std::size_t>(tail++)] = q;
        // Copied from free, where the block is already lifted off its old place.
        Grid moved = free;
        place(moved, q, s, static_cast<std::uint8_t>(s));
        visit(encode(moved));
      }
    }
  }
}

}  // namespace

LayoutSpace::LayoutSpace(ShapeSet set) : set_(set) {
  enumerate();
  measure();
}

void LayoutSpace::enumerate() {
  Grid g{};
  // Kept apart from g, because a cell decided to be empty and a cell not yet decided both hold 0
  // there.
  std::array<bool, kCells> filled{};
  // In shape-number order, with one main block. The areas add up to exactly 20, so a full board
  // has used up every piece: 4 vertical, 1 horizontal and 4 single leave 20 - 4 - 8 - 2 - 4 = 2
  // empty cells.
  int left[5] = {set_.emptyCells(), set_.single, set_.horizontal, set_.vertical, 1};
  // Blocks that need more than the board leave both lists empty.
  if (left[0] < 0) return;
  auto rec = [&](auto&& self, int cell) -> void {
    while (cell < kCells && filled[static_cast<std::size_t>(cell)]) ++cell;
    if (cell == kCells) {
      codes_.push_back(encode(g));
      return;
    }
    // The first open cell must be the top-left of whatever covers it, so trying each shape there
    // reaches every layout exactly once.
    for (int s = 0; s < 5; ++s) {
      if (left[s] == 0 || !fits(cell, s)) continue;
      bool ok = true;
      for (int dy = 0; dy < kHeight[s] && ok; ++dy)
        for (int dx = 0; dx < kWidth[s] && ok; ++dx) ok = !filled[static_cast<std::size_t>(cell + dy * kCols + dx)];
      if (!ok) continue;
      for (int dy = 0; dy < kHeight[s]; ++dy)
        for (int dx = 0; dx < kWidth[s]; ++dx) filled[static_cast<std::size_t>(cell + dy * kCols + dx)] = true;
      place(g, cell, s, static_cast<std::uint8_t>(s));
      --left[s];
      self(self, cell + 1);
      // Everything placed is undone so that the next shape starts from the same state.
      ++left[s];
      place(g, cell, s, 0);
      for (int dy = 0; dy < kHeight[s]; ++dy)
        for (int dx = 0; dx < kWidth[s]; ++dx) filled[static_cast<std::size_t>(cell + dy * kCols + dx)] = false;
    }
  };
  rec(rec, 0);
  // The recursion decides cell 0 first, but that cell sits in the lowest bits, so codes do not
  // come out in numeric order.
  std::sort(codes_.begin(), codes_.end());
}

void LayoutSpace::measure() {
  // kUnsolvable also means "not reached yet" during the search, and stays on layouts with no way
  // to the exit.
  dist_.assign(codes_.size(), kUnsolvable);
  std::vector<std::uint32_t> queue;
  queue.reserve(codes_.size());
  // Cell 13 occupies bits 39..41; the cell above it is 9 and the one to its left is 12.
  const Code goalMark = Code{4} << (3 * kGoalTopLeft);
  const Code goalMask = Code{7} << (3 * kGoalTopLeft);
  const Code aboveMask = kGoalTopLeft >= kCols ? Code{7} << (3 * (kGoalTopLeft - kCols)) : 0;
  const Code leftMask = Code{7} << (3 * (kGoalTopLeft - 1));
  for (std::size_t i = 0; i < codes_.size(); ++i) {
    Code c = codes_[i];
    // The goal cell holds the main block's top-left when neither the cell above nor the cell
    // to the left also holds part of it.
    if ((c & goalMask) == goalMark && (c & aboveMask) != (Code{4} << (3 * (kGoalTopLeft - kCols))) &&
        (c & leftMask) != (Code{4} << (3 * (kGoalTopLeft - 1)))) {
      // Every exit layout starts the search at 0. Any slide can be undone by one slide, so
      // distances from the exit equal distances to it.
      dist_[i] = 0;
      queue.push_back(static_cast<std::uint32_t>(i));
    }
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    std::uint32_t at = queue[head];
    std::int16_t d = dist_[at];
    forEachNeighbour(codes_[at], [&](Code next) {
      auto it = std::lower_bound(codes_.begin(), codes_.end(), next);
      if (it == codes_.end() || *it != next) return;  // cannot happen: moves keep the shape set
      std::size_t j = static_cast<std::size_t>(it - codes_.begin());
      // The queue runs in order of distance, so the first value a layout gets is its smallest.
      if (dist_[j] != kUnsolvable) return;
      dist_[j] = static_cast<std::int16_t>(d + 1);
      queue.push_back(static_cast<std::uint32_t>(j));
    });
  }
}

std::int16_t LayoutSpace::distanceOf(Code code) const {
  auto it = std::lower_bound(codes_.begin(), codes_.end(), code);
  return it == codes_.end() || *it != code ? kUnsolvable : dist_[static_cast<std::size_t>(it - codes_.begin())];
}

LayoutSpace::Code LayoutSpace::codeOfBoard(const std::string& board) {
  if (board.size() != static_cast<std::size_t>(kCells)) return 0;
  Grid g{};
  for (int i = 0; i < kCells; ++i) {
    char c = board[static_cast<std::size_t>(i)];
    // A is the main block, B to G horizontal, H to M vertical, and N to [ single, the bracket
    // being the character after Z.
    int s = c == '@' ? 0 : c == 'A' ? 4 : (c >= 'B' && c <= 'G') ? 2 : (c >= 'H' && c <= 'M') ? 3 : (c >= 'N' && c <= '[') ? 1 : -1;
    if (s < 0) return 0;
    g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(s);
  }
  return encode(g);
}

ShapeSet LayoutSpace::shapesOf(Code code) {
  Grid g = decode(code);
  std::array<Block, kCells> blocks{};
  int n = blocksOf(g, blocks);
  ShapeSet set;
  for (int b = 0; b < n; ++b) {
    switch (blocks[static_cast<std::size_t>(b)].shape) {
      case 1: ++set.single; break;
      case 2: ++set.horizontal; break;
      case 3: ++set.vertical; break;
      // The main block lands here, since a ShapeSet does not count it.
      default: break;
    }
  }
  return set;
}

// Cell 0 takes cell 3 and so on along each row. Swapping cells is enough because they hold shape
// numbers, which a mirror image leaves unchanged.
LayoutSpace::Code LayoutSpace::mirror(Code code) {
  Grid g = decode(code);
  Grid m{};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      m[static_cast<std::size_t>(r * kCols + c)] = g[static_cast<std::size_t>(r * kCols + kCols - 1 - c)];
  return encode(m);
}

std::string LayoutSpace::boardText(Code code) {
  Grid g = decode(code);
  std::array<Block, kCells> blocks{};
  int n = blocksOf(g, blocks);
  std::string board(kCells, '@');
  // The next letter for each shape, so the first two horizontals become B and C. More than six
  // horizontals or verticals would run into the next shape's letters.
  char next[5] = {'@', 'N', 'B', 'H', 'A'};
  for (int b = 0; b < n; ++b) {
    int s = blocks[static_cast<std::size_t>(b)].shape;
    char letter = next[s]++;
    int p = blocks[static_cast<std::size_t>(b)].topLeft;
    for (int dy = 0; dy < kHeight[s]; ++dy)
      for (int dx = 0; dx < kWidth[s]; ++dx) board[static_cast<std::size_t>(p + dy * kCols + dx)] = letter;
  }
  return board;
}

}  // namespace klotski
