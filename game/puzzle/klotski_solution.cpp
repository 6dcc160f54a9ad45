#include "game/puzzle/klotski_solution.hpp"

#include <algorithm>
#include <chrono>

namespace klotski {

namespace {

constexpr int kCols = klotskiShare::G_BOARD_X;
constexpr int kRows = klotskiShare::G_BOARD_Y;
constexpr int kCells = klotskiShare::G_BOARD_SIZE;
constexpr std::uint8_t kEmpty = klotskiShare::G_EMPTY_BLOCK;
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

}  // namespace

struct klotskiSolution::Work {
  std::uint64_t packed = 0;
  std::array<std::uint8_t, kCells> cell{};  // value form
  std::int8_t goal = -1;
};

struct klotskiSolution::Node {
  Work work;
  std::int64_t key = 0;
  std::uint32_t parent = kNoParent;
};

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

 private:
  static constexpr std::uint64_t kFlip = 0x8000000000000000u;  // never a key; keeps 0 free

  // Linear probing, multiplicative hash, grown at half load.
  template <class Slot>
  class Table {
   public:
    bool insert(Slot stored) {
      if (slots_.empty()) allocate(kFirstBits);
      std::size_t i = slotOf(stored);
      for (;;) {
        const Slot k = slots_[i];
        if (k == stored) return false;
        if (k == 0) break;
        i = (i + 1) & mask_;
      }
      slots_[i] = stored;
      if (++count_ * 2 > slots_.size()) grow();
      return true;
    }

   private:
    static constexpr unsigned kFirstBits = 10;
    static constexpr unsigned kSlotBits = sizeof(Slot) * 8;

    std::size_t slotOf(Slot stored) const {
      if constexpr (sizeof(Slot) == 4) {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(stored * 0x9E3779B1u) >> shift_);
      } else {
        return static_cast<std::size_t>((stored * 0x9E3779B97F4A7C15u) >> shift_);
      }
    }
    void allocate(unsigned bits) {
      slots_.assign(std::size_t{1} << bits, 0);
      mask_ = slots_.size() - 1;
      shift_ = kSlotBits - bits;
    }
    void grow() {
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
  };

  std::array<Table<std::uint32_t>, 15> byGoal_;
  Table<std::uint64_t> wide_;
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
  nodes_.reserve(std::size_t{1} << 14);
  head_ = 0;
  seen_ = std::make_unique<SeenSet>();
  pruneTurns_ = emptyCount > 2 && moveMode == RIGHT_ANGLE_TURN;
  slid_.assign(pruneTurns_ ? slidIndex(2, 0, 0, 0, 0) : 0, 0);
  slidGeneration_ = 0;
  initBoard = klotskiShare::gEasyBoard(boardString);
  ready_ = true;
}

bool klotskiSolution::reachGoal(const Work& board) {
  for (const auto& cell : klotskiShare::gGoalPos) {
    if (board.cell[static_cast<std::size_t>(klotskiShare::gRowMajorToIndex(cell[0], cell[1]))] != kGoal) return false;
  }
  return true;
}

std::int32_t klotskiSolution::statePropose(const Work& work) {
  const std::int64_t key = makeKey(work.packed, work.goal);
  const std::int64_t seenKey =
      SKIP_MIRROR_STATE ? std::min(key, makeKey(mirrorRows(work.packed), mirrorGoal(work.goal))) : key;
  if (!seen_->insert(seenKey)) return 0;
  nodes_.push_back(Node{work, key, parent_});
  return 1;
}

// A turn slide already worked through while expanding this board, from the same block position
// and empty cell with at least as many turns left, proposes nothing that was not proposed
// before; skipping it keeps the order of first proposals and keeps boards with many empty cells
// from an explosion of turn paths. (With two empty cells a move makes at most two turns and
// there is nothing worth skipping.)
std::size_t klotskiSolution::slidIndex(int kind, int direction, int value, int topLeft, int emptyCell) {
  return static_cast<std::size_t>((((kind * 2 + direction) * 29 + value) * kCells + topLeft) * kCells + emptyCell);
}

bool klotskiSolution::alreadySlid(int kind, int direction, int value, int topLeft, int emptyCell, int maxMove) const {
  if (!pruneTurns_) return false;
  const std::uint32_t entry = slid_[slidIndex(kind, direction, value, topLeft, emptyCell)];
  return (entry >> 8) == slidGeneration_ && static_cast<int>(entry & 0xFF) <= maxMove;
}

void klotskiSolution::noteSlid(int kind, int direction, int value, int topLeft, int emptyCell, int maxMove) {
  if (!pruneTurns_) return;
  std::uint32_t& entry = slid_[slidIndex(kind, direction, value, topLeft, emptyCell)];
  if ((entry >> 8) != slidGeneration_ || static_cast<int>(entry & 0xFF) > maxMove) {
    entry = slidGeneration_ << 8 | static_cast<std::uint32_t>(maxMove);
  }
}

std::int32_t klotskiSolution::slideVertical(const Work& given, int emptyX, int emptyY, int directionY, int maxMove) {
  const int neighbourY = emptyY + directionY;
  if (neighbourY < 0 || neighbourY >= kRows) return 0;
  const int v = given.cell[static_cast<std::size_t>(emptyX + kCols * neighbourY)];
  if (v <= kEmpty) return 0;
  const int shape = shapeOf(v);
  const int w = widthOf(shape);
  const int h = heightOf(shape);
  int c = 0;
  for (int x = emptyX - 1; x >= 0 && given.cell[static_cast<std::size_t>(x + kCols * neighbourY)] == v; --x) ++c;
  const int left = emptyX - c;
  const int right = left + w - 1;
  int farY = emptyY + directionY * h;
  const int startTopLeft = left + kCols * (directionY < 0 ? farY : neighbourY);
  const int startEmpty = emptyX + kCols * emptyY;
  if (alreadySlid(0, directionY < 0 ? 0 : 1, v, startTopLeft, startEmpty, maxMove)) return 0;

  Work work;
  bool copied = false;
  std::int32_t sum = 0;
  for (;;) {
    int eL = 0;
    for (int x = emptyX - 1; x >= 0 && given.cell[static_cast<std::size_t>(x + kCols * emptyY)] == kEmpty; --x) ++eL;
    int eR = 0;
    for (int x = emptyX + 1; x < kCols && given.cell[static_cast<std::size_t>(x + kCols * emptyY)] == kEmpty; ++x) ++eR;
    if (emptyX - eL > left || emptyX + eR < right) break;
    if (!copied) {
      work = given;
      copied = true;
    }
    for (int x = left; x <= right; ++x) {
      const int in = x + kCols * emptyY;
      const int out = x + kCols * farY;
      work.cell[static_cast<std::size_t>(in)] = static_cast<std::uint8_t>(v);
      work.cell[static_cast<std::size_t>(out)] = kEmpty;
      if (shape != klotskiShare::G_GOAL_STYLE) work.packed ^= cellBits(shape, in) ^ cellBits(shape, out);
    }
    if (shape == klotskiShare::G_GOAL_STYLE) {
      work.goal = static_cast<std::int8_t>(left + kCols * (directionY < 0 ? farY + 1 : emptyY));
    }
    sum += statePropose(work);
    if (moveMode == RIGHT_ANGLE_TURN && maxMove < emptyCount) {
      if (c == 0 && eL >= 1) sum += slideHorizontal(work, emptyX - 1, emptyY, +1, maxMove + 1);
      if (emptyX == right && eR >= 1) sum += slideHorizontal(work, emptyX + 1, emptyY, -1, maxMove + 1);
    }
    emptyY -= directionY;
    farY -= directionY;
    if (emptyY < 0 || emptyY >= kRows || moveMode == ONE_CELL_ONLY ||
        work.cell[static_cast<std::size_t>(emptyX + kCols * emptyY)] != kEmpty) {
      break;
    }
  }
  noteSlid(0, directionY < 0 ? 0 : 1, v, startTopLeft, startEmpty, maxMove);
  return sum;
}

std::int32_t klotskiSolution::slideHorizontal(const Work& given, int emptyX, int emptyY, int directionX, int maxMove) {
  const int neighbourX = emptyX + directionX;
  if (neighbourX < 0 || neighbourX >= kCols) return 0;
  const int v = given.cell[static_cast<std::size_t>(neighbourX + kCols * emptyY)];
  if (v <= kEmpty) return 0;
  const int shape = shapeOf(v);
  const int w = widthOf(shape);
  const int h = heightOf(shape);
  int c = 0;
  for (int y = emptyY - 1; y >= 0 && given.cell[static_cast<std::size_t>(neighbourX + kCols * y)] == v; --y) ++c;
  const int top = emptyY - c;
  const int bottom = top + h - 1;
  int farX = emptyX + directionX * w;
  const int startTopLeft = (directionX < 0 ? farX : neighbourX) + kCols * top;
  const int startEmpty = emptyX + kCols * emptyY;
  if (alreadySlid(1, directionX < 0 ? 0 : 1, v, startTopLeft, startEmpty, maxMove)) return 0;

  Work work;
  bool copied = false;
  std::int32_t sum = 0;
  for (;;) {
    int eU = 0;
    for (int y = emptyY - 1; y >= 0 && given.cell[static_cast<std::size_t>(emptyX + kCols * y)] == kEmpty; --y) ++eU;
    int eD = 0;
    for (int y = emptyY + 1; y < kRows && given.cell[static_cast<std::size_t>(emptyX + kCols * y)] == kEmpty; ++y) ++eD;
    if (emptyY - eU > top || emptyY + eD < bottom) break;
    if (!copied) {
      work = given;
      copied = true;
    }
    for (int y = top; y <= bottom; ++y) {
      const int in = emptyX + kCols * y;
      const int out = farX + kCols * y;
      work.cell[static_cast<std::size_t>(in)] = static_cast<std::uint8_t>(v);
      work.cell[static_cast<std::size_t>(out)] = kEmpty;
      if (shape != klotskiShare::G_GOAL_STYLE) work.packed ^= cellBits(shape, in) ^ cellBits(shape, out);
    }
    if (shape == klotskiShare::G_GOAL_STYLE) {
      work.goal = static_cast<std::int8_t>((directionX < 0 ? farX + 1 : emptyX) + kCols * top);
    }
    sum += statePropose(work);
    if (moveMode == RIGHT_ANGLE_TURN && maxMove < emptyCount) {
      if (c == 0 && eU >= 1) sum += slideVertical(work, emptyX, emptyY - 1, +1, maxMove + 1);
      if (emptyY == bottom && eD >= 1) sum += slideVertical(work, emptyX, emptyY + 1, -1, maxMove + 1);
    }
    emptyX -= directionX;
    farX -= directionX;
    if (emptyX < 0 || emptyX >= kCols || moveMode == ONE_CELL_ONLY ||
        work.cell[static_cast<std::size_t>(emptyX + kCols * emptyY)] != kEmpty) {
      break;
    }
  }
  noteSlid(1, directionX < 0 ? 0 : 1, v, startTopLeft, startEmpty, maxMove);
  return sum;
}

std::int32_t klotskiSolution::expandNode(std::uint32_t index) {
  parent_ = index;
  const Work board = nodes_[index].work;  // nodes_ grows while the board is expanded
  if (pruneTurns_ && ++slidGeneration_ == (1u << 24)) {
    slidGeneration_ = 1;
    std::fill(slid_.begin(), slid_.end(), 0);
  }
  std::int32_t sum = 0;
  int visited = 0;
  for (int x = 0; x < kCols; ++x) {
    for (int y = 0; y < kRows; ++y) {
      if (board.cell[static_cast<std::size_t>(x + kCols * y)] != kEmpty) continue;
      sum += slideVertical(board, x, y, -1, 0);
      sum += slideVertical(board, x, y, +1, 0);
      sum += slideHorizontal(board, x, y, -1, 0);
      sum += slideHorizontal(board, x, y, +1, 0);
      if (++visited >= emptyCount) return sum;
    }
  }
  return sum;
}

std::int32_t klotskiSolution::explore(const BoardObj& boardObj) {
  if (!ready_) return 0;
  Work work;
  for (int i = 0; i < kCells; ++i) {
    const std::int32_t value = boardObj.board[static_cast<std::size_t>(i)];
    if (value < 0 || value > 28) return 0;  // not a value-form board
    work.cell[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    if (value == kGoal) {
      if (work.goal < 0) work.goal = static_cast<std::int8_t>(i);
    } else if (value > 0) {
      work.packed |= cellBits(shapeOf(value), i);
    }
  }
  nodes_.push_back(Node{work, boardObj.key, kNoParent});
  return expandNode(static_cast<std::uint32_t>(nodes_.size() - 1));
}

void klotskiSolution::getAnswerList(std::uint32_t index, std::vector<std::int64_t>& list) const {
  // Walks the parent links back to the start, then reverses: the list runs start to goal.
  for (std::uint32_t i = index; i != kNoParent; i = nodes_[i].parent) list.push_back(nodes_[i].key);
  std::reverse(list.begin(), list.end());
}

void klotskiSolution::release() {
  std::vector<Node>().swap(nodes_);
  seen_.reset();
  std::vector<std::uint32_t>().swap(slid_);
  head_ = 0;
  ready_ = false;
}

FindResult klotskiSolution::find() {
  if (wrongBoard == 1 || !ready_) return {0, 0, std::nullopt};
  const auto started = std::chrono::steady_clock::now();

  Work start;
  for (int i = 0; i < kCells; ++i) {
    const std::int32_t value = initBoard[static_cast<std::size_t>(i)];
    start.cell[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    if (value == kGoal) {
      if (start.goal < 0) start.goal = static_cast<std::int8_t>(i);
    } else {
      start.packed |= cellBits(shapeOf(value), i);
    }
  }
  parent_ = kNoParent;
  statePropose(start);
  std::int32_t running = 1;

  std::optional<std::vector<std::int64_t>> list;
  for (;;) {
    exploreCount = running;
    if (head_ == nodes_.size()) break;
    const auto index = static_cast<std::uint32_t>(head_++);
    if (reachGoal(nodes_[index].work)) {
      list.emplace();
      getAnswerList(index, *list);
      break;
    }
    running = exploreCount + expandNode(index);
  }

  const auto elapsed = std::chrono::steady_clock::now() - started;
  release();
  return {exploreCount, static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()),
          std::move(list)};
}

}  // namespace klotski
