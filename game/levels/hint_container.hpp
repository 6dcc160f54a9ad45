#pragma once
// The hint steps of a level's last hint request.
#include <vector>

#include "game/puzzle/hint_infor.hpp"

namespace klotski {

struct HintContainer {
  std::vector<HintInfor> hints;
};

}  // namespace klotski
