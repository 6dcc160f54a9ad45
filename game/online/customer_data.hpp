#pragma once
// What an upload carries with it and gets back with its result.
#include <cstdint>

namespace klotski {

struct CustomerData {
  std::int32_t uploadedScore = -1;
  bool isShowBoard = false;
};

}  // namespace klotski
