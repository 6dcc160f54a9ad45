#pragma once
// Pack identifiers, artwork sets and shape codes of the level records.
// A pack is stored only by its enumerator name (settings keys, pack file), never by its number.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace klotski {

enum class GAME_MODE_ID : std::int32_t {
  CLASSIC = 0,
  BLINDBOX = 1,
  LEVEL_1 = 10,
  LEVEL_2 = 2,
  LEVEL_3 = 20,
  LEVEL_4 = 3,
  LEVEL_5 = 30,
  LEVEL_6 = 4,
  LEVEL_7 = 40,
};

// In declaration order.
inline constexpr std::array<GAME_MODE_ID, 9> kAllGameModeIds = {
    GAME_MODE_ID::CLASSIC, GAME_MODE_ID::BLINDBOX, GAME_MODE_ID::LEVEL_1, GAME_MODE_ID::LEVEL_2,
    GAME_MODE_ID::LEVEL_3, GAME_MODE_ID::LEVEL_4,  GAME_MODE_ID::LEVEL_5, GAME_MODE_ID::LEVEL_6,
    GAME_MODE_ID::LEVEL_7};

// "CLASSIC", "LEVEL_1", ...; an undeclared value gives an empty text.
std::string_view gameModeName(GAME_MODE_ID id);
std::optional<GAME_MODE_ID> gameModeFromName(std::string_view name);
// The enumerator with this number (as the saved game stores it), if one is declared.
std::optional<GAME_MODE_ID> gameModeFromValue(std::int64_t value);
constexpr std::int32_t gameModeValue(GAME_MODE_ID id) { return static_cast<std::int32_t>(id); }

enum class HEROID : std::int32_t { HERO_1 = 1, HERO_2 = 2, HERO_3 = 3, HERO_4 = 4, HERO_5 = 5 };

enum class BlockObjType : std::int32_t { None = 0, Single = 1, Horizontal = 2, Vertical = 3, BigBlock = 4 };

}  // namespace klotski
