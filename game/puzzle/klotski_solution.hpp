#pragma once
// Breadth-first solver: a shortest sequence of block moves that brings the 2x2 goal block to
// the middle of the bottom row.
//
//   klotski::klotskiSolution solver;                         // one object per search
//   solver.init("HAAIHAAIJBBKJNOKP@@Q", klotski::klotskiSolution::RIGHT_ANGLE_TURN);
//   klotski::FindResult r = solver.find();
//   if (r.boardList) { /* r.boardList->size() - 1 moves; keys decode with key2Board */ }
//
// A board and its left-right mirror image count as one state (SKIP_MIRROR_STATE). Which of
// several shortest solutions is found follows from a fixed visiting order. The search has no
// count or time limit; it runs synchronously. Objects are independent and share no state
// with each other or with other threads. Memory is the one thing kept: a thread keeps the
// queue and seen-set memory of its last search of a board with two empty cells (up to 3 MiB)
// for its next one, and no search's results depend on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "game/puzzle/klotski_share.hpp"

namespace klotski {

struct BoardObj {
  ValueBoard board{};
  std::int64_t key = 0;
};

struct FindResult {
  std::int32_t exploreCount = 0;  // boards discovered, the start board included
  std::int32_t elapsedTime = 0;   // whole seconds of the search
  std::optional<std::vector<std::int64_t>> boardList;  // start key .. goal key; none if unsolved
};

class klotskiSolution {
 public:
  enum MOVE_MODE : std::int32_t { RIGHT_ANGLE_TURN = 1, STRAIGHT = 2, ONE_CELL_ONLY = 3 };

  bool SKIP_MIRROR_STATE = true;
  MOVE_MODE moveMode = RIGHT_ANGLE_TURN;
  ValueBoard initBoard{};
  std::int32_t exploreCount = 0;
  std::int32_t emptyCount = 0;
  std::int32_t wrongBoard = 0;

  klotskiSolution();
  ~klotskiSolution();
  klotskiSolution(const klotskiSolution&) = delete;
  klotskiSolution& operator=(const klotskiSolution&) = delete;

  // Checks the board (messages in the error log) and prepares the search; mode 3 one cell,
  // 2 straight runs, anything else right-angle turns.
  void init(std::string_view boardString, std::int32_t boardMoveMode);
  // Runs the search once; the queue and the seen set are released at the end.
  FindResult find();
  // Builds the move tables of every mode (once a process) and the calling thread's kept search
  // memory, which the first search of a process or thread would otherwise build on its way
  // (about 0.4 to 0.9 ms). For start-up, so that the first hint of a run is as quick as the rest;
  // no search's result depends on it.
  static void prepare();
  // Proposes every board one move away from the given one; returns how many were new. Called
  // by find; a call from outside also queues the given board itself as a start of its own.
  std::int32_t explore(const BoardObj& boardObj);

 private:
  // A queued board of the general search in 24 bytes: the key's digits in cell order (the goal
  // block's cells 0), the empty cells, and the top-left cells of the two-cell blocks, which
  // tell each block's place.
  struct Node {
    std::uint64_t packed = 0;
    std::uint32_t empties = 0;  // bit i set: cell i empty
    std::uint32_t parent = 0xFFFFFFFFu;
    std::uint32_t hTops : 20 = 0;      // horizontal blocks' left cells
    std::uint32_t lastFrom : 6 = 63;   // the move that led here: top-left cell before and after
    std::uint32_t goalPlus1 : 5 = 0;   // goal block's top-left cell + 1, 0 without one
    std::uint32_t vTops : 20 = 0;      // vertical blocks' upper cells
    std::uint32_t lastTo : 6 = 63;
    int goal() const { return static_cast<int>(goalPlus1) - 1; }
  };
  class SeenSet;

  static bool reachGoal(const Node& node);
  static Node makeNode(const ValueBoard& board);
  std::int32_t expandNode(std::uint32_t index);
  std::int32_t slideInto(int emptyCell, int neighbour, int side);
  std::int32_t slideVertical(std::uint32_t given, int shape, int topLeft, int emptyX, int emptyY, int directionY,
                             int maxMove);
  std::int32_t slideHorizontal(std::uint32_t given, int shape, int topLeft, int emptyX, int emptyY, int directionX,
                               int maxMove);
  // Proposes the expanded board with the sliding block (from_) moved to `to`.
  std::int32_t statePropose(int shape, int to);
  // Queues the new ones among the proposals of this expansion, in order; returns how many.
  std::int32_t settleProposals();
  static std::size_t slidIndex(int kind, int direction, int block, int topLeft, int emptyCell);
  bool alreadySlid(int kind, int direction, int topLeft, int emptyCell, int maxMove) const;
  void noteSlid(int kind, int direction, int topLeft, int emptyCell, int maxMove);
  // The search from the start board; the answer list, none when unsolved. The one for boards
  // with two empty cells works on compact boards and looks every move up in tables.
  std::optional<std::vector<std::int64_t>> searchAll();
  std::optional<std::vector<std::int64_t>> searchTwoEmpties();
  void getAnswerList(std::uint32_t index, std::vector<std::int64_t>& list) const;
  void release();

  std::vector<Node> nodes_;  // every queued board; the queue is [head_, end)
  std::vector<std::pair<std::uint32_t, std::int64_t>> givenKeys_;  // keys of boards given to explore
  std::size_t head_ = 0;
  std::unique_ptr<SeenSet> seen_;  // seen states
  // Turn slides worked through while expanding the current board: expansion number << 8 | the
  // fewest turns made before one started.
  std::vector<std::uint32_t> slid_;
  std::uint32_t slidGeneration_ = 0;
  bool pruneTurns_ = false;
  struct Proposal {
    std::uint64_t packed;
    std::int64_t key;
    std::int64_t seenKey;
    std::int8_t goal;
    std::uint8_t shape, from, to;
  };
  std::vector<Proposal> proposals_;
  Node base_;     // board being expanded
  int from_ = 0;  // top-left cell of the block sliding from it
  std::uint32_t parent_ = 0;  // node being expanded
  bool ready_ = false;
};

}  // namespace klotski
