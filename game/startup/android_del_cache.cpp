#include "game/startup/android_del_cache.hpp"

#include <filesystem>

#include "engine/core/log.hpp"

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
  // The folder is named under the persistent folder: a name that climbs out of it ("..") is
  // skipped with an error line, as is the step without a persistent folder.
  const std::string persistent = FileUtilNew::GetPersisitPath();
  if (persistent.empty()) return;
  const std::filesystem::path root = std::filesystem::path(persistent).lexically_normal();
  const std::filesystem::path named = std::filesystem::path(persistent + "/" + folder).lexically_normal();
  const std::filesystem::path rel = named.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") {
    engine::log::error("DeleteOTLog: " + folder + " is not a folder under the persistent data folder; skipped");
    return;
  }
  sweep(named.string(), OTLOG_MAX_DAYS, ".txt", "");
}

}  // namespace klotski
