#include "game/levels/pack_file.hpp"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"

namespace klotski {

engine::JsonResult<PackFile> parsePackFile(std::string_view text) { return engine::parseJson<PackFile>(text); }

std::string writePackFile(const PackFile& file) { return engine::toJsonText(file, 1) + "\n"; }

bool parseColor(std::string_view text, std::uint32_t& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  std::uint32_t v = 0;
  auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), v, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

std::string colorText(std::uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
  return buf;
}

bool isSafeLevelPath(std::string_view relative) {
  if (relative.empty()) return false;
  std::filesystem::path p{std::string(relative)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

bool readTextFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(ss).str();
  return true;
}

std::vector<GameModeInfor> loadGameModes(const std::filesystem::path& levelsDir) {
  std::vector<GameModeInfor> modes;
  std::string text;
  std::filesystem::path packPath = levelsDir / kPackFileName;
  if (!readTextFile(packPath, text)) {
    engine::log::error("cannot read the pack file " + packPath.string());
    return modes;
  }
  engine::JsonResult<PackFile> file = parsePackFile(text);
  if (!file) {
    engine::log::error("pack file " + packPath.string() + ": " + file.error);
    return modes;
  }
  for (const PackEntry& entry : file.value.packs) {
    std::optional<GAME_MODE_ID> id = gameModeFromName(entry.idGameMode);
    if (!id) {
      engine::log::error("pack file: unknown pack id \"" + entry.idGameMode + "\"; pack left out");
      continue;
    }
    GameModeInfor& mode = modes.emplace_back();
    mode.nameGameMode = entry.nameGameMode;
    mode.idGameMode = *id;
    if (!parseColor(entry.colorTop, mode.bannerGameMode.colorTop) ||
        !parseColor(entry.colorBottom, mode.bannerGameMode.colorBottom)) {
      engine::log::error("pack " + entry.idGameMode + ": banner colours are not \"#RRGGBB\"");
    }
    mode.GAME_MODE_STAR = entry.GAME_MODE_STAR;
    mode.starRequest = entry.starRequest;
    mode.datas.reserve(entry.levels.size());
    for (const std::string& name : entry.levels) {
      std::string& data = mode.datas.emplace_back();
      if (!isSafeLevelPath(name)) {
        engine::log::error("pack " + entry.idGameMode + ": level file \"" + name + "\" is outside the levels folder");
      } else if (!readTextFile(levelsDir / name, data)) {
        engine::log::error("pack " + entry.idGameMode + ": cannot read level file " + name);
      }
    }
  }
  return modes;
}

}  // namespace klotski
