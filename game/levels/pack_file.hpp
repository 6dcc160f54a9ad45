#pragma once
// The pack file (assets/levels/packs.json): the values the scene sets on each pack, in
// catalogue order, and the level files of each pack relative to the pack file's folder.
#include <cstddef>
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
// Size caps of the files the level reader takes in: far above any real level or pack list, far
// below what a link to an endless device or a planted huge file would cost.
inline constexpr std::size_t kMaxLevelFileBytes = std::size_t{1} << 20;  // 1 MiB
inline constexpr std::size_t kMaxPackFileBytes = std::size_t{4} << 20;   // 4 MiB

engine::JsonResult<PackFile> parsePackFile(std::string_view text);
std::string writePackFile(const PackFile& file);

// "#RRGGBB" → 0xRRGGBB; false for any other text.
bool parseColor(std::string_view text, std::uint32_t& out);
std::string colorText(std::uint32_t rgb);

// A level file name is used only when it is relative and stays inside the levels folder.
bool isSafeLevelPath(std::string_view relative);

// Reads the pack file of a folder and every level text it names (texts are not parsed), each
// through readFileInFolder. Faults go to the error log: an unreadable or invalid pack file gives
// no packs; a pack with an unknown id is left out; a level file that cannot be read keeps its
// place with an empty text, and the reason goes with it (GameModeInfor::dataErrors).
std::vector<GameModeInfor> loadGameModes(const std::filesystem::path& levelsDir);

struct FileReadLimits {
  std::size_t maxBytes = kMaxLevelFileBytes;
  // A symbolic link is refused unless this is set; then the file it names is read.
  bool followLinks = false;
};

// The whole content of a regular file of at most limits.maxBytes. False when it cannot be had;
// *error then says why in words that follow the file's name in a message: "is missing", "is a
// symbolic link", "is not a regular file", "is larger than 1 MiB", "cannot be read (...)". Other
// kinds of file (devices, pipes, folders) are never opened.
bool readTextFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr,
                  FileReadLimits limits = {});

// The same for a file named by a path relative to a folder that must stay inside it: not
// absolute, no "..", and no symbolic link at any step below the folder (the folder itself may
// be one). *error may also be "lies outside <folder>".
bool readFileInFolder(const std::filesystem::path& folder, std::string_view relative, std::string& out,
                      std::string* error = nullptr, std::size_t maxBytes = kMaxLevelFileBytes);

}  // namespace klotski
