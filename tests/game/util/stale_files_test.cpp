// The stale-file clean-up: ages against the limit, the extension filter, and that it never
// deletes outside the folder it was given (links out, a folder that is a link, ".." through a
// link), with folders that are missing, files or loops of links.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/util/stale_files.hpp"
#include "tests/game/util/util_temp_dir.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

struct Sweeper {
  test::TempDir dir;
  fs::file_time_type now = fs::file_time_type::clock::now();
  std::vector<std::string> problems;

  // A file last written that many hours before `now`.
  fs::path make(const fs::path& p, double hoursOld) {
    test::writeFile(p, "x");
    fs::last_write_time(p, now - std::chrono::duration_cast<fs::file_time_type::duration>(
                                     std::chrono::duration<double>(hoursOld * 3600)));
    return p;
  }
  StaleFileSweepResult sweep(const fs::path& folder, double maxDays, const std::string& extension = {},
                             const std::string& label = {}) {
    StaleFileSweep s;
    s.folder = folder;
    s.maxDays = maxDays;
    s.extension = extension;
    s.logLabel = label;
    s.onProblem = [this](const std::string& text) { problems.push_back(text); };
    return deleteStaleFiles(s, now);
  }
};

TEST(StaleFiles, FilesAtOrPastTheLimitGoInEverySubfolderAndEachDeletionIsLogged) {
  Sweeper w;
  const fs::path cache = w.dir.path() / "cache";
  const fs::path old = w.make(cache / "a.bin", 24.01), deep = w.make(cache / "x" / "y" / "b.bin", 30);
  const fs::path young = w.make(cache / "c.bin", 23), future = w.make(cache / "d.bin", -5);
  engine::LogCapture log;
  const StaleFileSweepResult r = w.sweep(cache.string() + "/", 1.0, "", "DeleteCache:");
  EXPECT_EQ(r.deleted, 2);
  EXPECT_FALSE(r.failed);
  EXPECT_FALSE(fs::exists(old));
  EXPECT_FALSE(fs::exists(deep));
  EXPECT_TRUE(fs::exists(young));
  EXPECT_TRUE(fs::exists(future));
  EXPECT_TRUE(fs::is_directory(cache / "x" / "y")) << "folders stay";
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "DeleteCache:" + (fs::canonical(cache) / "a.bin").string() + " TotalDays:1.000"));
  EXPECT_TRUE(w.problems.empty());

  // Half a day, and only one extension.
  const fs::path txt = w.make(cache / "log.txt", 13), dat = w.make(cache / "log.dat", 13);
  w.sweep(cache, 0.5, ".txt");
  EXPECT_FALSE(fs::exists(txt));
  EXPECT_TRUE(fs::exists(dat));
}

TEST(StaleFiles, NothingOutsideTheFolderIsDeletedWhateverLeadsThere) {
  Sweeper w;
  const fs::path outside = w.dir.path() / "outside";
  const fs::path precious = w.make(outside / "precious.bin", 100);
  const fs::path data = w.dir.path() / "data";

  // A link inside the folder to an old file and to a folder outside: neither followed nor deleted.
  const fs::path cache = data / "cache";
  const fs::path stale = w.make(cache / "stale.bin", 48);
  fs::create_symlink(precious, cache / "to-file");
  fs::create_directory_symlink(outside, cache / "to-folder");
  StaleFileSweepResult r = w.sweep(cache, 1.0);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(precious));
  EXPECT_TRUE(fs::is_symlink(cache / "to-file"));
  EXPECT_EQ(r.skipped, 2);
  ASSERT_EQ(w.problems.size(), 2u);
  EXPECT_NE(w.problems[0].find("outside"), std::string::npos) << w.problems[0];

  // The folder itself a link to elsewhere: skipped whole, with a line.
  fs::create_directory_symlink(outside, data / "linked-cache");
  w.problems.clear();
  r = w.sweep(data / "linked-cache", 1.0);
  EXPECT_EQ(r.deleted, 0);
  EXPECT_TRUE(r.failed);
  ASSERT_EQ(w.problems.size(), 1u);
  EXPECT_NE(w.problems[0].find("skipped"), std::string::npos) << w.problems[0];
  EXPECT_TRUE(fs::exists(precious));

  // A ".." is taken by the name: <phone>/files/../cache is <phone>/cache even when files is a link
  // to elsewhere, whose parent holds an old file under cache/.
  const fs::path phone = w.dir.path() / "phone";
  fs::create_directories(phone);
  fs::create_directory_symlink(outside / "inner", phone / "files");
  const fs::path keep = w.make(outside / "cache" / "keep.bin", 100);
  const fs::path mine = w.make(phone / "cache" / "mine.bin", 100);
  w.problems.clear();
  r = w.sweep(phone / "files" / ".." / "cache", 1.0);
  EXPECT_EQ(r.deleted, 1);
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(keep));
  EXPECT_TRUE(w.problems.empty());
}

TEST(StaleFiles, AMissingFolderIsQuietAFileOrALoopIsNamedAndSkipped) {
  Sweeper w;
  StaleFileSweepResult r = w.sweep(w.dir.path() / "none", 1.0);
  EXPECT_FALSE(r.failed);
  EXPECT_TRUE(w.problems.empty());
  // No folder at all is not the working folder.
  const fs::path old = w.make(w.dir.path() / "old.bin", 100);
  const fs::path here = fs::current_path();
  fs::current_path(w.dir.path());
  r = w.sweep("", 1.0);
  fs::current_path(here);
  EXPECT_TRUE(r.failed);
  EXPECT_TRUE(fs::exists(old));
  w.problems.clear();

  test::writeFile(w.dir.path() / "plain", "a file where the folder should be");
  fs::create_directory_symlink(w.dir.path() / "loop", w.dir.path() / "loop");
  for (const char* name : {"plain", "loop"}) {
    w.problems.clear();
    r = w.sweep(w.dir.path() / name, 1.0);
    EXPECT_TRUE(r.failed) << name;
    ASSERT_EQ(w.problems.size(), 1u) << name;
    EXPECT_NE(w.problems[0].find(name), std::string::npos) << w.problems[0];
  }
  EXPECT_TRUE(fs::exists(w.dir.path() / "plain"));
}

}  // namespace
}  // namespace klotski
