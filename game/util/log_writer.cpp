/*
 * Writes log lines to a file on a worker thread that a writer starts with its first line. WriteLog
 * queues the line, workerLoop takes it off, and the callback set by the constructor leads to
 * writeNow, which echoes it if asked, then writes and flushes it. On Apple platforms WriteLog runs
 * that callback on the caller's thread instead. queueLock_ guards one writer's queue, callback and
 * stop flag, while the static m_locker covers the streams of all writers. After Release a writer
 * takes no more lines.
 */
#include "game/util/log_writer.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.hpp"
#include "game/util/file_util_new.hpp"
#include "game/util/logger_helper.hpp"

namespace klotski {

namespace {

std::mutex& localPathLock() {
  static std::mutex m;
  return m;
}
std::function<std::string()>& localPathSource() {
  static std::function<std::string()> source;
  return source;
}

// One persistent data folder for the whole game: the file utilities' (which --data-dir sets).
std::string defaultLocalPath() { return FileUtilNew::GetLocalPath(); }

void echo(const std::string& msg, LogLevel level) {
  switch (level) {
    case LogLevel::ERROR:
    case LogLevel::EXCEPT:
    case LogLevel::CRITICAL:
      engine::log::error(msg);
      break;
    case LogLevel::DEBUG:
    case LogLevel::INFO:
    case LogLevel::WARNING:  // the host log has no warning level of its own
      engine::log::debug(msg);
      break;
    default:
      break;
  }
}

// Open and OpenOrCreate keep the file's bytes but write from its beginning: the line "xy" over a
// file holding "abcdef" leaves "xy", a newline and "def". in | out also fails on a missing file,
// so the constructor creates an empty one first for OpenOrCreate.
std::ios::openmode openMode(LogWriter::FileMode mode) {
  switch (mode) {
    case LogWriter::FileMode::Create:
    case LogWriter::FileMode::CreateNew:
    case LogWriter::FileMode::Truncate:
      return std::ios::out | std::ios::trunc;
    case LogWriter::FileMode::Open:
    case LogWriter::FileMode::OpenOrCreate:
      return std::ios::in | std::ios::out;
    case LogWriter::FileMode::Append:
      break;
  }
  return std::ios::out | std::ios::app;
}

}  // namespace

std::mutex LogWriter::m_locker;

std::string LogWriter::LocalPath() {
  std::function<std::string()> source;
  {
    // Copied under the lock but called after it, so a source may itself call LocalPath or
    // SetLocalPathSource without deadlocking.
    std::lock_guard lock(localPathLock());
    source = localPathSource();
  }
  return source ? source() : defaultLocalPath();
}

void LogWriter::SetLocalPathSource(std::function<std::string()> source) {
  std::lock_guard lock(localPathLock());
  localPathSource() = std::move(source);
}

LogWriter::LogWriter() : m_logPath(LocalPath() + "/log/") {}

LogWriter::LogWriter(const std::string& directoryname, const std::string& filename, FileMode mode) {
  namespace fs = std::filesystem;
  m_logPath = LocalPath() + "/" + directoryname + "/";
  m_logFilePath = m_logPath + filename;
  // Set before the file is opened because the "start....." line below already goes through it. It
  // holds a bare this, so the worker must be joined before the writer is gone.
  m_logWriter = [this](const std::string& msg, LogLevel level, bool writeEditorLog) {
    writeNow(msg, level, writeEditorLog);
  };
  std::string failure;
  std::error_code ec;
  fs::create_directories(m_logPath, ec);
  if (ec) {
    failure = "cannot create log folder " + m_logPath + ": " + ec.message();
  } else {
    const bool exists = fs::exists(m_logFilePath, ec);
    if (mode == FileMode::CreateNew && exists) {
      failure = "log file already exists: " + m_logFilePath;
    } else if ((mode == FileMode::Open || mode == FileMode::Truncate) && !exists) {
      failure = "log file not found: " + m_logFilePath;
    } else {
      if (mode == FileMode::OpenOrCreate && !exists) std::ofstream(m_logFilePath).close();
      m_fileStream.open(m_logFilePath, openMode(mode));
      if (!m_fileStream.is_open()) failure = "cannot open log file " + m_logFilePath;
    }
  }
  if (failure.empty()) {
    WriteLog("start.....", LogLevel::DEBUG, false);
    error_ = "success";
  } else {
    // The callback stays set after a failed open, so later lines are still queued and may be
    // echoed, but writeNow stops short of the file.
    engine::log::error(failure);
    error_ = failure;
    LoggerHelper::SetContextInfo(failure);
  }
}

LogWriter::~LogWriter() { Release(); }

std::string LogWriter::error() const {
  std::lock_guard lock(m_locker);
  return error_;
}

void LogWriter::WriteLog(const std::string& msg, LogLevel level, bool writeEditorLog) {
#if defined(__APPLE__)
  // iOS writes at once.
  WriteFileMsg write;
  {
    std::lock_guard lock(queueLock_);
    write = m_logWriter;
  }
  if (write) write(msg, level, writeEditorLog);
#else
  std::lock_guard lock(queueLock_);
  if (!m_logWriter || stopping_) return;
  queue_.push_back({msg, level, writeEditorLog});
  // The first line starts the thread. It needs no notify, since workerLoop tests the queue before
  // it sleeps.
  if (!worker_.joinable()) {
    worker_ = std::thread([this] { workerLoop(); });
  } else {
    queueCv_.notify_one();
  }
#endif
}

void LogWriter::workerLoop() {
  std::unique_lock lock(queueLock_);
  for (;;) {
    queueCv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping and nothing left
    Item item = std::move(queue_.front());
    queue_.pop_front();
    WriteFileMsg write = m_logWriter;
    lock.unlock();
    if (write) write(item.msg, item.level, item.echo);
    lock.lock();
  }
}

void LogWriter::writeNow(const std::string& msg, LogLevel level, bool writeEditorLog) {
  std::lock_guard lock(m_locker);
  if (writeEditorLog && static_cast<std::uint32_t>(level) <= 32) echo(msg, level);
  if (!m_fileStream.is_open()) return;
  m_fileStream << msg << '\n';
  m_fileStream.flush();
  if (!m_fileStream) {
    // Without clear() the stream would stay in its failed state and refuse each later line; this
    // way only the current one is given up.
    m_fileStream.clear();
    engine::log::error("log write failed  " + msg + " " + LogLevelName(level) + "    " +
                       (writeEditorLog ? "True" : "False"));
  }
}

void LogWriter::WriteLog1(const std::string& msg) {
  std::lock_guard lock(m_locker);
  if (!m_fileStream1.is_open()) return;
  m_fileStream1 << msg << '\n';
  m_fileStream1.flush();
}

void LogWriter::Release() {
  std::thread worker;
  {
    std::lock_guard lock(queueLock_);
    stopping_ = true;
    // Moved out under the lock, so a second Release, such as the destructor's after an explicit
    // call, finds nothing to join.
    worker = std::move(worker_);
  }
  queueCv_.notify_all();
  // The worker leaves only once everything queued before the stop is written.
  if (worker.joinable()) worker.join();
  // The order is queueLock_, then m_locker. The worker calls writeNow with queueLock_ released, so
  // the two cannot deadlock.
  std::lock_guard queue(queueLock_);
  std::lock_guard lock(m_locker);
  m_logWriter = nullptr;
  if (m_fileStream.is_open()) m_fileStream.close();
  if (m_fileStream1.is_open()) m_fileStream1.close();
}

}  // namespace klotski
