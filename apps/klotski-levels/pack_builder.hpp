#pragma once
// Builds and checks the level packs: assets/levels/packs.json and one level text per file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/levels/game_mode_id.hpp"

namespace klotski {

// The minimum number of moves of a board (the solver's text form), or none when the board is
// rejected by the board check or has no solution.
using MinimumSolver = std::function<std::optional<int>(const std::string& board)>;

struct ClassicLayout {
  std::string name;
  std::string board;
  int minMoves = 0;  // as listed; the solver's figure is what the level gets
};

// Reads the traditional layouts (tab-separated: name, layout, min_moves, with a header line).
// Lines that do not hold three fields are reported in *error and skipped.
std::vector<ClassicLayout> readClassicLayouts(const std::filesystem::path& file, std::string* error);

// A layout up to the letters of its blocks and its left-right mirror image.
std::string canonicalLayout(const std::string& board);

// Full stars of a level: one per started ten moves of its minimum.
inline int fullStars(int mini) { return (mini + 9) / 10; }

inline constexpr int kTotalStars = 2934;

struct BuildOptions {
  std::uint64_t seed = 20261223;
  std::filesystem::path outDir;
  std::filesystem::path classicFile;
};

// Generates candidate layouts, picks each pack's levels by minimum, proves every minimum with
// the solver and writes the files. Returns 0 on success; progress and faults go to `log`.
int buildPacks(const BuildOptions& options, const MinimumSolver& solve, std::ostream& log);

struct CheckSummary {
  int packs = 0;
  int levels = 0;  // level files read and parsed
  int stars = 0;   // their full stars
};

// Checks a levels folder; prints one line per problem and returns the number of problems.
int checkPacks(const std::filesystem::path& dir, const MinimumSolver& solve, std::ostream& out,
               CheckSummary* summary = nullptr);

}  // namespace klotski
