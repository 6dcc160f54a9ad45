#pragma once
// Where a block of the play field can go in one move, and by which way: the rule the tap and
// keyboard aids share with dragging. A drag carries a block along free cells in any direction,
// around corners, so one move reaches every cell the block can slide to through free cells; the
// aids offer exactly those, and move the block along a shortest way there.
//
//   std::vector<klotski::FieldRect> blocks = ...;   // every block's settled cell and size
//   std::vector<klotski::FieldCell> targets = klotski::reachableCells(blocks, 3);
//   std::vector<klotski::FieldCell> corners = klotski::pathTo(blocks, 3, targets[0]);
//
// Field cells: x 0..3 from the left, y 0..4 upwards; a block's cell is its lower-left one. Plain
// values only, so the rule is tested without a scene.
#include <cstddef>
#include <span>
#include <vector>

namespace klotski {

struct FieldCell {
  int x = 0, y = 0;
  friend bool operator==(const FieldCell&, const FieldCell&) = default;
};

struct FieldRect {
  int x = 0, y = 0, width = 1, height = 1;
};

// Whether the block `moving` can stand with its lower-left cell at `cell`: inside the 4 × 5 board
// and on no other block.
bool fitsAt(std::span<const FieldRect> blocks, std::size_t moving, FieldCell cell);

// Every cell the block can reach in one move, nearest first (fewest one-cell steps, then by row
// from the bottom and column from the left); its own cell is not among them.
std::vector<FieldCell> reachableCells(std::span<const FieldRect> blocks, std::size_t moving);

// A shortest way to the target, as the ends of its straight runs: the corners it turns at and the
// target itself (the start left out). Empty when the target cannot be reached or is the start.
std::vector<FieldCell> pathTo(std::span<const FieldRect> blocks, std::size_t moving, FieldCell target);

}  // namespace klotski
