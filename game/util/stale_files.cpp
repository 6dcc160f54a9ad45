/*
 * Deletes old regular files below one folder and counts what it did. The sweep first pins the
 * folder down: its path is made absolute and compared with its canonical form, and only a match
 * goes on to the walk. The walk then judges each entry by its own type, extension and age. Where a
 * failure is found, one local helper reports it, marks the result and ends the sweep, so the
 * counts gathered up to then are kept.
 */
#include "game/util/stale_files.hpp"

#include <chrono>
#include <system_error>

#include "engine/core/log.hpp"

namespace klotski {

namespace fs = std::filesystem;

namespace {

// Whether `path` lies inside `root` (both canonical).
bool inside(const fs::path& path, const fs::path& root) {
  // Compares whole path components, not characters, so "/data/cache2" is not inside "/data/cache".
  // The root itself counts as inside.
  auto r = root.begin(), p = path.begin();
  for (; r != root.end(); ++r, ++p)
    if (p == path.end() || *p != *r) return false;
  return true;
}

}  // namespace

StaleFileSweepResult deleteStaleFiles(const StaleFileSweep& sweep) {
  return deleteStaleFiles(sweep, fs::file_time_type::clock::now());
}

StaleFileSweepResult deleteStaleFiles(const StaleFileSweep& sweep, fs::file_time_type now) {
  StaleFileSweepResult result;
  auto problem = [&](const std::string& text) {
    if (sweep.onProblem) sweep.onProblem(text);
    else engine::log::error(text);
  };
  auto fail = [&](const std::string& text) {
    problem(text);
    result.failed = true;
    return result;
  };

  if (sweep.folder.empty()) return fail("clean-up: no folder given; nothing done");  // never the working folder
  std::error_code ec;
  fs::path named = fs::absolute(sweep.folder, ec).lexically_normal();
  if (ec) return fail("clean-up of " + sweep.folder.string() + ": " + ec.message());
  if (!named.has_filename() && named.has_parent_path()) named = named.parent_path();  // ".../cache/" names ".../cache"
  // Looks at the last component itself, so a dangling link still exists here and fails at
  // canonical() instead of passing for a missing folder.
  const fs::file_status status = fs::symlink_status(named, ec);
  if (ec || status.type() == fs::file_type::not_found) {
    if (ec && ec != std::errc::no_such_file_or_directory) return fail("clean-up of " + named.string() + ": " + ec.message());
    return result;  // no folder: nothing to do
  }
  const fs::path real = fs::canonical(named, ec);
  if (ec) return fail("clean-up of " + named.string() + ": " + ec.message() + "; skipped");
  const fs::path parent = fs::canonical(named.parent_path(), ec);
  if (ec) return fail("clean-up of " + named.string() + ": " + ec.message() + "; skipped");
  // Links higher up are resolved on both sides and cancel out. With /a a link to /b, "/a/cache"
  // gives /b/cache twice and passes; with cache itself a link to /c/x, real is /c/x and the sweep
  // stops.
  if (real != parent / named.filename()) {
    ++result.skipped;
    return fail("clean-up of " + named.string() + ": it resolves to " + real.string() +
                ", outside the folder it names; skipped");
  }
  if (!fs::is_directory(real, ec)) return fail("clean-up of " + named.string() + ": not a folder; skipped");

  fs::recursive_directory_iterator it(real, fs::directory_options::none, ec);
  if (ec) return fail("clean-up of " + named.string() + ": " + ec.message() + "; skipped");
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return fail("clean-up of " + named.string() + ": " + ec.message());
    const fs::directory_entry& entry = *it;
    const fs::file_status own = entry.symlink_status(ec);
    if (ec) return fail("clean-up of " + entry.path().string() + ": " + ec.message());
    if (fs::is_symlink(own)) {
      // Never followed nor deleted; named when it leads out of the folder.
      std::error_code rc;
      // A separate error code, because a link that cannot be resolved is only skipped, while an
      // error in ec ends the sweep.
      const fs::path target = fs::canonical(entry.path(), rc);
      if (rc || !inside(target, real)) {
        ++result.skipped;
        problem("clean-up: " + entry.path().string() +
                (rc ? " cannot be resolved (" + rc.message() + ")" : " leads to " + target.string() + ", outside " + real.string()) +
                "; skipped");
      }
      continue;
    }
    if (!fs::is_regular_file(own)) continue;
    if (!sweep.extension.empty() && entry.path().extension() != sweep.extension) continue;
    const fs::file_time_type written = entry.last_write_time(ec);
    if (ec) return fail("clean-up of " + entry.path().string() + ": " + ec.message());
    // Fractional days: 46800 seconds give 0.541667, so a limit of 0.5 deletes the file. A write
    // time in the future gives a negative age, which keeps the file under a limit of 0 or more.
    const double days = std::chrono::duration<double>(now - written).count() / 86400.0;
    if (days < sweep.maxDays) continue;
    if (!fs::remove(entry.path(), ec) || ec) {
      if (ec) return fail("clean-up of " + entry.path().string() + ": " + ec.message());
      continue;  // gone meanwhile
    }
    ++result.deleted;
    if (!sweep.logLabel.empty())
      engine::log::debug(sweep.logLabel + entry.path().string() + " TotalDays:" + std::to_string(days));
  }
  return result;
}

}  // namespace klotski
