#pragma once
// Boards for the puzzle tests: random valid boards and a plain reference search written apart
// from the solver (text boards, block-by-block moves, no keys).
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace klotski::test {

// A random board that passes the check: the goal block (unless withGoal is false), then
// blocks of random shapes at random free places until `empties` cells are left.
inline std::string randomBoard(std::mt19937& rng, int empties, bool withGoal = true) {
  for (;;) {
    std::string board(20, '@');
    auto freeAt = [&](int x, int y, int w, int h) {
      if (x + w > 4 || y + h > 5) return false;
      for (int l = 0; l < h; ++l)
        for (int m = 0; m < w; ++m)
          if (board[static_cast<std::size_t>(x + m + 4 * (y + l))] != '@') return false;
      return true;
    };
    auto put = [&](int x, int y, int w, int h, char c) {
      for (int l = 0; l < h; ++l)
        for (int m = 0; m < w; ++m) board[static_cast<std::size_t>(x + m + 4 * (y + l))] = c;
    };
    int left = 20;
    if (withGoal) {
      std::uniform_int_distribution<int> gx(0, 2), gy(0, 3);
      put(gx(rng), gy(rng), 2, 2, 'A');
      left -= 4;
    }
    char next[4] = {'N', 'B', 'H', 0};
    int tries = 0;
    while (left > empties && tries < 400) {
      ++tries;
      int shape = std::uniform_int_distribution<int>(0, 2)(rng);  // 0 single, 1 horizontal, 2 vertical
      int w = shape == 1 ? 2 : 1;
      int h = shape == 2 ? 2 : 1;
      if (w * h > left - empties) continue;
      if ((shape == 0 && next[0] > '[') || (shape == 1 && next[1] > 'G') || (shape == 2 && next[2] > 'M')) continue;
      int x = std::uniform_int_distribution<int>(0, 3)(rng);
      int y = std::uniform_int_distribution<int>(0, 4)(rng);
      if (!freeAt(x, y, w, h)) continue;
      put(x, y, w, h, next[shape]++);
      left -= w * h;
    }
    if (left == empties) return board;
  }
}

// The left-right mirror image of a text board.
inline std::string mirrored(const std::string& board) {
  std::string out = board;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 4; ++x) out[static_cast<std::size_t>(x + 4 * y)] = board[static_cast<std::size_t>(3 - x + 4 * y)];
  return out;
}

// Shape class of a letter, for comparing boards up to the identity of same-shaped blocks.
inline char shapeClass(char c) {
  if (c == '@') return '0';
  if (c == 'A') return '4';
  if (c >= 'B' && c <= 'G') return '2';
  if (c >= 'H' && c <= 'M') return '3';
  return '1';
}

inline std::string shapeForm(const std::string& board) {
  std::string s = board;
  for (char& c : s) c = shapeClass(c);
  return s;
}

// Every board one move away, by plain block-by-block steps on the text board: mode 1 runs with
// at most `emptyCount` right-angle turns, 2 straight runs, 3 one cell.
inline std::vector<std::string> referenceMoves(const std::string& board, int mode, int emptyCount) {
  std::vector<std::string> out;
  const int dx[4] = {0, 0, -1, 1};
  const int dy[4] = {-1, 1, 0, 0};
  std::string seenLetters;
  for (char letter : board) {
    if (letter == '@' || seenLetters.find(letter) != std::string::npos) continue;
    seenLetters += letter;
    std::vector<int> cells;
    for (int i = 0; i < 20; ++i)
      if (board[static_cast<std::size_t>(i)] == letter) cells.push_back(i);
    struct Step {
      int ox, oy, dir, turns;
    };
    auto canStep = [&](int ox, int oy, int dir) {
      for (int c : cells) {
        int x = c % 4 + ox + dx[dir];
        int y = c / 4 + oy + dy[dir];
        if (x < 0 || x > 3 || y < 0 || y > 4) return false;
        char t = board[static_cast<std::size_t>(x + 4 * y)];
        if (t != '@' && t != letter) return false;
      }
      return true;
    };
    std::vector<Step> stack;
    for (int dir = 0; dir < 4; ++dir)
      if (canStep(0, 0, dir)) stack.push_back({dx[dir], dy[dir], dir, 0});
    std::vector<std::array<int, 2>> reached;
    std::vector<std::array<int, 4>> visited;
    while (!stack.empty()) {
      Step s = stack.back();
      stack.pop_back();
      std::array<int, 4> id{s.ox, s.oy, s.dir, s.turns};
      if (std::find(visited.begin(), visited.end(), id) != visited.end()) continue;
      visited.push_back(id);
      if ((s.ox != 0 || s.oy != 0) &&
          std::find(reached.begin(), reached.end(), std::array<int, 2>{s.ox, s.oy}) == reached.end()) {
        reached.push_back({s.ox, s.oy});
      }
      if (mode == 3) continue;
      for (int dir = 0; dir < 4; ++dir) {
        bool straight = dir == s.dir;
        bool turn = (dir < 2) != (s.dir < 2);
        if (!straight && !(mode == 1 && turn && s.turns < emptyCount)) continue;
        if (canStep(s.ox, s.oy, dir)) stack.push_back({s.ox + dx[dir], s.oy + dy[dir], dir, s.turns + (turn ? 1 : 0)});
      }
    }
    for (auto [ox, oy] : reached) {
      std::string next = board;
      for (int c : cells) next[static_cast<std::size_t>(c)] = '@';
      for (int c : cells) next[static_cast<std::size_t>(c % 4 + ox + 4 * (c / 4 + oy))] = letter;
      out.push_back(next);
    }
  }
  return out;
}

// Minimum number of moves by a plain breadth-first search over text boards; -1 no solution,
// -2 more than `limit` boards.
inline int referenceMinimum(const std::string& start, int mode, std::size_t limit = 400000) {
  const int emptyCount = static_cast<int>(std::count(start.begin(), start.end(), '@'));
  std::unordered_map<std::string, int> depth;
  std::deque<std::string> queue;
  depth[shapeForm(start)] = 0;
  queue.push_back(start);
  while (!queue.empty()) {
    std::string board = queue.front();
    queue.pop_front();
    const int d = depth[shapeForm(board)];
    if (board[17] == 'A' && board[18] == 'A') return d;
    if (depth.size() > limit) return -2;
    for (std::string& next : referenceMoves(board, mode, emptyCount)) {
      if (depth.emplace(shapeForm(next), d + 1).second) queue.push_back(std::move(next));
    }
  }
  return -1;
}

// A solvable board: a random board with the goal block at the goal, then `steps` random moves
// (straight runs and single cells, so the board can be walked back in any mode).
inline std::string randomWalkBoard(std::mt19937& rng, int empties, int steps) {
  for (;;) {
    std::string board = randomBoard(rng, empties, true);
    const std::size_t a = board.find('A');
    if (a != 13) continue;  // goal block already on the goal cells
    // Walk on until the goal block has left the goal cells.
    for (int i = 0; i < steps + 200 && (i < steps || board.find('A') == 13); ++i) {
      std::vector<std::string> next = referenceMoves(board, 2, empties);
      if (next.empty()) break;
      board = next[std::uniform_int_distribution<std::size_t>(0, next.size() - 1)(rng)];
    }
    if (board.find('A') != 13) return board;
  }
}

}  // namespace klotski::test
