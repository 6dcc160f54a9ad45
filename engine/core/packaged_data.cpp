/*
 * Finds the folder that holds a marker file and records the places tried, so that describe can
 * explain a failed lookup. findPackagedData stops at the first folder that matches; dir stays
 * empty if none does.
 */
#include "engine/core/packaged_data.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

bool holds(const fs::path& dir, const std::string& marker) {
  // With an error_code, a missing or unreadable folder gives false instead of an exception.
  std::error_code ec;
  return fs::is_regular_file(dir / marker, ec);
}

}  // namespace

std::string executablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string PackagedDataLookup::describe() const {
  std::string text = "no packaged game data (" + marker + ") in: ";
  for (std::size_t i = 0; i < tried.size(); ++i) text += (i ? ", " : "") + tried[i];
  if (tried.empty()) text += "(nowhere to look)";
  text += "; set KLOTSKI_ASSETS to the folder that holds it";
  return text;
}

PackagedDataLookup findPackagedData(const std::string& given, const std::string& marker, const std::string& program) {
  PackagedDataLookup r;
  r.marker = marker;
  auto attempt = [&](const fs::path& dir) {
    r.tried.push_back(dir.lexically_normal().string());
    if (!holds(dir, marker)) return false;
    r.dir = dir.lexically_normal().string();
    return true;
  };
  if (!given.empty()) {
    attempt(given);
    return r;
  }
  if (const char* env = std::getenv("KLOTSKI_ASSETS"); env && *env) {
    attempt(env);
    return r;
  }
  std::string exe = program.empty() ? executablePath() : program;
  if (exe.empty()) return r;
  std::error_code ec;
  // Resolves links, so a link to the program leads to its real folder; on failure the path is used
  // as given.
  fs::path bin = fs::weakly_canonical(fs::path(exe), ec).parent_path();
  if (ec || bin.empty()) bin = fs::path(exe).parent_path();
  if (attempt(bin.parent_path() / "share" / "klotski")) return r;
  fs::path p = bin;
  // Tries the program's folder and up to five parents. For a bin of /a/b/bin: /a/b/bin/assets,
  // /a/b/assets, /a/assets, /assets, then it stops, as the root is its own parent.
  for (int up = 0; up < 6 && !p.empty(); ++up) {
    if (attempt(p / "assets")) return r;
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return r;
}

}  // namespace engine
