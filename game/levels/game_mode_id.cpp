/*
 * Converts pack ids to names and back; both lookups scan kAllGameModeIds, so an id left out of
 * that table is not found.
 */
#include "game/levels/game_mode_id.hpp"

namespace klotski {

std::string_view gameModeName(GAME_MODE_ID id) {
  switch (id) {
    case GAME_MODE_ID::CLASSIC: return "CLASSIC";
    case GAME_MODE_ID::BLINDBOX: return "BLINDBOX";
    case GAME_MODE_ID::LEVEL_1: return "LEVEL_1";
    case GAME_MODE_ID::LEVEL_2: return "LEVEL_2";
    case GAME_MODE_ID::LEVEL_3: return "LEVEL_3";
    case GAME_MODE_ID::LEVEL_4: return "LEVEL_4";
    case GAME_MODE_ID::LEVEL_5: return "LEVEL_5";
    case GAME_MODE_ID::LEVEL_6: return "LEVEL_6";
    case GAME_MODE_ID::LEVEL_7: return "LEVEL_7";
  }
  return {};
}

std::optional<GAME_MODE_ID> gameModeFromName(std::string_view name) {
  for (GAME_MODE_ID id : kAllGameModeIds) {
    // An empty name finds nothing: no listed id has one.
    if (gameModeName(id) == name) return id;
  }
  return std::nullopt;
}

std::optional<GAME_MODE_ID> gameModeFromValue(std::int64_t value) {
  for (GAME_MODE_ID id : kAllGameModeIds) {
    // The numbers do not follow the level names: 10 gives LEVEL_1, 2 gives LEVEL_2, 5 nothing.
    if (gameModeValue(id) == value) return id;
  }
  return std::nullopt;
}

}  // namespace klotski
