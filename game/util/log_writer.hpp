#pragma once
// The library logger's file sink.
//
//   LogWriter none;                                  // no file: WriteLog does nothing
//   LogWriter file("log", "log_1.txt", LogWriter::FileMode::Append);
//   file.WriteLog(line, LogLevel::INFO, true);       // queued; written on the writer's worker
//   file.Release();                                  // writes what was queued, then closes
//
// A writer with a file writes on a worker thread of its own (started by the first WriteLog), so
// logging never waits for the disk; the write itself holds m_locker, one lock shared by every
// writer. Release (also run by the destructor) lets the worker write every line queued before it,
// joins it and closes the files, so no queued line is lost and no thread outlives the writer.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "game/util/log_level.hpp"

namespace klotski {

class LogWriter {
 public:
  // How the constructor opens the file.
  enum class FileMode { CreateNew, Create, Open, OpenOrCreate, Truncate, Append };
  // The write itself: (line, level, echo to the console).
  using WriteFileMsg = std::function<void(const std::string&, LogLevel, bool)>;

  // No file and no write callback.
  LogWriter();
  // Folder = LocalPath() + "/" + directoryname + "/" (created when missing), file = folder +
  // filename, opened in `mode`. On success writes "start....." and sets error to "success";
  // on failure error (and LoggerHelper's ContextInfo) hold the failure text.
  LogWriter(const std::string& directoryname, const std::string& filename, FileMode mode);
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Hands the line to the worker (at once on iOS); nothing without a write callback.
  void WriteLog(const std::string& msg, LogLevel level, bool writeEditorLog);
  // Writes and flushes a line on the second file when it is open.
  void WriteLog1(const std::string& msg);
  // Writes what is queued, drops the write callback and closes both files.
  void Release();
  // Uploading logs is not offered by this build; kept so callers compile unchanged.
  void UploadTodayLog() {}

  // The writer's folder.
  const std::string& LogPath() const { return m_logPath; }
  const std::string& LogFilePath() const { return m_logFilePath; }
  // "success", the failure text of opening the file, or empty for a writer without a file.
  std::string error() const;

  // The persistent data folder the log folders live in: by default FileUtilNew::GetLocalPath();
  // tests may set another source.
  static std::string LocalPath();
  static void SetLocalPathSource(std::function<std::string()> source);

  // File name patterns of the library's logs.
  std::string m_logFileName = "log_{0}.txt";
  std::string m_runlogFileName = "runlog_{0}.txt";

 private:
  struct Item {
    std::string msg;
    LogLevel level;
    bool echo;
  };
  void writeNow(const std::string& msg, LogLevel level, bool writeEditorLog);
  void workerLoop();

  std::string m_logPath;
  std::string m_logFilePath;
  WriteFileMsg m_logWriter;  // guarded by queueLock_ (read by WriteLog, dropped by Release)
  std::ofstream m_fileStream;
  std::ofstream m_fileStream1;  // the second file; nothing in the game opens it
  std::string error_;

  std::mutex queueLock_;
  std::condition_variable queueCv_;
  std::deque<Item> queue_;
  std::thread worker_;
  bool stopping_ = false;

  static std::mutex m_locker;
};

}  // namespace klotski
