#include "game/startup/android_del_cache.hpp"

#include "game/platform/android_util.hpp"
#include "game/util/file_util_new.hpp"
#include "game/util/stale_files.hpp"

namespace klotski {

namespace {

void sweep(const std::string& folder, double maxDays, const char* extension, const char* label) {
  StaleFileSweep s;
  s.folder = folder;
  s.maxDays = maxDays;
  s.extension = extension;
  s.logLabel = label;
  deleteStaleFiles(s);
}

}  // namespace

AndroidDelCache::Folders AndroidDelCache::folders() {
  const std::string persistent = FileUtilNew::GetPersisitPath();
  if (persistent.empty()) return {};  // "/../cache/" alone would name a folder of the root
  return Folders{persistent + "/../cache/", persistent + "/Download/"};
}

void AndroidDelCache::DeleteLogs() {
  if (AndroidUtil::Platform() == RuntimePlatform::IPhone) return;
  DeleteLogs(folders());
}

void AndroidDelCache::DeleteLogs(const Folders& f) {
  sweep(f.cache, CACHE_MAX_DAYS, "", "DeleteCache:");
  sweep(f.download, DOWNLOAD_MAX_DAYS, "", "DeleteDownload:");
}

void AndroidDelCache::DeleteCache() { sweep(folders().cache, CACHE_MAX_DAYS, "", "DeleteCache:"); }

void AndroidDelCache::DeleteDownload() { sweep(folders().download, DOWNLOAD_MAX_DAYS, "", "DeleteDownload:"); }

void AndroidDelCache::DeleteOTLog(const std::string& folder) {
  sweep(FileUtilNew::GetPersisitPath() + "/" + folder, OTLOG_MAX_DAYS, ".txt", "");
}

}  // namespace klotski
