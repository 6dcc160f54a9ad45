#pragma once
// The hint steps of a level's last hint request.
#include <cstdint>
#include <vector>

#if __has_include("game/puzzle/hint_infor.hpp")
#include "game/puzzle/hint_infor.hpp"
#else
// Until the puzzle engine's step record is in the tree.
namespace klotski {
struct HintInfor {
  std::int32_t blockIndex = 0;
  std::int32_t numberMoveRow = 0;
  std::int32_t numberMoveCol = 0;
};
}  // namespace klotski
#endif

namespace klotski {

struct HintContainer {
  std::vector<HintInfor> hints;
};

}  // namespace klotski
