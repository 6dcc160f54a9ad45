#pragma once
// The pack file (assets/levels/packs.json): the values the scene sets on each pack, in
// catalogue order, and the level files of each pack relative to the pack file's folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_io.hpp"
#include "game/levels/game_mode_infor.hpp"

namespace klotski {

struct PackEntry {
  std::string nameGameMode;
  std::string idGameMode;   // the enumerator name
  std::string colorTop;     // banner colours, "#RRGGBB"
  std::string colorBottom;
  std::int32_t GAME_MODE_STAR = 1;
  std::int32_t starRequest = 1;
  std::vector<std::string> levels;  // e.g. "LEVEL_1/001.json"
};
ENGINE_JSON_RECORD(PackEntry, nameGameMode, idGameMode, colorTop, colorBottom, GAME_MODE_STAR, starRequest, levels)

struct PackFile {
  std::vector<PackEntry> packs;
};
ENGINE_JSON_RECORD(PackFile, packs)

inline constexpr const char* kPackFileName = "packs.json";

engine::JsonResult<PackFile> parsePackFile(std::string_view text);
std::string writePackFile(const PackFile& file);

// "#RRGGBB" → 0xRRGGBB; false for any other text.
bool parseColor(std::string_view text, std::uint32_t& out);
std::string colorText(std::uint32_t rgb);

// A level file name is used only when it is relative and stays inside the levels folder.
bool isSafeLevelPath(std::string_view relative);

// Reads the pack file of a folder and every level text it names (texts are not parsed). Faults
// go to the error log: an unreadable or invalid pack file gives no packs; a pack with an unknown
// id is left out; a level file that cannot be read keeps its place with an empty text.
std::vector<GameModeInfor> loadGameModes(const std::filesystem::path& levelsDir);

// The whole content of a file; false when it cannot be read.
bool readTextFile(const std::filesystem::path& path, std::string& out);

}  // namespace klotski
