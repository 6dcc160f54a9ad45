#pragma once
// Every layout of one set of block shapes on the 4×5 board, with each layout's distance in
// moves to the exit (a move: one block sliding along free cells, turns allowed). The pack
// builder picks its candidates from here; the solver then proves each pick's minimum.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace klotski {

// How many blocks of each shape besides the main block; the rest of the 20 cells are empty.
struct ShapeSet {
  int vertical = 0;
  int horizontal = 0;
  int single = 0;
  int emptyCells() const { return 20 - 4 - 2 * vertical - 2 * horizontal - single; }
};

class LayoutSpace {
 public:
  // A layout: 3 bits per cell (0 empty, 1 single, 2 horizontal, 3 vertical, 4 main block),
  // cell i (row-major, rows from the top) at bits 3i..3i+2.
  using Code = std::uint64_t;
  static constexpr std::int16_t kUnsolvable = -1;

  explicit LayoutSpace(ShapeSet set);

  const ShapeSet& shapes() const { return set_; }
  const std::vector<Code>& layouts() const { return codes_; }  // sorted
  const std::vector<std::int16_t>& distances() const { return dist_; }

  // The distance of a layout of this shape set, kUnsolvable when it has none or is not one.
  std::int16_t distanceOf(Code code) const;

  // The layout of a solver board (shapes only, letters dropped); 0 when a cell holds no letter
  // of the alphabet.
  static Code codeOfBoard(const std::string& board);
  // The shape set of a layout.
  static ShapeSet shapesOf(Code code);
  // The left-right mirror image of a layout.
  static Code mirror(Code code);
  // The solver's board text of a layout, letters given per shape in reading order.
  static std::string boardText(Code code);

 private:
  void enumerate();
  void measure();
  ShapeSet set_;
  std::vector<Code> codes_;
  std::vector<std::int16_t> dist_;
};

}  // namespace klotski
