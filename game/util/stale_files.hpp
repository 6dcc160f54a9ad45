#pragma once
// The clean-up of stale files: every file of a folder and its subfolders last written a given
// number of days ago or more is deleted. It only ever deletes inside the folder it was given:
//   - a ".." in the folder's path is taken by the name ("files/../cache" is the "cache" beside
//     "files", even when "files" is a symbolic link to elsewhere);
//   - a folder that is itself a symbolic link (so resolves elsewhere than its path names) is
//     skipped with a line in the error log;
//   - symbolic links inside are neither followed nor deleted; one that resolves outside the folder
//     (or nowhere) is named in the error log;
//   - a missing folder ends the sweep quietly; a folder that is a file, cannot be read or is a
//     loop of links is an error line and ends it, as does any failure while walking.
//
//   StaleFileSweep s;  s.folder = persistent + "/Download/";  s.maxDays = 0.5;  s.logLabel = "DeleteDownload:";
//   deleteStaleFiles(s);   // "DeleteDownload:<path> TotalDays:0.541667" for each file deleted
//
// Thread-safe (no shared state): the start-up runs it off the main thread.
#include <filesystem>
#include <functional>
#include <string>

namespace klotski {

struct StaleFileSweep {
  std::filesystem::path folder;
  double maxDays = 1;      // a file this many days old or older goes
  std::string extension;   // only files with this extension (".txt"); empty: every file
  std::string logLabel;    // each deletion is a debug line: label, path, " TotalDays:", age; empty: none
  // Where failures and skipped paths are reported; null: the error log.
  std::function<void(const std::string&)> onProblem;
};

struct StaleFileSweepResult {
  int deleted = 0;
  int skipped = 0;      // links and folders left alone because they lead elsewhere
  bool failed = false;  // the sweep ended on a failure
};

StaleFileSweepResult deleteStaleFiles(const StaleFileSweep& sweep);
// With the time to measure ages against (tests).
StaleFileSweepResult deleteStaleFiles(const StaleFileSweep& sweep, std::filesystem::file_time_type now);

}  // namespace klotski
