/*
 * Forms log lines, hands them to a writer, callbacks and bounded in-memory lists, and posts some
 * of them over HTTP. The level methods test the enabled levels, build a tagged text and pass it to
 * dispatch, which adds the time, masks identity numbers and delivers the line. Error, Critical and
 * some platform reports then queue the finished line for a posting worker, which runs between
 * StartPostError and Dispose. The settings, callbacks and lists sit in one State object behind one
 * lock, while its two worker queues have locks of their own. Callbacks, file writes and requests
 * run with the State lock released.
 */
#include "game/util/logger_helper.hpp"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "game/util/http_client.hpp"
#include "game/util/personal_data.hpp"
#include "game/util/stale_files.hpp"

namespace klotski {

std::string LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::NONE: return "NONE";
    case LogLevel::DEBUG: return "DEBUG";
    case LogLevel::INFO: return "INFO";
    case LogLevel::WARNING: return "WARNING";
    case LogLevel::ERROR: return "ERROR";
    case LogLevel::EXCEPT: return "EXCEPT";
    case LogLevel::CRITICAL: return "CRITICAL";
  }
  // Reached by combinations: DEBUG | INFO is 1 | 2 and gives "3".
  return std::to_string(static_cast<std::uint32_t>(level));
}

namespace {

using Clock = std::chrono::steady_clock;

// A queue served by one worker thread; `exists` is the queue's life (lines are taken only while
// it exists), `stop` asks the worker to finish what is queued and leave.
struct WorkerQueue {
  // Guards the other members. The worker holds it while it takes a line, not while it handles one.
  std::mutex lock;
  std::condition_variable cv;
  std::deque<std::string> lines;
  bool exists = false;
  bool stop = false;
  std::thread worker;
  // The time limit given to the handler along with a line. max() means no limit; stopWorker
  // replaces it for the lines still waiting.
  Clock::time_point drainDeadline = Clock::time_point::max();
};

struct State {
  State() {
    // What the workers use at exit must outlive this state, so it is set up before this state
    // is complete (things set up later are torn down earlier): the host log's statics, and the
    // HTTP/TLS library, whose own exit clean-up would otherwise run before the last posts.
    engine::LogCapture warm(false);
    HttpClient::initLibrary();
    // This first writer has no file, but it is not null, so dispatch already serves the callbacks
    // and local lists before SetLogWriter is called.
    writer = std::make_shared<klotski::LogWriter>();
  }
  // At exit: no worker may outlive the logger, and every queued line is handed on first.
  ~State();

  std::mutex lock;  // guards everything below except the queues
  std::string debugFilter;
  std::string contextInfo;
  std::string userid;
  std::string ptid;
  std::string appver = "1.0.1";
  std::string reportUrl;
  std::string deviceModel;
  std::string operatingSystem;
  std::string graphicsDeviceName = "unknown";
  int systemMemorySize = 0;
  // An ERROR line goes to the first and third list, a WARNING line to none, and a line of another
  // level to the first two. dispatch fills them only while ShowLogLocal is set.
  std::deque<std::string> localShowLog, localShowLogNormal, localShowLogError;
  LoggerHelper::LogCallback onLog, testDebugLog;
  // Starts as a function that does nothing, so what sdkReporter() returns can be called before a
  // reporter is set.
  LoggerHelper::SdkReporter sdkReporter = [](const std::string&, const std::string&,
                                             const std::string&) {};
  std::shared_ptr<klotski::LogWriter> writer;
  std::thread::id mainThread;
  std::atomic<std::uint64_t> index{0};

  WorkerQueue postErrors;
  WorkerQueue reportData;
};

// Built on first use, which C++ makes safe across threads. Nothing that State's constructor runs
// may call back into state(), because re-entering the initialisation of a local static is
// undefined.
State& state() {
  static State s;
  return s;
}

void stopWorker(WorkerQueue& q, Clock::time_point drainDeadline);

bool gateOpen(LogLevel level) { return HasLevel(LoggerHelper::CurrentLogLevels.load(), level); }

// Local time with milliseconds after a comma, so 42 ms prints as ",042". Seconds and milliseconds
// come from the same reading and therefore belong together. localtime_r fills a local tm, as
// several threads may log at once.
std::string timeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d,%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

void pushBounded(std::deque<std::string>& list, const std::string& line) {
  list.push_back(line);
  while (list.size() > LoggerHelper::kLocalShowLogMax) list.pop_front();
}

// Forms and dispatches a line; the formed line, or nothing when there is no writer.
std::optional<std::string> dispatch(std::string_view message, LogLevel level, bool writeEditorLog) {
  State& s = state();
  std::shared_ptr<klotski::LogWriter> writer;
  LoggerHelper::LogCallback onLog, testLog;
  {
    // Copies the targets and releases the lock before calling them: a callback may use
    // LoggerHelper itself, and this mutex cannot be locked twice by one thread. The shared pointer
    // keeps the writer alive if SetLogWriter swaps it meanwhile.
    std::lock_guard lock(s.lock);
    writer = s.writer;
    onLog = s.onLog;
    testLog = s.testDebugLog;
  }
  if (!writer) return std::nullopt;
  std::string line = timeStamp();
  // Identity numbers are personal data: no file, observer or posted report holds one in full.
  line += maskIdNumbersIn(message);
  writer->WriteLog(line, level, writeEditorLog);
  if (onLog) onLog(line, level);
  if (testLog) testLog(line, level);
  if (LoggerHelper::ShowLogLocal.load()) {
    std::lock_guard lock(s.lock);
    // Only ERROR itself counts as an error here; EXCEPT and CRITICAL lines land in the normal
    // list. The wrapped copy is for the lists alone, and the caller gets the plain line back.
    if (level == LogLevel::ERROR) {
      const std::string wrapped = "[ff0000]" + line + "[-]";
      pushBounded(s.localShowLog, wrapped);
      pushBounded(s.localShowLogError, wrapped);
    } else if (level != LogLevel::WARNING) {
      pushBounded(s.localShowLog, line);
      pushBounded(s.localShowLogNormal, line);
    }
  }
  return line;
}

// "Type.method(): " from a compiler function signature such as
// "void klotski::Board::move(int) const" or "int main()".
std::string callerInfo(const char* signature) {
  // For "void klotski::Board::move(int) const" the steps leave "void klotski::Board::move", then
  // "klotski::Board::move", then type "Board" and method "move", giving "Board.move(): ". A free
  // function has no type, so "int main()" gives ".main(): ".
  const std::string_view sig(signature);
  int angle = 0;
  std::size_t open = std::string_view::npos;
  for (std::size_t i = 0; i < sig.size(); ++i) {
    const char c = sig[i];
    // Parentheses inside template arguments do not open the parameter list: in
    // "std::function<void(int)> A::f()" the first "(" is at depth 1 and is passed over, and the
    // one after f is found.
    if (c == '<') ++angle;
    else if (c == '>' && angle > 0) --angle;
    else if (c == '(' && angle == 0) {
      // "operator()" keeps its own parentheses in the name.
      if (i >= 8 && sig.substr(i - 8, 8) == "operator" && i + 1 < sig.size() && sig[i + 1] == ')') {
        ++i;
        continue;
      }
      open = i;
      break;
    }
  }
  std::string_view name = sig.substr(0, open);
  angle = 0;
  // Read from the right, so ">" opens a level and "<" closes it. The space in "void A<int,
  // long>::f" is skipped inside the brackets, and the cut falls after "void".
  for (std::size_t i = name.size(); i-- > 0;) {  // drop the return type
    const char c = name[i];
    if (c == '>') ++angle;
    else if (c == '<' && angle > 0) --angle;
    else if (c == ' ' && angle == 0) {
      name = name.substr(i + 1);
      break;
    }
  }
  std::string_view type, method = name;
  if (const auto sep = name.rfind("::"); sep != std::string_view::npos) {
    type = name.substr(0, sep);
    method = name.substr(sep + 2);
    if (const auto prev = type.rfind("::"); prev != std::string_view::npos) type = type.substr(prev + 2);
  }
  std::string out(type);
  out += '.';
  out += method;
  out += "(): ";
  return out;
}

std::string demangle(const char* mangled) {
  int status = 0;
  char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // A name that cannot be demangled is returned as it came. The demangler allocates its result
  // with malloc, hence the free below, which also accepts null.
  std::string text = (status == 0 && out) ? out : mangled;
  std::free(out);
  return text;
}

// One line per frame of the calling stack, from frame `skip` on (0 = this function's caller).
[[gnu::noinline]] std::string stackText(int skip) {
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  std::string text;
  // Frame 0 is stackText itself, hence the + 1. With skip 1, as Error passes it, the text starts
  // at frame 2, the caller of Error. Inlining either function would shift this count, so both are
  // marked noinline.
  for (int i = skip + 1; i < n; ++i) {
    // Zeroed so that the dli_fname test below also holds when dladdr finds nothing; such a frame
    // shows only its address.
    Dl_info info{};
    if (dladdr(frames[i], &info) && info.dli_sname) {
      text += demangle(info.dli_sname);
    } else {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%p", frames[i]);
      text += buf;
    }
    if (info.dli_fname) {
      text += " (";
      text += std::filesystem::path(info.dli_fname).filename().string();
      text += ')';
    }
    text += '\n';
  }
  return text;
}

// "module.function(): " of frame `idx` counted from this function's caller's caller (so that,
// called from DebugStackFrame, idx 1 is DebugStackFrame's caller); empty when there is no frame.
[[gnu::noinline]] std::string frameInfo(int idx) {
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  // Frame 0 is frameInfo and frame 1 is DebugStackFrame, so idx 2 reads frame 3, the caller of
  // DebugStackFrame's caller.
  const int at = idx + 1;
  if (idx < 0 || at >= n) return {};
  Dl_info info{};
  if (!dladdr(frames[at], &info)) return {};
  std::string file = info.dli_fname ? std::filesystem::path(info.dli_fname).filename().string() : "";
  std::string method = info.dli_sname ? demangle(info.dli_sname) : "";
  // The parameters go first, because they may contain "::" too: "A::f(B::C)" becomes "A::f" and
  // then "f". The other order would leave "C)".
  if (const auto p = method.find('('); p != std::string::npos) method.resize(p);
  if (const auto p = method.rfind("::"); p != std::string::npos) method = method.substr(p + 2);
  return file + "." + method + "(): ";
}

std::string readFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Runs a queue's worker: takes the oldest line under the lock, hands it to `use` outside it,
// sleeps 50 ms when there is none, and leaves once asked to stop and nothing is left.
void runWorker(WorkerQueue& q, const std::function<void(const std::string&, Clock::time_point)>& use) {
  std::unique_lock lock(q.lock);
  for (;;) {
    if (!q.lines.empty()) {
      std::string line = std::move(q.lines.front());  // the worker's own copy
      q.lines.pop_front();
      // Read together with the line, so lines taken after stopWorker has set a limit carry it,
      // while one already in hand keeps the limit it was taken with.
      const auto deadline = q.drainDeadline;
      lock.unlock();
      use(line, deadline);
      lock.lock();
      continue;
    }
    // Tested only once the queue is empty, which is what makes a stop finish the waiting lines
    // first.
    if (q.stop) return;
    // The code that queues lines does not notify, so this timeout is how an idle worker finds a
    // new one. Only stopWorker wakes it early.
    q.cv.wait_for(lock, std::chrono::milliseconds(50));
  }
}

void startWorker(WorkerQueue& q, std::function<void(const std::string&, Clock::time_point)> use) {
  std::lock_guard lock(q.lock);
  // A second start while the worker runs changes nothing. After stopWorker the flags below are
  // reset, so the same queue can be started again. The thread refers to q, which must outlive it.
  if (q.exists) return;
  q.exists = true;
  q.stop = false;
  q.drainDeadline = Clock::time_point::max();
  q.worker = std::thread([&q, use = std::move(use)] { runWorker(q, use); });
}

void stopWorker(WorkerQueue& q, Clock::time_point drainDeadline) {
  std::thread worker;
  {
    std::lock_guard lock(q.lock);
    q.exists = false;  // no new lines from here on
    q.stop = true;
    q.drainDeadline = drainDeadline;
    // Taken out under the lock so that only one caller ends up with the thread to join.
    worker = std::move(q.worker);
  }
  q.cv.notify_all();
  // A thread cannot join itself; the attempt would throw. A handler that stops its own queue
  // therefore detaches the thread instead.
  if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
  else if (worker.joinable()) worker.detach();
  std::lock_guard lock(q.lock);
  // After a join the worker has already taken what was queued before the stop. When the worker
  // stops itself, this drops the lines still waiting.
  q.lines.clear();
}

// The workers stop while the members they use still exist, since members are destroyed after this
// body; destroying a running std::thread would end the program. The writer is released explicitly
// because another holder of the shared pointer could keep it, and its open file, alive.
State::~State() {
  stopWorker(postErrors, Clock::now() + std::chrono::milliseconds(LoggerHelper::kDisposeDrainMs));
  stopWorker(reportData, Clock::time_point::max());
  if (writer) writer->Release();
}

// Blocks until the request ends. The timeout is 600000 ms, or ten minutes, and the deadline is
// passed on beside it. A failure gives an empty string, which looks the same to the caller as an
// empty reply.
std::string postForm(const std::string& url, const std::string& data, Clock::time_point deadline) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.body = data;
  request.timeoutMs = 600000;
  request.deadline = deadline;
  const HttpResult result = HttpClient::perform(request);
  // An error status is a failure, not a reply.
  if (!result.ok() || result.response->statusCode < 200 || result.response->statusCode >= 400) return {};
  return result.response->body;
}

std::string escape(const std::string& text) { return HttpClient::escape(text); }

// Runs on the posting worker. Address, ids and context are read when the line is posted, not when
// it was logged, so values set in between apply. The context text is masked here because dispatch
// masks only the line itself.
void postErrorLine(const std::string& line, Clock::time_point deadline) {
  State& s = state();
  std::string url, body;
  {
    std::lock_guard lock(s.lock);
    url = s.reportUrl;
    if (url.empty()) return;  // no report address: nothing is posted
    body = "ptid=" + s.ptid + "&msg=" + escape(maskIdNumbersIn(s.contextInfo + "\n")) + escape(line) +
           "&tp=0&appVer=" + s.appver + "&device=" + s.deviceModel + ";o:" + s.operatingSystem +
           ";g:" + s.graphicsDeviceName + std::string(";m:") + std::to_string(s.systemMemorySize) +
           "&userid=" + s.userid;
  }
  // Once the limit has passed, the remaining lines are taken and dropped without a request, which
  // lets the drain finish quickly.
  if (Clock::now() > deadline) return;
  postForm(url, body, deadline);  // the reply is not used
}

}  // namespace

// --- producing messages ---

void LoggerHelper::debugImpl(std::string_view message, bool isShowStack,
                             const LogCallerLocation& loc) {
  // Unfiltered debug messages are silent while a debug filter is set; debugFilteredImpl serves the
  // matching ones.
  if (!gateOpen(LogLevel::DEBUG) || !DebugFilterStr().empty()) return;
  std::string text = " [DEBUG]: ";
  if (isShowStack) text += callerInfo(loc.function_name());
  text += message;
  text += " Index = ";
  // Counted after the tests above, so suppressed messages use no number. The first message gets
  // Index = 1.
  text += std::to_string(++state().index);
  Log(text, LogLevel::DEBUG);
}

void LoggerHelper::debugFilteredImpl(std::string_view filter, std::string_view message,
                                     bool isShowStack, const LogCallerLocation& loc) {
  if (!gateOpen(LogLevel::DEBUG)) return;
  const std::string current = DebugFilterStr();
  // With no filter set, messages of any filter pass; otherwise the text must match exactly.
  if (!current.empty() && current != filter) return;
  std::string text = " [DEBUG]: ";
  if (isShowStack) text += callerInfo(loc.function_name());
  text += message;
  Log(text, LogLevel::DEBUG);
}

void LoggerHelper::DebugStackFrame(std::string_view message, int idx, LogCallerLocation loc) {
  if (!gateOpen(LogLevel::DEBUG) || !DebugFilterStr().empty()) return;
  std::string frame;
  if (idx == 1) {
    // The caller's own frame: its source file is known exactly.
    const std::string info = callerInfo(loc.function_name());
    // callerInfo puts a "." in every result, so find succeeds. For klotski::Board::move in
    // board.cpp, "Board.move(): " is cut to ".move(): " and the frame reads "board.cpp.move(): ".
    frame = std::filesystem::path(loc.file_name()).filename().string() + info.substr(info.find('.'));
  } else {
    frame = frameInfo(idx);
  }
  Log(" [DEBUG]: " + frame + " " + std::string(message), LogLevel::DEBUG);
}

void LoggerHelper::Info(std::string_view message, bool isShowStack, LogCallerLocation loc) {
  if (!gateOpen(LogLevel::INFO)) return;
  std::string text = " [INFO]: ";
  if (isShowStack) text += callerInfo(loc.function_name());
  text += message;
  Log(text, LogLevel::INFO);
}

// Warnings reach the writer and the callbacks, but dispatch keeps them out of the local lists and
// they are not queued for posting.
void LoggerHelper::Warning(std::string_view message, bool isShowStack, LogCallerLocation loc) {
  if (!gateOpen(LogLevel::WARNING)) return;
  std::string text = " [WARNING]: ";
  if (isShowStack) text += callerInfo(loc.function_name());
  text += message;
  Log(text, LogLevel::WARNING);
}

[[gnu::noinline]] void LoggerHelper::Error(std::string_view message, bool isShowStack) {
  if (!gateOpen(LogLevel::ERROR)) return;
  std::string text = " [ERROR]: ";
  text += message;
  text += '\n';
  if (isShowStack) text += stackText(1);
  // Calls dispatch rather than Log because Log discards the finished line. The posted text is thus
  // the stamped and masked line that was logged.
  if (auto line = dispatch(text, LogLevel::ERROR, true)) queuePostError(*line);
}

[[gnu::noinline]] void LoggerHelper::Critical(std::string_view message, bool isShowStack) {
  if (!gateOpen(LogLevel::CRITICAL)) return;
  std::string text = " [CRITICAL]: ";
  text += message;
  text += '\n';
  if (isShowStack) text += stackText(1);
  if (auto line = dispatch(text, LogLevel::CRITICAL, true)) queuePostError(*line);
}

[[gnu::noinline]] void LoggerHelper::Critical2(std::string_view message, bool isShowStack) {
  if (!gateOpen(LogLevel::CRITICAL)) return;
  std::string text = " [CRITICAL]: ";
  text += message;
  text += '\n';
  if (isShowStack) text += stackText(1);
  // The CRITICAL level decides whether the message is logged, but the writer and callbacks receive
  // it as DEBUG, and nothing is queued for posting.
  Log(text, LogLevel::DEBUG);
}

void LoggerHelper::Except(const std::exception& exception, std::optional<std::string_view> message) {
  if (!gateOpen(LogLevel::EXCEPT)) return;
  std::string text = " [EXCEPT]: ";
  if (message) {
    text += *message;
    text += '\n';
  }
  text += exception.what();
  // Tested against EXCEPT but passed on as CRITICAL. As it goes through Log, it is not queued for
  // posting.
  Log(text, LogLevel::CRITICAL);
}

// Takes messages reported by the platform. Type Log is ignored, and an Exception becomes EXCEPT
// with the tag "[SYS_EXCEPT]". These lines are not echoed to the host log, and only the ERROR and
// EXCEPT ones are queued for posting.
void LoggerHelper::ProcessExceptionReport(std::string_view message, std::string_view stackTrace,
                                          PlatformLogType type) {
  LogLevel level = LogLevel::DEBUG;
  switch (type) {
    case PlatformLogType::Error: level = LogLevel::ERROR; break;
    case PlatformLogType::Warning: level = LogLevel::WARNING; break;
    case PlatformLogType::Log: return;
    case PlatformLogType::Exception: level = LogLevel::EXCEPT; break;
    case PlatformLogType::Assert: level = LogLevel::DEBUG; break;
  }
  if (!gateOpen(level)) return;
  std::string text = " [SYS_" + LogLevelName(level) + "]: ";
  text += message;
  text += '\n';
  text += stackTrace;
  auto line = dispatch(text, level, false);
  if (line && (level == LogLevel::ERROR || level == LogLevel::EXCEPT)) queuePostError(*line);
}

void LoggerHelper::Log(std::string_view message, LogLevel level, bool writeEditorLog) {
  dispatch(message, level, writeEditorLog);
}

void LoggerHelper::queuePostError(const std::string& line) {
  WorkerQueue& q = state().postErrors;
  std::lock_guard lock(q.lock);
  // Errors logged before StartPostError or after Dispose are not kept for a later post.
  if (q.exists) q.lines.push_back(line);
}

// --- state ---

#define KLOTSKI_LOGGER_TEXT_FIELD(getter, setter, member)  \
  std::string LoggerHelper::getter() {                     \
    State& s = state();                                    \
    std::lock_guard lock(s.lock);                          \
    return s.member;                                       \
  }                                                        \
  void LoggerHelper::setter(std::string value) {           \
    State& s = state();                                    \
    std::lock_guard lock(s.lock);                          \
    s.member = std::move(value);                           \
  }
// The getters return copies, so no caller holds a reference to guarded text. Each accessor takes
// the State lock itself and must not be called by code that already holds it.
KLOTSKI_LOGGER_TEXT_FIELD(DebugFilterStr, SetDebugFilterStr, debugFilter)
KLOTSKI_LOGGER_TEXT_FIELD(ContextInfo, SetContextInfo, contextInfo)
KLOTSKI_LOGGER_TEXT_FIELD(userid, SetUserid, userid)
KLOTSKI_LOGGER_TEXT_FIELD(ptid, SetPtid, ptid)
KLOTSKI_LOGGER_TEXT_FIELD(appver, SetAppver, appver)
KLOTSKI_LOGGER_TEXT_FIELD(reportUrl, SetReportUrl, reportUrl)
KLOTSKI_LOGGER_TEXT_FIELD(graphicsDeviceName, SetGraphicsDeviceName, graphicsDeviceName)
#undef KLOTSKI_LOGGER_TEXT_FIELD

std::uint64_t LoggerHelper::index() { return state().index.load(); }

// This and the next two values are filled in by StartPostError; until then the texts are empty and
// the memory size is 0.
std::string LoggerHelper::deviceModel() {
  std::lock_guard lock(state().lock);
  return state().deviceModel;
}
std::string LoggerHelper::operatingSystem() {
  std::lock_guard lock(state().lock);
  return state().operatingSystem;
}
int LoggerHelper::systemMemorySize() {
  std::lock_guard lock(state().lock);
  return state().systemMemorySize;
}

// A snapshot, oldest line first; later logging does not change it.
std::vector<std::string> LoggerHelper::localShowLog() {
  std::lock_guard lock(state().lock);
  return {state().localShowLog.begin(), state().localShowLog.end()};
}
std::vector<std::string> LoggerHelper::localShowLog_normal() {
  std::lock_guard lock(state().lock);
  return {state().localShowLogNormal.begin(), state().localShowLogNormal.end()};
}
std::vector<std::string> LoggerHelper::localShowLog_error() {
  std::lock_guard lock(state().lock);
  return {state().localShowLogError.begin(), state().localShowLogError.end()};
}
void LoggerHelper::ClearLocalShowLog() {
  std::lock_guard lock(state().lock);
  state().localShowLog.clear();
  state().localShowLogNormal.clear();
  state().localShowLogError.clear();
}

// Callbacks run on whichever thread logs. A dispatch that copied the old callback just before the
// change may still call it once afterwards.
void LoggerHelper::SetOnLog(LogCallback callback) {
  std::lock_guard lock(state().lock);
  state().onLog = std::move(callback);
}
void LoggerHelper::SetTestDebugLog(LogCallback callback) {
  std::lock_guard lock(state().lock);
  state().testDebugLog = std::move(callback);
}
void LoggerHelper::SetSdkReporter(SdkReporter reporter) {
  std::lock_guard lock(state().lock);
  state().sdkReporter = std::move(reporter);
}
LoggerHelper::SdkReporter LoggerHelper::sdkReporter() {
  std::lock_guard lock(state().lock);
  return state().sdkReporter;
}

std::shared_ptr<klotski::LogWriter> LoggerHelper::LogWriter() {
  std::lock_guard lock(state().lock);
  return state().writer;
}

void LoggerHelper::SetLogWriter(std::shared_ptr<klotski::LogWriter> writer) {
  std::shared_ptr<klotski::LogWriter> old;
  {
    std::lock_guard lock(state().lock);
    // Setting the same writer again must stop here, or the code below would release the writer
    // still in use.
    if (state().writer == writer) return;
    old = std::exchange(state().writer, std::move(writer));
  }
  // Done outside the lock, because Release waits for the old writer's queued lines and would hold
  // up other logging. A null new writer is accepted; dispatch then delivers nothing at all.
  if (old) old->Release();
}

// With a data folder "/data" and the initial writer, which has no error text, this gives
// "/data/log/,".
std::string LoggerHelper::GetInfo() {
  const auto writer = LogWriter();
  if (!writer) return ",";
  return writer->LogPath() + "," + writer->error();
}

// Must be called on the thread that is to count as the main one. Before that, IsMainThread is
// false everywhere, since a default thread id equals that of no running thread.
void LoggerHelper::Start() {
  std::lock_guard lock(state().lock);
  state().mainThread = std::this_thread::get_id();
}

bool LoggerHelper::IsMainThread() {
  std::lock_guard lock(state().lock);
  return state().mainThread == std::this_thread::get_id();
}

// A missing file leaves config null, where find simply reports no match, so the environment
// variables still apply. Text that is not a JSON object is logged and treated as empty.
void LoggerHelper::LoadSettings(const std::string& configFile) {
  nlohmann::json config;
  if (std::ifstream in(configFile); in) {
    config = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (config.is_discarded() || !config.is_object()) {
      engine::log::error("logging settings are not a JSON object: " + configFile);
      config = nlohmann::json::object();
    }
  }
  // Empty texts mean "not set" and leave the value as it is.
  const auto pick = [&](const char* member, const char* env, void (*set)(std::string)) {
    if (auto it = config.find(member); it != config.end() && it->is_string() && !it->get<std::string>().empty()) {
      set(it->get<std::string>());
    }
    // Comes after the file's value, so the environment wins when both are set.
    if (const char* value = std::getenv(env); value && *value) set(value);
  };
  // The + turns the lambda into the plain function pointer pick expects. Trailing slashes are
  // removed first, so an address ending in "//" loses both before the report path is added.
  pick("reportAddress", "KLOTSKI_LOG_REPORT_ADDRESS", +[](std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    SetReportUrl(address + std::string(kReportPath));
  });
  pick("userid", "KLOTSKI_LOG_USERID", &LoggerHelper::SetUserid);
  pick("ptid", "KLOTSKI_LOG_PTID", &LoggerHelper::SetPtid);
  pick("appver", "KLOTSKI_LOG_APPVER", &LoggerHelper::SetAppver);
}

// --- workers ---

void LoggerHelper::StartPostError() {
  State& s = state();
  // Loaded before the worker starts, so its first post already has the address and ids.
  LoadSettings();
  {
    utsname u{};
    std::string model, os;
    if (uname(&u) == 0) os = std::string(u.sysname) + " " + u.release;
    // Exists on Linux machines that publish their product name; elsewhere the read gives an empty
    // text and the machine type from uname is used.
    model = readFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (model.empty()) model = uname(&u) == 0 ? u.machine : "unknown";
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    std::lock_guard lock(s.lock);
    s.deviceModel = model;
    s.operatingSystem = os;
    // Bytes shifted right by 20 are mebibytes: 4194304 pages of 4096 bytes give 16384. The
    // widening to long long comes before the multiplication, which could overflow a 32-bit long. A
    // failed sysconf returns -1 and leads to 0.
    s.systemMemorySize =
        pages > 0 && pageSize > 0 ? static_cast<int>((static_cast<long long>(pages) * pageSize) >> 20) : 0;
  }
  startWorker(s.postErrors, postErrorLine);
}

// Stops only the posting worker, giving waiting lines kDisposeDrainMs from now to be sent.
// StartPostError can start it again.
void LoggerHelper::Dispose() {
  stopWorker(state().postErrors, Clock::now() + std::chrono::milliseconds(kDisposeDrainMs));
}

void LoggerHelper::StartPostReportData() {
  // Report data has no destination: the worker takes the entries and lets them go.
  startWorker(state().reportData, [](const std::string&, Clock::time_point) {});
}

void LoggerHelper::reportData(std::string_view message) {
  WorkerQueue& q = state().reportData;
  std::lock_guard lock(q.lock);
  // Entries are accepted only between StartPostReportData and Release; others are dropped.
  if (q.exists) q.lines.emplace_back(message);
}

// The released writer stays installed: later lines still reach the callbacks and local lists, but
// the writer ignores them. The posting worker keeps running until Dispose.
void LoggerHelper::Release() {
  if (auto writer = LogWriter()) writer->Release();
  stopWorker(state().reportData, Clock::time_point::max());
}

// Counts waiting lines only. The worker removes a line before posting it, so 0 can still mean that
// a request is under way.
std::size_t LoggerHelper::PendingPostErrors() {
  WorkerQueue& q = state().postErrors;
  std::lock_guard lock(q.lock);
  return q.exists ? q.lines.size() : 0;
}

// Runs on the caller's thread with no deadline beyond the request timeout. The data is sent as
// given, so it must already be form-encoded.
std::string LoggerHelper::PostWebRequest(const std::string& url, const std::string& data,
                                         std::string_view /*encoding*/) {
  return postForm(url, data, Clock::time_point::max());
}

void LoggerHelper::DeleteLogs() {
  const std::filesystem::path base = klotski::LogWriter::LocalPath();
  auto sweep = [&base](const std::filesystem::path& folder, double maxDays, const char* extension, const char* label) {
    StaleFileSweep s;
    s.folder = base / folder;
    s.maxDays = maxDays;
    s.extension = extension;
    s.logLabel = label;
    // Problems are logged as errors with a stack, and so are also posted while the posting worker
    // runs.
    s.onProblem = [](const std::string& text) { LoggerHelper::Error(text, true); };
    deleteStaleFiles(s);
  };
  sweep("log", 1.0, ".txt", "");
  sweep("runlog", 1.0, ".txt", "");
#if !defined(__APPLE__)
  // The cache folder lies beside the data folder, not in it: a base of "/data/files" leads to
  // "/data/cache". The limit of 0.5 days below is twelve hours.
  sweep("../cache", 1.0, "", "DeleteCache:");
  sweep("Download", 0.5, "", "DeleteDownload:");
#endif
}

}  // namespace klotski
