#pragma once
// One hint step: which block of the level moves, and by how much.
//
//   klotski::HintInfor step{2, 1, 0};   // block 2 of the level's block list moves one row up
//
// A plain record shared by the hint planner (game/puzzle) and the level records (game/levels),
// which keep a level's last steps in its HintContainer. Fields in their serialised order.
#include <cstdint>

namespace klotski {

struct HintInfor {
  std::int32_t blockIndex = 0;     // index in the level's block list (= play-field block order)
  std::int32_t numberMoveRow = 0;  // rows moved, positive upwards on the play field
  std::int32_t numberMoveCol = 0;  // columns moved, positive to the right
  friend bool operator==(const HintInfor&, const HintInfor&) = default;
};

}  // namespace klotski
