#pragma once
// The ids of the game's screens in the screen manager, and the screen the back key and the
// screens' back controls lead to from each.
#include <string_view>

namespace klotski {

inline constexpr const char* kMainScreenId = "main";
inline constexpr const char* kPackScreenId = "packs";
inline constexpr const char* kLevelScreenId = "levels";
inline constexpr const char* kGameScreenId = "game";

// play → level pages → pack list → main screen; "" from the main screen (and unknown ids).
constexpr std::string_view parentScreenOf(std::string_view id) {
  if (id == kGameScreenId) return kLevelScreenId;
  if (id == kLevelScreenId) return kPackScreenId;
  if (id == kPackScreenId) return kMainScreenId;
  return {};
}

}  // namespace klotski
