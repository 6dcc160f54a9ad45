#include "game/puzzle/klotski_solution.hpp"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <memory>

namespace klotski {

namespace {

constexpr int kCols = klotskiShare::G_BOARD_X;
constexpr int kRows = klotskiShare::G_BOARD_Y;
constexpr int kCells = klotskiShare::G_BOARD_SIZE;
constexpr std::uint8_t kGoal = klotskiShare::G_GOAL_BLOCK;
constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;

constexpr int shapeOf(int value) { return klotskiShare::gBlockBelongTo[static_cast<std::size_t>(value)]; }
constexpr int widthOf(int shape) { return klotskiShare::gBlockStyle[static_cast<std::size_t>(shape)][0]; }
constexpr int heightOf(int shape) { return klotskiShare::gBlockStyle[static_cast<std::size_t>(shape)][1]; }

// The key is kept as "packed": the 2-bit shape codes of all cells in reading order, cell i at
// bits 2 * (19 - i), the goal block's cells 0, plus the goal block's top-left index. The key
// drops the goal's four digits and appends the index; a move of any other block only flips the
// digits of the cells it enters and leaves, and a move of the goal block only changes the index.
constexpr std::uint64_t cellBits(int shape, int cell) {
  return static_cast<std::uint64_t>(shape) << (2 * (kCells - 1 - cell));
}

constexpr std::int64_t makeKey(std::uint64_t packed, int goal) {
  if (goal < 0) return static_cast<std::int64_t>(packed << 4) - 1;
  const unsigned g2 = 2u * static_cast<unsigned>(goal);
  const std::uint64_t before = packed >> (40 - g2);                 // cells 0 .. goal-1
  const std::uint64_t between = (packed >> (32 - g2)) & 0xFu;       // cells goal+2, goal+3
  const std::uint64_t after = packed & ((std::uint64_t{1} << (28 - g2)) - 1);  // cells goal+6 ..
  const std::uint64_t code = (before << (32 - g2)) | (between << (28 - g2)) | after;
  return static_cast<std::int64_t>((code << 4) | static_cast<std::uint64_t>(goal));
}

// Each row is one byte of "packed"; reversing its four 2-bit fields mirrors the row.
constexpr std::uint64_t mirrorRows(std::uint64_t p) {
  p = ((p & 0x3333333333u) << 2) | ((p >> 2) & 0x3333333333u);
  p = ((p & 0x0F0F0F0F0Fu) << 4) | ((p >> 4) & 0x0F0F0F0F0Fu);
  return p;
}

constexpr int mirrorGoal(int goal) { return goal < 0 ? -1 : (goal & ~3) + (2 - (goal & 3)); }

// Cells covered by a block of the shape with its top-left cell at p (0 where it does not fit),
// and the block's digits in "packed".
struct BlockTables {
  std::array<std::array<std::uint32_t, kCells>, 5> mask{};
  std::array<std::array<std::uint64_t, kCells>, 5> bits{};
};

constexpr BlockTables makeBlockTables() {
  BlockTables t;
  for (int shape = 0; shape < 5; ++shape) {
    for (int p = 0; p < kCells; ++p) {
      if (p % kCols + widthOf(shape) > kCols || p / kCols + heightOf(shape) > kRows) continue;
      for (int l = 0; l < heightOf(shape); ++l) {
        for (int m = 0; m < widthOf(shape); ++m) {
          const int cell = p + m + kCols * l;
          t.mask[static_cast<std::size_t>(shape)][static_cast<std::size_t>(p)] |= std::uint32_t{1} << cell;
          t.bits[static_cast<std::size_t>(shape)][static_cast<std::size_t>(p)] |= cellBits(shape, cell);
        }
      }
    }
  }
  return t;
}

constexpr BlockTables kBlocks = makeBlockTables();

constexpr std::uint32_t maskOf(int shape, int topLeft) {
  return kBlocks.mask[static_cast<std::size_t>(shape)][static_cast<std::size_t>(topLeft)];
}

constexpr bool isEmpty(std::uint32_t empties, int x, int y) { return (empties >> (x + kCols * y)) & 1u; }

// The code of a block's cell: the cell next to an empty cell tells which block would slide into
// it and where that block stands.
constexpr std::uint8_t blockCode(int shape, int offset) {
  return static_cast<std::uint8_t>(shape | (offset & 1) << 3 | (offset >> 2) << 4);
}

// With two empty cells (as in every level of the game) the slides a block can make depend only
// on its shape, its top-left cell, the side it comes from and where the two empty cells lie.
// The boards each slide passes through are worked out once per move mode by the same slide
// rules and kept in a table, which the search over such boards turns into moves it looks up.
struct SlideEntry {
  std::uint8_t count = 0;
  std::array<std::uint8_t, 7> to{};  // top-left cells in the order first proposed
};

// Table columns by the block covering the neighbour cell: single; horizontal left, right;
// vertical top, bottom; goal block's four cells.
constexpr int kCodeColumns = 9;

// Index of a pair of cells a < b.
constexpr std::array<std::uint8_t, kCells * kCells> makePairIndex() {
  std::array<std::uint8_t, kCells * kCells> index{};
  int n = 0;
  for (int a = 0; a < kCells; ++a)
    for (int b = a + 1; b < kCells; ++b) index[static_cast<std::size_t>(a * kCells + b)] = static_cast<std::uint8_t>(n++);
  return index;
}
constexpr std::array<std::uint8_t, kCells * kCells> kPairIndex = makePairIndex();
constexpr int kPairs = kCells * (kCells - 1) / 2;

constexpr std::size_t slideEntryIndex(int pair, int second, int side, int column) {
  return static_cast<std::size_t>(((pair * 2 + second) * 4 + side) * kCodeColumns + column);
}

// The slide rules on empty-cell masks, recording the top-left cells passed through.
class SlideRecorder {
 public:
  SlideRecorder(klotskiSolution::MOVE_MODE mode, int emptyCount) : mode_(mode), emptyCount_(emptyCount) {}
  SlideEntry entry;

  void vertical(std::uint32_t given, int shape, int topLeft, int emptyX, int emptyY, int directionY, int maxMove) {
    const int left = topLeft % kCols;
    const int right = left + widthOf(shape) - 1;
    const int c = emptyX - left;
    std::uint32_t work = given;
    for (;;) {
      const bool freeLeft = emptyX > 0 && isEmpty(given, emptyX - 1, emptyY);
      const bool freeRight = emptyX < kCols - 1 && isEmpty(given, emptyX + 1, emptyY);
      if ((left < emptyX && !freeLeft) || (right > emptyX && !freeRight)) break;
      const int next = topLeft - kCols * directionY;
      work = (work | maskOf(shape, topLeft)) & ~maskOf(shape, next);
      topLeft = next;
      note(topLeft);
      if (mode_ == klotskiSolution::RIGHT_ANGLE_TURN && maxMove < emptyCount_) {
        if (c == 0 && freeLeft) horizontal(work, shape, topLeft, emptyX - 1, emptyY, +1, maxMove + 1);
        if (emptyX == right && freeRight) horizontal(work, shape, topLeft, emptyX + 1, emptyY, -1, maxMove + 1);
      }
      emptyY -= directionY;
      if (emptyY < 0 || emptyY >= kRows || mode_ == klotskiSolution::ONE_CELL_ONLY || !isEmpty(work, emptyX, emptyY)) {
        break;
      }
    }
  }

  void horizontal(std::uint32_t given, int shape, int topLeft, int emptyX, int emptyY, int directionX, int maxMove) {
    const int top = topLeft / kCols;
    const int bottom = top + heightOf(shape) - 1;
    const int c = emptyY - top;
    std::uint32_t work = given;
    for (;;) {
      const bool freeUp = emptyY > 0 && isEmpty(given, emptyX, emptyY - 1);
      const bool freeDown = emptyY < kRows - 1 && isEmpty(given, emptyX, emptyY + 1);
      if ((top < emptyY && !freeUp) || (bottom > emptyY && !freeDown)) break;
      const int next = topLeft - directionX;
      work = (work | maskOf(shape, topLeft)) & ~maskOf(shape, next);
      topLeft = next;
      note(topLeft);
      if (mode_ == klotskiSolution::RIGHT_ANGLE_TURN && maxMove < emptyCount_) {
        if (c == 0 && freeUp) vertical(work, shape, topLeft, emptyX, emptyY - 1, +1, maxMove + 1);
        if (emptyY == bottom && freeDown) vertical(work, shape, topLeft, emptyX, emptyY + 1, -1, maxMove + 1);
      }
      emptyX -= directionX;
      if (emptyX < 0 || emptyX >= kCols || mode_ == klotskiSolution::ONE_CELL_ONLY || !isEmpty(work, emptyX, emptyY)) {
        break;
      }
    }
  }

 private:
  // A board met again within one slide proposes nothing new.
  void note(int topLeft) {
    for (int i = 0; i < entry.count; ++i) {
      if (entry.to[static_cast<std::size_t>(i)] == topLeft) return;
    }
    if (entry.count == entry.to.size()) std::abort();  // cannot happen with two empty cells
    entry.to[entry.count++] = static_cast<std::uint8_t>(topLeft);
  }

  klotskiSolution::MOVE_MODE mode_;
  int emptyCount_;
};

std::vector<SlideEntry> makeSlideTable(klotskiSolution::MOVE_MODE mode) {
  std::vector<SlideEntry> table(slideEntryIndex(kPairs, 0, 0, 0));
  const std::uint8_t codes[9] = {blockCode(1, 0), blockCode(2, 0), blockCode(2, 1), blockCode(3, 0), blockCode(3, kCols),
                                 blockCode(4, 0), blockCode(4, 1), blockCode(4, kCols), blockCode(4, kCols + 1)};
  for (int a = 0; a < kCells; ++a) {
    for (int b = a + 1; b < kCells; ++b) {
      const std::uint32_t empties = (std::uint32_t{1} << a) | (std::uint32_t{1} << b);
      for (int second = 0; second < 2; ++second) {
        const int e = second ? b : a;
        const int x = e % kCols;
        const int y = e / kCols;
        for (int side = 0; side < 4; ++side) {
          const int nx = x + (side == 2 ? -1 : side == 3 ? 1 : 0);
          const int ny = y + (side == 0 ? -1 : side == 1 ? 1 : 0);
          if (nx < 0 || nx >= kCols || ny < 0 || ny >= kRows) continue;
          const int neighbour = nx + kCols * ny;
          for (int column = 0; column < kCodeColumns; ++column) {
            const int code = codes[column];
            const int shape = code & 7;
            const int topLeft = neighbour - ((code >> 3) & 1) - ((code >> 4) & 1) * kCols;
            if (topLeft < 0) continue;
            const std::uint32_t mask = maskOf(shape, topLeft);
            if ((mask >> neighbour & 1u) == 0 || (mask & empties) != 0) continue;  // no such block here
            SlideRecorder recorder(mode, 2);
            if (side < 2) {
              recorder.vertical(empties, shape, topLeft, x, y, side == 0 ? -1 : +1, 0);
            } else {
              recorder.horizontal(empties, shape, topLeft, x, y, side == 2 ? -1 : +1, 0);
            }
            table[slideEntryIndex(kPairIndex[static_cast<std::size_t>(a * kCells + b)], second, side, column)] =
                recorder.entry;
          }
        }
      }
    }
  }
  return table;
}

// The search over boards with two empty cells works on its own compact boards. A queued board
// holds one state word (bits 0..39 the key's digits in reading order as in "packed", cell 0 in
// the top bits; bits 40..44 the goal block's top-left cell, 31 without one; bits 48..55 the
// index of the pair of empty cells), the same digits and goal index of its mirror image, the
// cell codes (a nibble a cell: 0 empty, else the slide-table column + 1), the move back to its
// parent, and the parent. Every slide of the slide table becomes a move: the words to flip in
// a board to make it.
constexpr std::uint64_t kPackedMask = (std::uint64_t{1} << 40) - 1;
constexpr int kGoalShift = 40;
constexpr int kPairShift = 48;
constexpr std::uint64_t kNoGoal = 31;
constexpr std::uint64_t kSeenMask = (std::uint64_t{1} << 45) - 1;  // digits and goal index
constexpr int kCellCodes = kCodeColumns + 1;  // empty, then one code per column
constexpr int kSlotsPerPair = 8;              // two empty cells, four sides each

struct TwoEmptyMove {
  std::uint64_t state;     // flipped in the state word
  std::uint64_t mirror;    // flipped in the mirror image's digits and goal index
  std::uint64_t codesLow;  // flipped in the codes of cells 0..15
  // Bits 0..15: flipped in the codes of cells 16..19; bits 16..31: the move back (kNoMove
  // when there is none), which the board made by this move keeps there.
  std::uint32_t high;
};
constexpr std::uint32_t kNoMove = 0xFFFF;

// The moves of one block by where it comes from, in the order first proposed. With two empty
// cells a block has at most two; an entry is one 8-byte word, which an expansion copies whole
// and counts on by `count`.
constexpr int kEntryMoves = 2;
struct TwoEmptyEntry {
  std::array<std::uint16_t, kEntryMoves> moves{};
  std::uint16_t count = 0;
  std::uint16_t unused = 0;
};
static_assert(sizeof(TwoEmptyEntry) == 8 && offsetof(TwoEmptyEntry, count) == 4);

// A cell next to an empty cell, in visiting order: where its code lies and the row of entries
// by that code. Sides off the board read a row of empty entries.
struct TwoEmptySlot {
  std::uint8_t word = 0;  // 0 codes of cells 0..15, 1 of cells 16..19
  std::uint8_t shift = 0;
  std::uint16_t row = 0;
};

struct TwoEmptyTables {
  std::vector<TwoEmptyMove> moves;
  std::vector<TwoEmptyEntry> entries;  // rows of kCellCodes entries; row 0 is empty
  std::array<std::array<TwoEmptySlot, kSlotsPerPair>, kPairs> pairs{};
};

// Top-left cell offsets of the cell a slide-table column names.
constexpr std::array<int, kCodeColumns> kColumnOffset = {0, 0, 1, 0, kCols, 0, 1, kCols, kCols + 1};
constexpr std::array<int, kCodeColumns> kColumnShape = {1, 2, 2, 3, 3, 4, 4, 4, 4};

// The cell codes of a block of the shape with its top-left cell at p, as a nibble per cell.
constexpr std::array<std::uint64_t, 2> blockCodes(int shape, int p) {
  std::array<std::uint64_t, 2> codes{};
  for (int column = 0; column < kCodeColumns; ++column) {
    if (kColumnShape[static_cast<std::size_t>(column)] != shape) continue;
    const int cell = p + kColumnOffset[static_cast<std::size_t>(column)];
    const std::uint64_t code = static_cast<std::uint64_t>(column + 1);
    codes[static_cast<std::size_t>(cell >> 4)] |= code << (4 * (cell & 15));
  }
  return codes;
}

TwoEmptyTables makeTwoEmptyTables(klotskiSolution::MOVE_MODE mode) {
  const std::vector<SlideEntry> slides = makeSlideTable(mode);
  TwoEmptyTables t;
  t.entries.reserve(static_cast<std::size_t>(kCellCodes * (1 + kPairs * kSlotsPerPair)));
  t.entries.resize(kCellCodes);  // the empty row
  std::unordered_map<std::uint64_t, std::uint16_t> known;  // (pair, shape, from, to) -> move
  known.reserve(4096);
  std::vector<std::uint64_t> backNames;          // by move: the (pair, shape, from, to) of the move back
  const auto nameOf = [](int pair, int shape, int from, int to) {
    return static_cast<std::uint64_t>(((pair * 5 + shape) * kCells + from) * kCells + to);
  };
  for (int a = 0; a < kCells; ++a) {
    for (int b = a + 1; b < kCells; ++b) {
      const int pair = kPairIndex[static_cast<std::size_t>(a * kCells + b)];
      const std::uint32_t empties = (std::uint32_t{1} << a) | (std::uint32_t{1} << b);
      // Column by column, each column from the top.
      const bool bFirst = (b % kCols) < (a % kCols);
      int slot = 0;
      for (int k = 0; k < 2; ++k) {
        const int second = (k == 0) == bFirst ? 1 : 0;
        const int e = second ? b : a;
        const int x = e % kCols;
        const int y = e / kCols;
        const int neighbours[4] = {y > 0 ? e - kCols : -1, y < kRows - 1 ? e + kCols : -1, x > 0 ? e - 1 : -1,
                                   x < kCols - 1 ? e + 1 : -1};
        for (int side = 0; side < 4; ++side, ++slot) {
          const int n = neighbours[side];
          if (n < 0) continue;
          TwoEmptySlot& s = t.pairs[static_cast<std::size_t>(pair)][static_cast<std::size_t>(slot)];
          s.word = static_cast<std::uint8_t>(n >> 4);
          s.shift = static_cast<std::uint8_t>(4 * (n & 15));
          s.row = static_cast<std::uint16_t>(t.entries.size());
          t.entries.resize(t.entries.size() + kCellCodes);
          for (int column = 0; column < kCodeColumns; ++column) {
            const SlideEntry& slide = slides[slideEntryIndex(pair, second, side, column)];
            TwoEmptyEntry& entry = t.entries[s.row + static_cast<std::size_t>(column) + 1];
            const int shape = kColumnShape[static_cast<std::size_t>(column)];
            const int from = n - kColumnOffset[static_cast<std::size_t>(column)];
            for (int i = 0; i < slide.count; ++i) {
              const int to = slide.to[static_cast<std::size_t>(i)];
              auto [it, added] =
                  known.try_emplace(nameOf(pair, shape, from, to), static_cast<std::uint16_t>(t.moves.size()));
              if (added) {
                if (t.moves.size() >= kNoMove) std::abort();  // a few thousand moves exist
                const std::uint32_t after = (empties | maskOf(shape, from)) & ~maskOf(shape, to);
                const int c = std::countr_zero(after);
                const int d = std::countr_zero(after & (after - 1));
                const int newPair = kPairIndex[static_cast<std::size_t>(c * kCells + d)];
                TwoEmptyMove move{};
                if (shape == klotskiShare::G_GOAL_STYLE) {
                  move.state = static_cast<std::uint64_t>(from ^ to) << kGoalShift;
                  move.mirror = static_cast<std::uint64_t>(mirrorGoal(from) ^ mirrorGoal(to)) << kGoalShift;
                } else {
                  move.state = kBlocks.bits[static_cast<std::size_t>(shape)][static_cast<std::size_t>(from)] ^
                               kBlocks.bits[static_cast<std::size_t>(shape)][static_cast<std::size_t>(to)];
                  move.mirror = mirrorRows(move.state);
                }
                move.state |= static_cast<std::uint64_t>(pair ^ newPair) << kPairShift;
                const auto leave = blockCodes(shape, from);
                const auto arrive = blockCodes(shape, to);
                move.codesLow = leave[0] ^ arrive[0];
                move.high = static_cast<std::uint32_t>(leave[1] ^ arrive[1]);
                t.moves.push_back(move);
                backNames.push_back(nameOf(newPair, shape, to, from));
              }
              if (entry.count == kEntryMoves) std::abort();  // cannot happen with two empty cells
              entry.moves[static_cast<std::size_t>(entry.count++)] = it->second;
            }
          }
        }
      }
    }
  }
  for (std::size_t m = 0; m < t.moves.size(); ++m) {
    const auto back = known.find(backNames[m]);
    t.moves[m].high |= (back == known.end() ? kNoMove : back->second) << 16;
  }
  return t;
}

// Built on first use, never changed afterwards.
const TwoEmptyTables& twoEmptyTables(klotskiSolution::MOVE_MODE mode) {
  switch (mode) {
    case klotskiSolution::ONE_CELL_ONLY: {
      static const TwoEmptyTables oneCell = makeTwoEmptyTables(klotskiSolution::ONE_CELL_ONLY);
      return oneCell;
    }
    case klotskiSolution::STRAIGHT: {
      static const TwoEmptyTables straight = makeTwoEmptyTables(klotskiSolution::STRAIGHT);
      return straight;
    }
    default: {
      static const TwoEmptyTables turn = makeTwoEmptyTables(klotskiSolution::RIGHT_ANGLE_TURN);
      return turn;
    }
  }
}

}  // namespace

namespace {

// The block covering a cell of a node: its shape, top-left cell and slide-table column; false
// for an empty cell.
template <class N>
inline bool blockAt(const N& node, int cell, int& shape, int& topLeft, int& column) {
  if ((node.empties >> cell) & 1u) return false;
  const int digit = static_cast<int>((node.packed >> (2 * (kCells - 1 - cell))) & 3u);
  switch (digit) {
    case 0: {  // the goal block's cells carry no digit
      shape = 4;
      topLeft = node.goal();
      const int offset = cell - topLeft;
      column = 5 + (offset & 1) + ((offset >> 2) << 1);
      return true;
    }
    case 1:
      shape = 1;
      topLeft = cell;
      column = 0;
      return true;
    case 2: {
      shape = 2;
      const bool left = (node.hTops >> cell) & 1u;
      topLeft = left ? cell : cell - 1;
      column = left ? 1 : 2;
      return true;
    }
    default: {
      shape = 3;
      const bool top = (node.vTops >> cell) & 1u;
      topLeft = top ? cell : cell - kCols;
      column = top ? 3 : 4;
      return true;
    }
  }
}

// The node reached from `base` by moving the block (shape, from) to `to`.
template <class N>
inline void moveBlock(N& node, const N& base, int shape, int from, int to, std::uint64_t packed, int goal) {
  const std::uint32_t leave = maskOf(shape, from);
  const std::uint32_t arrive = maskOf(shape, to);
  node.packed = packed;
  node.empties = (base.empties | leave) & ~arrive;
  const std::uint32_t flip = (std::uint32_t{1} << from) ^ (std::uint32_t{1} << to);
  node.hTops = shape == 2 ? base.hTops ^ flip : base.hTops;
  node.vTops = shape == 3 ? base.vTops ^ flip : base.vTops;
  node.goalPlus1 = static_cast<std::uint32_t>(goal + 1);
  node.lastFrom = static_cast<std::uint32_t>(from);
  node.lastTo = static_cast<std::uint32_t>(to);
}

}  // namespace

namespace {

// Linear probing, multiplicative hash, grown at half load; allocated at the first insert.
template <class Slot>
class FlatTable {
 public:
  explicit FlatTable(unsigned firstBits = 14) : firstBits_(firstBits) {}

  [[gnu::always_inline]] bool insert(Slot stored) {
    if (slots_.empty()) [[unlikely]] allocate(firstBits_);
    std::size_t i = slotOf(stored);
    Slot k = slots_[i];
    // Mostly decided at the first slot; whether the key was there is then data, not a branch.
    while (std::min(k, static_cast<Slot>(k ^ stored)) != 0) {
      i = (i + 1) & mask_;
      k = slots_[i];
    }
    const bool fresh = k == 0;
    slots_[i] = stored;
    count_ += fresh ? 1 : 0;
    if (count_ * 2 > slots_.size()) [[unlikely]] grow();
    return fresh;
  }

  void prefetch(Slot stored) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[slotOf(stored)]);
  }

 private:
  static constexpr unsigned kSlotBits = sizeof(Slot) * 8;

  std::size_t slotOf(Slot stored) const {
    if constexpr (sizeof(Slot) == 4) {
      return static_cast<std::size_t>(static_cast<std::uint32_t>(stored * 0x9E3779B1u) >> shift_);
    } else {
      return static_cast<std::size_t>((stored * 0x9E3779B97F4A7C15u) >> shift_);
    }
  }
  [[gnu::noinline]] void allocate(unsigned bits) {
    slots_.assign(std::size_t{1} << bits, 0);
    mask_ = slots_.size() - 1;
    shift_ = kSlotBits - bits;
  }
  [[gnu::noinline]] void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    allocate(kSlotBits - shift_ + 1);
    for (Slot k : old) {
      if (k == 0) continue;
      std::size_t i = slotOf(k);
      while (slots_[i] != 0) i = (i + 1) & mask_;
      slots_[i] = k;
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  unsigned shift_ = 0;
  std::size_t count_ = 0;
  unsigned firstBits_;
};

}  // namespace

// Seen states. With mirror folding the set holds the smaller of a board's key and mirror key,
// which answers "key or mirror key seen" with one entry per state. A key with a goal block is
// its goal index (4 bits) and a 32-bit code, so each goal index has its own table of 32-bit
// slots: half the bytes of whole keys, and the tables of a whole search stay in the core's
// second-level cache. Keys of boards without goal block go to a table of whole keys.
class klotskiSolution::SeenSet {
 public:
  // True when the key was not in the set.
  bool insert(std::int64_t key) {
    const auto goal = static_cast<std::size_t>(key & 15);
    if (goal == 15) return wide_.insert(static_cast<std::uint64_t>(key) ^ kFlip);
    // Stored as code + 1 so that zero marks a free slot: a code of all ones would need eight
    // 1x2 blocks, and a board has at most six.
    return byGoal_[goal].insert(static_cast<std::uint32_t>(static_cast<std::uint64_t>(key) >> 4) + 1u);
  }
  void prefetch(std::int64_t key) const {
    const auto goal = static_cast<std::size_t>(key & 15);
    if (goal != 15) byGoal_[goal].prefetch(static_cast<std::uint32_t>(static_cast<std::uint64_t>(key) >> 4) + 1u);
  }

 private:
  static constexpr std::uint64_t kFlip = 0x8000000000000000u;  // never a key; keeps 0 free
  // A table is allocated when its goal index first occurs, at 16384 slots (64 KiB): a search
  // of a level with ten thousands of states then mostly never grows one, and rehashing cost
  // more than the larger start.

  std::array<FlatTable<std::uint32_t>, 15> byGoal_;
  FlatTable<std::uint64_t> wide_;
};

klotskiSolution::klotskiSolution() = default;
klotskiSolution::~klotskiSolution() = default;

void klotskiSolution::init(std::string_view boardString, std::int32_t boardMoveMode) {
  CheckResult check = klotskiShare::gBlockCheck(boardString);
  if (check.rc != 0) {
    wrongBoard = 1;
    return;
  }
  emptyCount = check.emptyCount;
  wrongBoard = 0;
  moveMode = boardMoveMode == ONE_CELL_ONLY ? ONE_CELL_ONLY : boardMoveMode == STRAIGHT ? STRAIGHT : RIGHT_ANGLE_TURN;
  nodes_.clear();
  head_ = 0;
  seen_ = std::make_unique<SeenSet>();
  pruneTurns_ = emptyCount > 2 && moveMode == RIGHT_ANGLE_TURN;
  slid_.assign(pruneTurns_ ? slidIndex(2, 0, 0, 0, 0) : 0, 0);
  slidGeneration_ = 0;
  initBoard = klotskiShare::gEasyBoard(boardString);
  ready_ = true;
}

bool klotskiSolution::reachGoal(const Node& node) {
  // The 2x2 block covers both goal cells exactly when its top-left cell is the one above the
  // first of them.
  return node.goal() == klotskiShare::gRowMajorToIndex(klotskiShare::gGoalPos[0][0], klotskiShare::gGoalPos[0][1] - 1);
}

klotskiSolution::Node klotskiSolution::makeNode(const ValueBoard& board) {
  Node node;
  int goal = -1;
  std::uint32_t hTops = 0;
  std::uint32_t vTops = 0;
  for (int i = 0; i < kCells; ++i) {
    const std::int32_t value = board[static_cast<std::size_t>(i)];
    const int shape = (value >= 1 && value <= 28) ? shapeOf(value) : 0;
    const bool right = (shape == 2 || shape == 4) && i % kCols != 0 && board[static_cast<std::size_t>(i - 1)] == value;
    const bool lower = (shape == 3 || shape == 4) && i >= kCols && board[static_cast<std::size_t>(i - kCols)] == value;
    if (shape == 2 && !right) hTops |= std::uint32_t{1} << i;
    if (shape == 3 && !lower) vTops |= std::uint32_t{1} << i;
    if (shape == 0) node.empties |= std::uint32_t{1} << i;
    if (value == kGoal) {
      if (goal < 0) goal = i;
    } else {
      node.packed |= cellBits(shape, i);
    }
  }
  node.hTops = hTops;
  node.vTops = vTops;
  node.goalPlus1 = static_cast<std::uint32_t>(goal + 1);
  return node;
}

std::int32_t klotskiSolution::statePropose(int shape, int to) {
  // The block that made the last move going straight back gives the parent board, seen already.
  if (from_ == static_cast<int>(base_.lastTo) && to == static_cast<int>(base_.lastFrom)) return 0;
  // Noted now, looked up when the whole expansion is known (settleProposals): the slides never
  // depend on what was seen, and the lookups of one expansion can then overlap.
  Proposal& p = proposals_.emplace_back();
  p.shape = static_cast<std::uint8_t>(shape);
  p.from = static_cast<std::uint8_t>(from_);
  p.to = static_cast<std::uint8_t>(to);
  p.packed = base_.packed;
  p.goal = static_cast<std::int8_t>(base_.goal());
  if (shape == klotskiShare::G_GOAL_STYLE) {
    p.goal = static_cast<std::int8_t>(to);
  } else {
    p.packed ^= kBlocks.bits[static_cast<std::size_t>(shape)][static_cast<std::size_t>(from_)] ^
                kBlocks.bits[static_cast<std::size_t>(shape)][static_cast<std::size_t>(to)];
  }
  p.key = makeKey(p.packed, p.goal);
  p.seenKey = SKIP_MIRROR_STATE ? std::min(p.key, makeKey(mirrorRows(p.packed), mirrorGoal(p.goal))) : p.key;
  seen_->prefetch(p.seenKey);
  return 0;
}

std::int32_t klotskiSolution::settleProposals() {
  std::int32_t fresh = 0;
  for (const Proposal& p : proposals_) {
    if (!seen_->insert(p.seenKey)) continue;
    ++fresh;
    Node& node = nodes_.emplace_back();
    moveBlock(node, base_, p.shape, p.from, p.to, p.packed, p.goal);
    node.parent = parent_;
  }
  proposals_.clear();
  return fresh;
}

// A turn slide already worked through while expanding this board, by the same block from the
// same place into the same empty cell with at least as many turns left, proposes nothing that
// was not proposed before; skipping it keeps the order of first proposals and keeps boards with
// many empty cells from an explosion of turn paths. (With two empty cells a move makes at most
// two turns and there is nothing worth skipping.)
std::size_t klotskiSolution::slidIndex(int kind, int direction, int block, int topLeft, int emptyCell) {
  return static_cast<std::size_t>((((kind * 2 + direction) * kCells + block) * kCells + topLeft) * kCells + emptyCell);
}

bool klotskiSolution::alreadySlid(int kind, int direction, int topLeft, int emptyCell, int maxMove) const {
  if (!pruneTurns_) return false;
  const std::uint32_t entry = slid_[slidIndex(kind, direction, from_, topLeft, emptyCell)];
  return (entry >> 8) == slidGeneration_ && static_cast<int>(entry & 0xFF) <= maxMove;
}

void klotskiSolution::noteSlid(int kind, int direction, int topLeft, int emptyCell, int maxMove) {
  if (!pruneTurns_) return;
  std::uint32_t& entry = slid_[slidIndex(kind, direction, from_, topLeft, emptyCell)];
  if ((entry >> 8) != slidGeneration_ || static_cast<int>(entry & 0xFF) > maxMove) {
    entry = slidGeneration_ << 8 | static_cast<std::uint32_t>(maxMove);
  }
}

// The slides work on the empty-cell mask of the board they are given ("given") and of their own
// working board ("work"); the moving block (shape, top-left cell) is the only block they touch,
// and every board they pass through is proposed with the expanded board as parent.
std::int32_t klotskiSolution::slideVertical(std::uint32_t given, int shape, int topLeft, int emptyX, int emptyY,
                                            int directionY, int maxMove) {
  const int left = topLeft % kCols;
  const int right = left + widthOf(shape) - 1;
  const int c = emptyX - left;
  const int startTopLeft = topLeft;
  const int startEmpty = emptyX + kCols * emptyY;
  if (alreadySlid(0, directionY < 0 ? 0 : 1, startTopLeft, startEmpty, maxMove)) return 0;

  std::uint32_t work = given;
  std::int32_t sum = 0;
  for (;;) {
    // The free run of row emptyY around the empty cell must span the block; a block is at
    // most two wide, so only the cells next to the empty cell matter, for this and the turns.
    const bool freeLeft = emptyX > 0 && isEmpty(given, emptyX - 1, emptyY);
    const bool freeRight = emptyX < kCols - 1 && isEmpty(given, emptyX + 1, emptyY);
    if ((left < emptyX && !freeLeft) || (right > emptyX && !freeRight)) break;
    const int next = topLeft - kCols * directionY;
    work = (work | maskOf(shape, topLeft)) & ~maskOf(shape, next);
    topLeft = next;
    sum += statePropose(shape, topLeft);
    if (moveMode == RIGHT_ANGLE_TURN && maxMove < emptyCount) {
      if (c == 0 && freeLeft) sum += slideHorizontal(work, shape, topLeft, emptyX - 1, emptyY, +1, maxMove + 1);
      if (emptyX == right && freeRight) {
        sum += slideHorizontal(work, shape, topLeft, emptyX + 1, emptyY, -1, maxMove + 1);
      }
    }
    emptyY -= directionY;
    if (emptyY < 0 || emptyY >= kRows || moveMode == ONE_CELL_ONLY || !isEmpty(work, emptyX, emptyY)) break;
  }
  noteSlid(0, directionY < 0 ? 0 : 1, startTopLeft, startEmpty, maxMove);
  return sum;
}

std::int32_t klotskiSolution::slideHorizontal(std::uint32_t given, int shape, int topLeft, int emptyX, int emptyY,
                                              int directionX, int maxMove) {
  const int top = topLeft / kCols;
  const int bottom = top + heightOf(shape) - 1;
  const int c = emptyY - top;
  const int startTopLeft = topLeft;
  const int startEmpty = emptyX + kCols * emptyY;
  if (alreadySlid(1, directionX < 0 ? 0 : 1, startTopLeft, startEmpty, maxMove)) return 0;

  std::uint32_t work = given;
  std::int32_t sum = 0;
  for (;;) {
    const bool freeUp = emptyY > 0 && isEmpty(given, emptyX, emptyY - 1);
    const bool freeDown = emptyY < kRows - 1 && isEmpty(given, emptyX, emptyY + 1);
    if ((top < emptyY && !freeUp) || (bottom > emptyY && !freeDown)) break;
    const int next = topLeft - directionX;
    work = (work | maskOf(shape, topLeft)) & ~maskOf(shape, next);
    topLeft = next;
    sum += statePropose(shape, topLeft);
    if (moveMode == RIGHT_ANGLE_TURN && maxMove < emptyCount) {
      if (c == 0 && freeUp) sum += slideVertical(work, shape, topLeft, emptyX, emptyY - 1, +1, maxMove + 1);
      if (emptyY == bottom && freeDown) sum += slideVertical(work, shape, topLeft, emptyX, emptyY + 1, -1, maxMove + 1);
    }
    emptyX -= directionX;
    if (emptyX < 0 || emptyX >= kCols || moveMode == ONE_CELL_ONLY || !isEmpty(work, emptyX, emptyY)) break;
  }
  noteSlid(1, directionX < 0 ? 0 : 1, startTopLeft, startEmpty, maxMove);
  return sum;
}

// The block whose cell is `neighbour` slides into the empty cell: side 0 from above (it moves
// down), 1 from below, 2 from the left (it moves right), 3 from the right.
std::int32_t klotskiSolution::slideInto(int emptyCell, int neighbour, int side) {
  int shape = 0;
  int column = 0;
  if (!blockAt(base_, neighbour, shape, from_, column)) return 0;
  const int x = emptyCell % kCols;
  const int y = emptyCell / kCols;
  if (side < 2) return slideVertical(base_.empties, shape, from_, x, y, side == 0 ? -1 : +1, 0);
  return slideHorizontal(base_.empties, shape, from_, x, y, side == 2 ? -1 : +1, 0);
}

std::int32_t klotskiSolution::expandNode(std::uint32_t index) {
  parent_ = index;
  base_ = nodes_[index];  // nodes_ grows while the board is expanded
  if (pruneTurns_ && ++slidGeneration_ == (1u << 24)) {
    slidGeneration_ = 1;
    std::fill(slid_.begin(), slid_.end(), 0);
  }
  std::int32_t sum = 0;
  int visited = 0;
  // Empty cells column by column, each column from the top; only as many as the start had.
  for (int x = 0; x < kCols; ++x) {
    for (std::uint32_t column = (base_.empties >> x) & 0x11111u; column != 0; column &= column - 1) {
      const int cell = std::countr_zero(column) + x;
      const int y = cell / kCols;
      if (y > 0) sum += slideInto(cell, cell - kCols, 0);
      if (y < kRows - 1) sum += slideInto(cell, cell + kCols, 1);
      if (x > 0) sum += slideInto(cell, cell - 1, 2);
      if (x < kCols - 1) sum += slideInto(cell, cell + 1, 3);
      if (++visited >= emptyCount) return sum + settleProposals();
    }
  }
  return sum + settleProposals();
}

std::int32_t klotskiSolution::explore(const BoardObj& boardObj) {
  if (!ready_) return 0;
  for (std::int32_t value : boardObj.board) {
    if (value < 1 || value > 28) return 0;  // not a value-form board
  }
  givenKeys_.emplace_back(static_cast<std::uint32_t>(nodes_.size()), boardObj.key);
  nodes_.push_back(makeNode(boardObj.board));
  return expandNode(static_cast<std::uint32_t>(nodes_.size() - 1));
}

void klotskiSolution::getAnswerList(std::uint32_t index, std::vector<std::int64_t>& list) const {
  // Walks the parent links back to the start, then reverses: the list runs start to goal.
  for (std::uint32_t i = index; i != kNoParent; i = nodes_[i].parent) {
    std::int64_t key = makeKey(nodes_[i].packed, nodes_[i].goal());
    for (const auto& [given, givenKey] : givenKeys_) {
      if (given == i) key = givenKey;
    }
    list.push_back(key);
  }
  std::reverse(list.begin(), list.end());
}

void klotskiSolution::release() {
  std::vector<Node>().swap(nodes_);
  givenKeys_.clear();
  seen_.reset();
  std::vector<std::uint32_t>().swap(slid_);
  std::vector<Proposal>().swap(proposals_);
  head_ = 0;
  ready_ = false;
}

namespace {

struct TwoEmptyNode {
  std::uint64_t state;
  std::uint64_t mirror;  // the mirror image's digits and goal index
  std::uint64_t codesLow;
  std::uint32_t high;    // codes of cells 16..19; the move back to the parent in bits 16..31
  std::uint32_t parent;
};

constexpr int goalOfState(std::uint64_t state) {
  const auto goal = static_cast<int>((state >> kGoalShift) & kNoGoal);
  return goal == static_cast<int>(kNoGoal) ? -1 : goal;
}

static_assert(sizeof(TwoEmptyNode) == 32);

// The most moves one expansion can look up: two from each side of both empty cells.
constexpr int kMostMoves = kSlotsPerPair * kEntryMoves;

// Memory a thread keeps between its searches over boards with two empty cells, up to a bound:
// mapping in the pages of a fresh queue and seen set costs more than a whole search of an easy
// level. A search borrows it and gives it back.
struct TwoEmptyWorkspace {
  static constexpr std::size_t kKeptNodes = std::size_t{1} << 16;  // 2 MiB
  static constexpr std::size_t kKeptSlots = std::size_t{1} << 17;  // 1 MiB
  std::unique_ptr<TwoEmptyNode[]> queue;
  std::size_t queueCapacity = 0;
  std::vector<std::uint64_t> slots;
  std::uint64_t generation = 0;
};
thread_local TwoEmptyWorkspace tWorkspace;

// The seen set of such a search: linear probing over 64-bit slots, each a key (below 2^45)
// stamped with a generation number in the bits above. A slot of another generation counts as
// free, so the set of the thread's last search is reused without being cleared. Each search,
// and each growth, takes a new generation: growing (at half load) re-inserts the live keys
// under a new generation in a table twice the size.
class StampedSet {
 public:
  StampedSet(std::vector<std::uint64_t> slots, std::uint64_t generation, unsigned bits)
      : slots_(std::move(slots)), generation_(generation) {
    start(bits);
  }

  // True when the key was not in the set.
  bool insert(std::uint64_t key) {
    const bool fresh = add(key, slotOf(key));
    added(fresh ? 1 : 0);
    return fresh;
  }
  // The first slot to probe for a key; prefetched.
  [[gnu::always_inline]] std::size_t slotOf(std::uint64_t key) const {
    const auto slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
    __builtin_prefetch(&data_[slot]);
    return slot;
  }
  // Adds the key from its first slot; true when it was not in the set. The caller counts the
  // keys added (added), at most 16 before it does.
  [[gnu::always_inline]] bool add(std::uint64_t key, std::size_t i) {
    const std::uint64_t stored = key | stamp_;
    std::uint64_t k = data_[i];
    // Probing goes on past a live slot of another key only; mostly it stops at the first slot.
    while ((k ^ stored) - 1 < kKeyLimit - 1) {
      i = (i + 1) & mask_;
      k = data_[i];
    }
    data_[i] = stored;
    return k != stored;
  }
  void added(std::uint32_t n) {
    count_ += n;
    if (count_ * 2 > mask_ + 1) [[unlikely]] grow();
  }

  // Gives the slots and the last generation used back for the next search.
  void giveBack(std::vector<std::uint64_t>& slots, std::uint64_t& generation) {
    generation = generation_;
    if (slots_.size() <= TwoEmptyWorkspace::kKeptSlots) slots = std::move(slots_);
  }

 private:
  static constexpr std::uint64_t kKeyLimit = std::uint64_t{1} << 45;
  static constexpr std::uint64_t kLastGeneration = (std::uint64_t{1} << 19) - 1;

  // A new generation over the first 2^bits slots.
  void start(unsigned bits) {
    const std::size_t size = std::size_t{1} << bits;
    if (slots_.size() < size) slots_.resize(size, 0);
    data_ = slots_.data();
    if (++generation_ > kLastGeneration) {
      std::fill(slots_.begin(), slots_.end(), 0);
      generation_ = 1;
    }
    stamp_ = generation_ << 45;
    mask_ = static_cast<std::uint32_t>(size - 1);
    shift_ = 64 - bits;
    count_ = 0;
  }
  [[gnu::noinline]] void grow() {
    std::vector<std::uint64_t> live;
    live.reserve(count_);
    for (std::size_t i = 0; i <= mask_; ++i) {
      if ((slots_[i] ^ stamp_) < kKeyLimit) live.push_back(slots_[i] & (kKeyLimit - 1));
    }
    start(static_cast<unsigned>(64 - shift_ + 1));
    for (std::uint64_t key : live) insert(key);
  }

  // count_ and mask_ are 32-bit so that the compiler need not reload them after each store to
  // the queue's and the slots' 64-bit words.
  std::vector<std::uint64_t> slots_;
  std::uint64_t* data_ = nullptr;
  std::uint64_t generation_;
  std::uint64_t stamp_ = 0;
  std::uint32_t mask_ = 0;
  unsigned shift_ = 0;
  std::uint32_t count_ = 0;
};

}  // namespace

std::optional<std::vector<std::int64_t>> klotskiSolution::searchAll() {
  nodes_.reserve(std::size_t{1} << 14);
  parent_ = kNoParent;
  const Node start = makeNode(initBoard);
  const std::int64_t startKey = makeKey(start.packed, start.goal());
  seen_->insert(SKIP_MIRROR_STATE ? std::min(startKey, makeKey(mirrorRows(start.packed), mirrorGoal(start.goal())))
                                  : startKey);
  nodes_.push_back(start);
  std::int32_t running = 1;
  for (;;) {
    exploreCount = running;
    if (head_ == nodes_.size()) return std::nullopt;
    const auto index = static_cast<std::uint32_t>(head_++);
    if (reachGoal(nodes_[index])) {
      std::vector<std::int64_t> list;
      getAnswerList(index, list);
      return list;
    }
    running = exploreCount + expandNode(index);
  }
}

std::optional<std::vector<std::int64_t>> klotskiSolution::searchTwoEmpties() {
  const TwoEmptyTables& tables = twoEmptyTables(moveMode);
  const TwoEmptyMove* const allMoves = tables.moves.data();
  const TwoEmptyEntry* const entries = tables.entries.data();
  const auto* const pairs = tables.pairs.data();
  // The seen set holds the smaller of the board's and its mirror image's digits and goal index
  // (the mirror image's only with mirror folding).
  const bool mirror = SKIP_MIRROR_STATE;
  const auto seenKeyOf = [mirror](std::uint64_t state, std::uint64_t mirrored) {
    const std::uint64_t plain = state & kSeenMask;
    return mirror && mirrored < plain ? mirrored : plain;
  };
  TwoEmptyWorkspace& workspace = tWorkspace;
  StampedSet seen(std::move(workspace.slots), workspace.generation, 17);

  const Node start = makeNode(initBoard);
  TwoEmptyNode first{};
  {
    const int a = std::countr_zero(start.empties);
    const int b = std::countr_zero(start.empties & (start.empties - 1));
    const int goal = start.goal();
    first.state = start.packed | static_cast<std::uint64_t>(goal < 0 ? kNoGoal : static_cast<std::uint64_t>(goal))
                                     << kGoalShift |
                  static_cast<std::uint64_t>(kPairIndex[static_cast<std::size_t>(a * kCells + b)]) << kPairShift;
    std::array<std::uint64_t, 2> codes{};
    for (int cell = 0; cell < kCells; ++cell) {
      int shape = 0;
      int topLeft = 0;
      int column = 0;
      if (!blockAt(start, cell, shape, topLeft, column)) continue;
      codes[static_cast<std::size_t>(cell >> 4)] |= static_cast<std::uint64_t>(column + 1) << (4 * (cell & 15));
    }
    first.codesLow = codes[0];
    first.high = static_cast<std::uint32_t>(codes[1]) | kNoMove << 16;
    const int mirroredGoal = goal < 0 ? static_cast<int>(kNoGoal) : mirrorGoal(goal);
    first.mirror = mirrorRows(start.packed) | static_cast<std::uint64_t>(mirroredGoal) << kGoalShift;
    first.parent = kNoParent;
  }
  seen.insert(seenKeyOf(first.state, first.mirror));

  std::size_t capacity = std::max(workspace.queueCapacity, std::size_t{1} << 14);
  auto queue = workspace.queueCapacity != 0 ? std::move(workspace.queue)
                                             : std::make_unique_for_overwrite<TwoEmptyNode[]>(capacity);
  workspace.queueCapacity = 0;
  const auto keep = [&] {
    seen.giveBack(workspace.slots, workspace.generation);
    if (capacity <= TwoEmptyWorkspace::kKeptNodes) {
      workspace.queue = std::move(queue);
      workspace.queueCapacity = capacity;
    }
  };
  queue[0] = first;
  std::size_t head = 0;
  std::size_t end = 1;
  constexpr std::uint64_t kGoalReached = static_cast<std::uint64_t>(klotskiShare::gRowMajorToIndex(
      klotskiShare::gGoalPos[0][0], klotskiShare::gGoalPos[0][1] - 1));
  std::int32_t running = 1;
  for (;;) {
    exploreCount = running;
    if (head == end) {
      keep();
      return std::nullopt;
    }
    const std::size_t index = head++;
    const TwoEmptyNode base = queue[index];
    if (((base.state >> kGoalShift) & kNoGoal) == kGoalReached) {
      std::vector<std::int64_t> list;
      for (std::uint32_t i = static_cast<std::uint32_t>(index); i != kNoParent; i = queue[i].parent) {
        list.push_back(makeKey(queue[i].state & kPackedMask, goalOfState(queue[i].state)));
      }
      std::reverse(list.begin(), list.end());
      keep();
      return list;
    }
    if (end + kMostMoves > capacity) {
      auto larger = std::make_unique_for_overwrite<TwoEmptyNode[]>(capacity * 2);
      std::copy(queue.get(), queue.get() + end, larger.get());
      queue = std::move(larger);
      capacity *= 2;
    }

    // The moves of the blocks next to the empty cells, in the order proposed: each side's
    // entry is copied whole and the list grows by its count.
    const auto& slots = pairs[(base.state >> kPairShift) & 0xFFu];
    const std::uint64_t words[2] = {base.codesLow, base.high};
    std::uint16_t moves[kMostMoves + sizeof(TwoEmptyEntry) / sizeof(std::uint16_t)];
    int count = 0;
    for (const TwoEmptySlot& slot : slots) {
      const std::size_t code = (words[slot.word] >> slot.shift) & 15u;
      const TwoEmptyEntry& entry = entries[slot.row + code];
      std::memcpy(moves + count, &entry, sizeof entry);
      count += entry.count;
    }
    // Keys first, so that the seen-set lookups of one expansion overlap. The move back to the
    // parent, seen already, is dropped here.
    const std::uint32_t back = base.high >> 16;
    std::uint64_t keys[kMostMoves];
    std::size_t firstSlots[kMostMoves];
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      const TwoEmptyMove& move = allMoves[moves[i]];
      keys[kept] = seenKeyOf(base.state ^ move.state, base.mirror ^ move.mirror);
      firstSlots[kept] = seen.slotOf(keys[kept]);
      moves[kept] = moves[i];
      kept += moves[i] != back ? 1 : 0;
    }
    // Each board is written at the end of the queue and kept there when it is new.
    std::size_t fresh = 0;
    for (int i = 0; i < kept; ++i) {
      const TwoEmptyMove& move = allMoves[moves[i]];
      TwoEmptyNode& node = queue[end];
      node.state = base.state ^ move.state;
      node.mirror = base.mirror ^ move.mirror;
      node.codesLow = base.codesLow ^ move.codesLow;
      node.high = (base.high & 0xFFFFu) ^ move.high;
      node.parent = static_cast<std::uint32_t>(index);
      const std::size_t added = seen.add(keys[i], firstSlots[i]) ? 1 : 0;
      end += added;
      fresh += added;
    }
    seen.added(static_cast<std::uint32_t>(fresh));
    running = exploreCount + static_cast<std::int32_t>(fresh);
  }
}

void klotskiSolution::prepare() {
  for (MOVE_MODE mode : {RIGHT_ANGLE_TURN, STRAIGHT, ONE_CELL_ONLY}) twoEmptyTables(mode);
  TwoEmptyWorkspace& workspace = tWorkspace;
  if (workspace.queueCapacity < TwoEmptyWorkspace::kKeptNodes) {
    // Value-initialised, so its pages are mapped in now rather than by the first search.
    workspace.queue = std::make_unique<TwoEmptyNode[]>(TwoEmptyWorkspace::kKeptNodes);
    workspace.queueCapacity = TwoEmptyWorkspace::kKeptNodes;
  }
  if (workspace.slots.size() < TwoEmptyWorkspace::kKeptSlots) workspace.slots.resize(TwoEmptyWorkspace::kKeptSlots, 0);
}

FindResult klotskiSolution::find() {
  if (wrongBoard == 1 || !ready_) return {0, 0, std::nullopt};
  const auto started = std::chrono::steady_clock::now();
  // Boards queued by calls of explore from outside are searched from, as they are, first.
  std::optional<std::vector<std::int64_t>> list =
      emptyCount == 2 && nodes_.empty() ? searchTwoEmpties() : searchAll();
  const auto elapsed = std::chrono::steady_clock::now() - started;
  release();
  return {exploreCount, static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()),
          std::move(list)};
}

}  // namespace klotski
