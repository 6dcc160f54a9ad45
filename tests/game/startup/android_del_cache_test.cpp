// The clean-up of the cache and download folders relative to the persistent data folder: their
// age limits, nothing on iOS, the log files of a folder, and initSetting running it at the start
// (off the main thread) and at quit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "game/platform/android_util.hpp"
#include "game/startup/android_del_cache.hpp"
#include "game/startup/init_setting.hpp"
#include "game/util/file_util_new.hpp"
#include "tests/game/util/util_temp_dir.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder tree of its own: "files" stands for the persistent folder, "cache" lies
// beside it and "Download" inside it. Tests differ only in the files they put there and how old
// they make them.
struct DataFolder : ::testing::Test {
  test::TempDir dir;
  fs::path files, cache, download;

  void SetUp() override {
    files = dir.path() / "files";
    cache = dir.path() / "cache";
    download = files / "Download";
    // Only the persistent path is handed over, so this must come before the cleaner runs: it works
    // out both other folders from that path.
    FileUtilNew::ResetPlatformData(std::make_shared<FixedPlatformData>(files.string()));
  }
  // Both settings are static and outlive the fixture, so they are put back here; otherwise the
  // iPhone platform of one test would switch off the clean-up in the next.
  void TearDown() override {
    FileUtilNew::ResetPlatformData(nullptr);
    AndroidUtil::SetPlatform(RuntimePlatform::Desktop);
  }
  // The file is written first and dated back second, since writing sets its time to now. An
  // hoursOld of 25 puts the time 90000 seconds back.
  fs::path make(const fs::path& p, double hoursOld) {
    test::writeFile(p, "x");
    fs::last_write_time(p, fs::file_time_type::clock::now() -
                               std::chrono::duration_cast<fs::file_time_type::duration>(
                                   std::chrono::duration<double>(hoursOld * 3600)));
    return p;
  }
};

TEST_F(DataFolder, ACacheFileOfADaySurvivesNotOneOfMoreADownloadOfHalfADayGoes) {
  // The ages lie one hour either side of each limit: 23 and 25 around the cache's 24 hours, 11 and
  // 13 around the downloads' 12. The file in "sub" shows that subfolders are searched too.
  const fs::path cache23 = make(cache / "23h.bin", 23), cache25 = make(cache / "sub" / "25h.bin", 25);
  const fs::path download11 = make(download / "11h.apk", 11), download13 = make(download / "13h.apk", 13);
  const fs::path mine = make(files / "settings-kept.bin", 1000);
  EXPECT_EQ(AndroidDelCache::folders().cache, files.string() + "/../cache/");
  engine::LogCapture log;
  AndroidDelCache::DeleteLogs();
  EXPECT_TRUE(fs::exists(cache23));
  EXPECT_FALSE(fs::exists(cache25));
  EXPECT_TRUE(fs::exists(download11));
  EXPECT_FALSE(fs::exists(download13));
  EXPECT_TRUE(fs::exists(mine)) << "only the two folders are cleaned";
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "DeleteCache:" + (fs::canonical(cache) / "sub" / "25h.bin").string()));
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "DeleteDownload:"));
  EXPECT_TRUE(log.errors().empty());

  // The steps one by one, and the log files of a folder.
  make(cache / "old.bin", 30);
  // Both old files exist before the first step, so each step also shows that it leaves the other
  // folder alone.
  make(download / "old.apk", 30);
  AndroidDelCache::DeleteDownload();
  EXPECT_TRUE(fs::exists(cache / "old.bin"));
  EXPECT_FALSE(fs::exists(download / "old.apk"));
  AndroidDelCache::DeleteCache();
  EXPECT_FALSE(fs::exists(cache / "old.bin"));
  // Same folder and same age: only the extension decides, so the .txt goes and the .bin stays.
  const fs::path txt = make(files / "otlog" / "a.txt", 30), bin = make(files / "otlog" / "a.bin", 30);
  AndroidDelCache::DeleteOTLog("otlog");
  EXPECT_FALSE(fs::exists(txt));
  EXPECT_TRUE(fs::exists(bin));
}

TEST_F(DataFolder, TheLogFilesOfAFolderAreOnlyEverDeletedUnderThePersistentFolder) {
  const fs::path outside = make(dir.path() / "outside" / "old.txt", 30);
  const fs::path beside = make(cache / "old.txt", 30);
  engine::LogCapture log;
  // "otlog/../../cache" starts inside but resolves to the folder beside "files", so looking at the
  // first part of a path is not enough. Both files are old .txt files, kept by their place alone.
  for (const char* folder : {"../outside", "../cache", "otlog/../../cache", "/tmp"}) AndroidDelCache::DeleteOTLog(folder);
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(beside));
  EXPECT_FALSE(log.errors().empty()) << "a folder outside is named";

  const fs::path inside = make(files / "logs" / "old.txt", 30);
  AndroidDelCache::DeleteOTLog("otlog/../logs");
  EXPECT_FALSE(fs::exists(inside)) << "a path that stays inside is cleaned";
}

TEST_F(DataFolder, OnIOSNothingIsDeleted) {
  AndroidUtil::SetPlatform(RuntimePlatform::IPhone);
  const fs::path old = make(cache / "old.bin", 100);
  AndroidDelCache::DeleteLogs();
  EXPECT_TRUE(fs::exists(old));
}

TEST_F(DataFolder, InitSettingCleansUpAtTheStartOffTheMainThreadAndAgainAtQuit) {
  // Twenty hours is past the download limit of 12 but within the cache's 24, so the file must be
  // judged as a download.
  const fs::path first = make(download / "first.apk", 20);
  engine::Scene scene;
  engine::testing::VirtualClock clock(scene);
  auto& setting = scene.createObject("Startup").addComponent<initSetting>();
  EXPECT_TRUE(fs::exists(first)) << "nothing before the first frame";
  clock.frames(1);
  // The clean-up runs on another thread, so the check below would race with it without this wait.
  setting.waitForCleanUp();
  EXPECT_FALSE(fs::exists(first));
  const fs::path second = make(download / "second.apk", 20);
  scene.applicationQuit();
  // No wait follows here: the clean-up at quit has to be finished when applicationQuit returns.
  EXPECT_FALSE(fs::exists(second));
}

}  // namespace
}  // namespace klotski
