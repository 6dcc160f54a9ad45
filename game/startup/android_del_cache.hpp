#pragma once
// The clean-up of stale files beside and inside the persistent data folder: the cache folder
// ("/../cache/" beside it) loses files a day old or older, the download folder ("/Download/"
// inside it) files half a day old or older. Each deletion is a debug line ("DeleteCache:", the
// path, " TotalDays:", the age in days). Nothing happens on iOS.
//
//   AndroidDelCache::DeleteLogs();                      // DeleteCache, then DeleteDownload
//   AndroidDelCache::DeleteLogs(AndroidDelCache::folders());   // the same, folders worked out first
//
// It deletes only inside those folders: a folder or link that leads elsewhere is skipped with an
// error line; a missing folder ends its step quietly; any failure is an error line and ends its
// step (see game/util/stale_files.hpp). On the desktop the persistent data folder is <data>/files,
// so both folders lie inside the game's data folder.
#include <string>

namespace klotski {

class AndroidDelCache {
 public:
  static constexpr double CACHE_MAX_DAYS = 1;
  static constexpr double DOWNLOAD_MAX_DAYS = 0.5;
  static constexpr double OTLOG_MAX_DAYS = 1;

  struct Folders {
    std::string cache;     // persistent + "/../cache/"
    std::string download;  // persistent + "/Download/"
  };
  // Worked out from the persistent data folder (main thread: it may compute and cache the folder);
  // empty without one, and an empty folder is never cleaned.
  static Folders folders();

  // Nothing on iOS; elsewhere DeleteCache, then DeleteDownload.
  static void DeleteLogs();
  // Both steps on folders worked out before, whatever the platform (safe on any thread: the
  // caller has asked the platform).
  static void DeleteLogs(const Folders& folders);
  static void DeleteCache();
  static void DeleteDownload();
  // "*.txt" files a day old or older in <persistent>/<folder>, without log lines; a folder
  // name that leads out of the persistent folder ("..") is an error line and nothing is done.
  static void DeleteOTLog(const std::string& folder);
};

}  // namespace klotski
