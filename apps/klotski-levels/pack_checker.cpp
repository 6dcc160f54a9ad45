/*
 * Walks the pack file and the levels it names, writing one line per fault and counting them
 * instead of stopping at the first. Only a pack file that cannot be read or parsed ends the check
 * early. Level results add up to pack sums and those to the grand total, while the seen pack ids
 * and layouts are kept across all packs, so repeats between packs are found too.
 */
#include <map>
#include <set>

#include "apps/klotski-levels/pack_builder.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/pack_file.hpp"

namespace klotski {
namespace fs = std::filesystem;

int checkPacks(const fs::path& dir, const MinimumSolver& solve, std::ostream& out, CheckSummary* summary) {
  int problems = 0;
  CheckSummary counted;
  auto problem = [&](const std::string& where, const std::string& what) {
    out << where << ": " << what << "\n";
    ++problems;
  };

  std::string text;
  std::string why;
  fs::path packPath = dir / kPackFileName;
  if (!readFileInFolder(dir, kPackFileName, text, &why, kMaxPackFileBytes)) {
    problem(packPath.string(), "the file " + why);
    return problems;
  }
  engine::JsonResult<PackFile> file = parsePackFile(text);
  if (!file) {
    problem(packPath.string(), file.error);
    return problems;
  }

  std::set<GAME_MODE_ID> ids;
  std::map<std::string, std::string> layouts;  // canonical layout -> first level file holding it
  int totalStars = 0;
  int previousRequest = -1;
  for (std::size_t p = 0; p < file.value.packs.size(); ++p) {
    const PackEntry& pack = file.value.packs[p];
    std::string packWhere = std::string(kPackFileName) + " pack " + std::to_string(p + 1);
    std::optional<GAME_MODE_ID> id = gameModeFromName(pack.idGameMode);
    // An unknown or repeated id does not skip the pack: its levels are still checked and its stars
    // still count towards the total.
    if (!id) {
      problem(packWhere, "unknown pack id \"" + pack.idGameMode + "\"");
    } else if (!ids.insert(*id).second) {
      problem(packWhere, "pack id " + pack.idGameMode + " is listed twice");
    }
    if (pack.nameGameMode.empty()) problem(packWhere, "no name tag");
    // Only whether both colours parse matters here; the parsed value is thrown away.
    std::uint32_t color = 0;
    if (!parseColor(pack.colorTop, color) || !parseColor(pack.colorBottom, color)) {
      problem(packWhere, "banner colours are not \"#RRGGBB\"");
    }
    if (p == 0 && pack.starRequest != 0) problem(packWhere, "the first pack must open at 0 stars");
    if (pack.starRequest < previousRequest) problem(packWhere, "starRequest falls below the pack before");
    previousRequest = pack.starRequest;
    if (pack.levels.empty()) problem(packWhere, "holds no levels");

    int packStars = 0;
    int previousMini = 0;
    for (const std::string& name : pack.levels) {
      if (!isSafeLevelPath(name)) {
        problem(name, "lies outside the levels folder");
        // A level skipped here or further down adds no stars, so its pack's GAME_MODE_STAR can be
        // reported as well, as a consequence of the first fault.
        continue;
      }
      std::string levelText;
      if (!readFileInFolder(dir, name, levelText, &why)) {
        problem(name, "the file " + why);
        continue;
      }
      engine::JsonResult<LevelData> level = parseLevelText(levelText);
      if (!level) {
        problem(name, level.error);
        continue;
      }
      // Counted before the board is formed, so a level that parses but gives no board is in this
      // count and not in the stars.
      ++counted.levels;
      const BlockInfor& main = level.value.blockInfors.front();
      if (!main.blockMain) problem(name, "the main block is not marked blockMain");
      for (std::size_t i = 1; i < level.value.blockInfors.size(); ++i) {
        if (level.value.blockInfors[i].blockMain) problem(name, "block " + std::to_string(i) + " is marked blockMain");
      }
      if (main.blockname.empty()) problem(name, "no title");
      std::string board = boardTextOfLevel(level.value, &why);
      if (board.empty()) {
        problem(name, why);
        continue;
      }
      // The first holder of a layout stays in the map, so a third copy is also reported against
      // the first. Mirrored or relettered boards share one key.
      auto [at, fresh] = layouts.emplace(canonicalLayout(board), name);
      if (!fresh) problem(name, "repeats the layout of " + at->second);
      std::optional<int> mini = solve(board);
      if (!mini) {
        problem(name, "board " + board + " fails the board check or has no solution");
      } else if (*mini != main.mini) {
        problem(name, "mini is " + std::to_string(main.mini) + ", the solver's minimum is " + std::to_string(*mini));
      }
      if (main.mini < previousMini) problem(name, "mini falls below the level before");
      previousMini = main.mini;
      // Uses the minimum listed in the level, not the solver's: minimums of 9, 10 and 11 give 1 +
      // 1 + 2 = 4 stars.
      packStars += fullStars(main.mini);
    }
    if (packStars != pack.GAME_MODE_STAR) {
      problem(packWhere, "GAME_MODE_STAR is " + std::to_string(pack.GAME_MODE_STAR) + ", its levels' full stars sum to " +
                             std::to_string(packStars));
    }
    totalStars += packStars;
    ++counted.packs;
  }
  // The early returns above leave the caller's summary untouched; it is filled only once all packs
  // have been walked.
  counted.stars = totalStars;
  if (summary) *summary = counted;
  for (GAME_MODE_ID id : kAllGameModeIds) {
    if (!ids.count(id)) problem(kPackFileName, "pack " + std::string(gameModeName(id)) + " is missing");
  }
  if (totalStars != kTotalStars) {
    problem(kPackFileName, "the full stars of all levels sum to " + std::to_string(totalStars) + ", not " +
                               std::to_string(kTotalStars));
  }
  return problems;
}

}  // namespace klotski
