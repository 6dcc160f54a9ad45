#pragma once
// The library's static logger: levelled lines with a fixed format, optional caller and stack
// text, a file sink (LogWriter), an in-memory list for an on-screen log view, observers, and a
// background worker that posts error lines to the error-report address.
//
//   LoggerHelper::Error("zip open failed: " + name);          // " [ERROR]: zip open failed: ..."
//   LoggerHelper::Debug("net", "reply 200");                  // only while the filter is "" or "net"
//   LoggerHelper::CurrentLogLevels = LogLevel::ERROR;          // everything but Error is dropped
//
// A line is "yyyy-MM-dd HH:mm:ss,fff" (local time) followed by the level's text, e.g.
// "2026-12-23 10:31:07,250 [ERROR]: zip open failed: a.zip". It goes to the writer, then to
// OnLog and testDebugLog. The default writer has no file, so by default lines are formed and
// dropped; observers still see them.
//
// Every member may be used from any thread. Workers (posting, report data) stop on Dispose /
// Release and at exit after handing on every line queued before the stop.
#include <atomic>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif
#include <string>
#include <string_view>
#include <vector>

#include "game/util/log_level.hpp"
#include "game/util/log_writer.hpp"

namespace klotski {

// Where a logging call was made. Compilers whose library lacks LogCallerLocation (clang 14
// with this standard library) get the plain function name, without its class.
#if defined(__cpp_lib_source_location)
using LogCallerLocation = std::source_location;
#else
struct LogCallerLocation {
  static constexpr LogCallerLocation current(const char* function = __builtin_FUNCTION(),
                                             const char* file = __builtin_FILE(),
                                             unsigned line = __builtin_LINE()) noexcept {
    LogCallerLocation l;
    l.function_ = function;
    l.file_ = file;
    l.line_ = line;
    return l;
  }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }

 private:
  const char* function_ = "";
  const char* file_ = "";
  unsigned line_ = 0;
};
#endif

// The platform's log message kinds, as ProcessExceptionReport receives them.
enum class PlatformLogType { Error, Assert, Warning, Log, Exception };

class LoggerHelper {
 public:
  using LogCallback = std::function<void(const std::string& line, LogLevel level)>;
  using SdkReporter = std::function<void(const std::string& title, const std::string& message,
                                         const std::string& stack)>;

  // On-screen lists keep at most this many lines each.
  static constexpr std::size_t kLocalShowLogMax = 2000;
  // How long Dispose lets the posting worker deliver what is still queued before it gives up
  // (an unreachable address must not hold the app at exit for the post's 600 s time-out).
  static constexpr int kDisposeDrainMs = 10000;

  // A message is produced only when its level's bit is set (initially all six).
  static inline std::atomic<LogLevel> CurrentLogLevels{kAllLogLevels};
  // Whether lines are kept in the on-screen lists.
  static inline std::atomic<bool> ShowLogLocal{false};

  // --- producing messages; each does nothing while its gate is closed ---

  // " [DEBUG]: " [caller] message " Index = " n. Only while DebugFilterStr is empty.
  static void Debug(std::string_view message,
                    LogCallerLocation loc = LogCallerLocation::current()) {
    debugImpl(message, false, loc);
  }
  static void Debug(std::string_view message, std::same_as<bool> auto isShowStack,
                    const void* user = nullptr,
                    LogCallerLocation loc = LogCallerLocation::current()) {
    (void)user;  // the caller's context object; lines do not show it
    debugImpl(message, isShowStack, loc);
  }
  // " [DEBUG]: " [caller] message, while DebugFilterStr is empty or equals filter.
  static void Debug(std::string_view filter, std::string_view message, bool isShowStack = false,
                    LogCallerLocation loc = LogCallerLocation::current()) {
    debugFilteredImpl(filter, message, isShowStack, loc);
  }
  // " [DEBUG]: " "file.function(): " of frame idx (1 = the caller) " " message.
  static void DebugStackFrame(std::string_view message, int idx = 1,
                              LogCallerLocation loc = LogCallerLocation::current());
  static void Info(std::string_view message, bool isShowStack = false,
                   LogCallerLocation loc = LogCallerLocation::current());
  static void Warning(std::string_view message, bool isShowStack = false,
                      LogCallerLocation loc = LogCallerLocation::current());
  // " [ERROR]: " message "\n" [stack]; queued for posting.
  static void Error(std::string_view message, bool isShowStack = false);
  // " [CRITICAL]: " message "\n" [stack]; queued for posting.
  static void Critical(std::string_view message, bool isShowStack = false);
  // Critical's text at DEBUG level, not queued.
  static void Critical2(std::string_view message, bool isShowStack = false);
  // " [EXCEPT]: " [message "\n"] what() at CRITICAL level, not queued.
  static void Except(const std::exception& exception,
                     std::optional<std::string_view> message = std::nullopt);
  // " [SYS_<level>]: " message "\n" stackTrace at the mapped level, no console echo.
  static void ProcessExceptionReport(std::string_view message, std::string_view stackTrace,
                                     PlatformLogType type);

  // Forms the line (time stamp + message) and dispatches it.
  static void Log(std::string_view message, LogLevel level, bool writeEditorLog = true);

  // --- state ---
  static std::string DebugFilterStr();
  static void SetDebugFilterStr(std::string filter);
  static std::uint64_t index();
  static std::string ContextInfo();
  static void SetContextInfo(std::string text);
  static std::string userid();
  static void SetUserid(std::string id);
  static std::string ptid();
  static void SetPtid(std::string id);
  static std::string appver();
  static void SetAppver(std::string version);
  static std::string reportUrl();
  static void SetReportUrl(std::string url);
  // Device description sent with posted errors (read by StartPostError).
  static std::string deviceModel();
  static std::string operatingSystem();
  static std::string graphicsDeviceName();
  static int systemMemorySize();
  // The renderer's name, when the host knows it (otherwise "unknown").
  static void SetGraphicsDeviceName(std::string name);

  // Snapshots of the on-screen lists.
  static std::vector<std::string> localShowLog();
  static std::vector<std::string> localShowLog_normal();
  static std::vector<std::string> localShowLog_error();
  static void ClearLocalShowLog();

  static void SetOnLog(LogCallback callback);
  static void SetTestDebugLog(LogCallback callback);
  static void SetSdkReporter(SdkReporter reporter);
  static SdkReporter sdkReporter();

  // The writer lines go to; replacing it releases the old one.
  static std::shared_ptr<klotski::LogWriter> LogWriter();
  static void SetLogWriter(std::shared_ptr<klotski::LogWriter> writer);
  // Writer folder "," writer error.
  static std::string GetInfo();

  // Records the calling thread as the main thread.
  static void Start();
  static bool IsMainThread();

  // The report server's page that takes error forms.
  static constexpr std::string_view kReportPath = "/int_error_inside.php";

  // Reads "reportAddress", "userid", "ptid" and "appver" from a JSON file (a missing file, member
  // or empty text leaves the value as it is), then the environment KLOTSKI_LOG_REPORT_ADDRESS,
  // KLOTSKI_LOG_USERID, KLOTSKI_LOG_PTID, KLOTSKI_LOG_APPVER, which win over the file. The
  // address is the report server's scheme, host and port ("https://reports.example:8443"; plain
  // "http://" only to this machine, as the HTTP client allows); reportUrl becomes the address
  // followed by kReportPath.
  // StartPostError reads the default file and the environment first.
  static void LoadSettings(const std::string& configFile = "assets/config/logging.json");

  // Creates the error queue and starts the posting worker (once). With no report address the
  // worker takes lines and posts nothing.
  static void StartPostError();
  // Stops the posting worker after it has posted what was queued, and removes the queue.
  static void Dispose();
  static void StartPostReportData();
  static void reportData(std::string_view message);
  // Releases the writer and stops the report-data worker.
  static void Release();
  // Lines waiting to be posted (0 when there is no queue).
  static std::size_t PendingPostErrors();

  // A form POST; the reply body, or empty text on any failure. `encoding` names the body's
  // encoding; bodies here are always UTF-8.
  static std::string PostWebRequest(const std::string& url, const std::string& data,
                                    std::string_view encoding = "utf-8");

  // Deletes stale "*.txt" logs under /log/ and /runlog/ of the persistent data folder, then
  // stale cache and download files.
  static void DeleteLogs();

  // Log upload is not offered by this build; kept so callers compile unchanged.
  static void log1() {}
  static void UploadLogFile() {}

 private:
  static void debugImpl(std::string_view message, bool isShowStack, const LogCallerLocation& loc);
  static void debugFilteredImpl(std::string_view filter, std::string_view message, bool isShowStack,
                                const LogCallerLocation& loc);
  static void queuePostError(const std::string& line);
};

}  // namespace klotski
