// The library logger: gates and filter, line texts, on-screen lists, the file writer under
// several threads, the error poster against a loopback HTTP server, and log clean-up.
#include "game/util/logger_helper.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/core/log.hpp"
#include "tests/game/util/util_temp_dir.hpp"

namespace klotski {
namespace {

// Joins the parts' texts (stream-built: gcc 12 at -O3 warns falsely on chains of string +).
template <class... Parts>
std::string cat(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

// One call of the observer. The level is the one passed along with the line, which can differ from
// the tag in the text.
struct Seen {
  std::string line;
  LogLevel level;
};

class LoggerHelperTest : public ::testing::Test {
 protected:
  // The logger's state is static and shared by all tests, so the settings a test may have changed
  // are put back here.
  void SetUp() override {
    LoggerHelper::CurrentLogLevels = kAllLogLevels;
    LoggerHelper::SetDebugFilterStr("");
    LoggerHelper::ShowLogLocal = false;
    LoggerHelper::ClearLocalShowLog();
    LoggerHelper::SetContextInfo("");
    LoggerHelper::SetReportUrl("");
    // The observer runs on whichever thread logs, hence the lock around the list.
    LoggerHelper::SetOnLog([this](const std::string& line, LogLevel level) {
      std::lock_guard lock(mutex_);
      seen_.push_back({line, level});
    });
  }
  void TearDown() override {
    // The observer goes first because it holds a pointer to this fixture. Dispose then ends the
    // poster, and a writer made without arguments replaces one whose file lay in the test's
    // temporary folder.
    LoggerHelper::SetOnLog(nullptr);
    LoggerHelper::Dispose();
    LogWriter::SetLocalPathSource(nullptr);  // its test's folder is gone already
    LoggerHelper::SetLogWriter(std::make_shared<LogWriter>());
  }
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // The line texts after the time stamp.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    // The stamp takes 23 characters: 10 for the date, a space, 8 for the time, a comma and 3 for
    // the milliseconds. What remains starts with the space before the level tag.
    for (const auto& s : seen()) out.push_back(s.line.substr(23));
    return out;
  }

  std::mutex mutex_;
  std::vector<Seen> seen_;
};

TEST_F(LoggerHelperTest, LineIsLocalTimeStampFollowedByTheLevelText) {
  LoggerHelper::Error("disk full");
  ASSERT_EQ(seen().size(), 1u);
  // "yyyy-MM-dd HH:mm:ss,fff" then the text.
  const std::string line = seen()[0].line;
  // A 'd' stands for any digit; the other characters must match literally.
  const std::string shape = "dddd-dd-dd dd:dd:dd,ddd";
  ASSERT_GT(line.size(), shape.size());
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'd') EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[i]))) << line;
    else EXPECT_EQ(line[i], shape[i]) << line;
  }
  // Error lines carry a newline of their own at the end, which the debug, info and warning lines
  // do not.
  EXPECT_EQ(line.substr(shape.size()), " [ERROR]: disk full\n");
  EXPECT_EQ(seen()[0].level, LogLevel::ERROR);
}

TEST_F(LoggerHelperTest, DebugFilterAdmitsOnlyTheFilteredCallsWithItsText) {
  // With a filter set, the one-argument Debug is dropped altogether, as it has no key that could
  // match.
  LoggerHelper::SetDebugFilterStr("net");
  LoggerHelper::Debug("net", "reply");
  LoggerHelper::Debug("ui", "click");
  LoggerHelper::Debug("plain");
  EXPECT_EQ(texts(), (std::vector<std::string>{" [DEBUG]: reply"}));

  LoggerHelper::SetDebugFilterStr("");
  const auto before = LoggerHelper::index();
  LoggerHelper::Debug("ui", "click");
  LoggerHelper::Debug("plain");
  const auto all = texts();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1], " [DEBUG]: click");
  // Only the one-argument call advances the index: if it stood at 7, "click" leaves it at 7 and
  // "plain" prints 8.
  EXPECT_EQ(all[2], std::string(" [DEBUG]: plain Index = ") + std::to_string(before + 1));
  EXPECT_EQ(LoggerHelper::index(), before + 1) << "only unfiltered lines are numbered";
}

TEST_F(LoggerHelperTest, EachLevelBitGatesItsOperations) {
  struct Case {
    LogLevel levels;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {LogLevel::ERROR, {" [ERROR]: e\n"}},
      {LogLevel::DEBUG, {" [DEBUG]: d Index = ", " [DEBUG]: f"}},
      {LogLevel::INFO, {" [INFO]: i"}},
      {LogLevel::WARNING, {" [WARNING]: w"}},
      {LogLevel::EXCEPT, {" [EXCEPT]: x"}},
      {LogLevel::CRITICAL, {" [CRITICAL]: c\n", " [CRITICAL]: c2\n"}},
      {LogLevel::NONE, {}},
  };
  // Each round switches on a single level and then makes all the calls, so a line let through by
  // the wrong bit shows up as an extra entry.
  for (const auto& c : cases) {
    {
      std::lock_guard lock(mutex_);
      seen_.clear();
    }
    LoggerHelper::CurrentLogLevels = c.levels;
    LoggerHelper::Debug("d");
    LoggerHelper::Debug("f", "f");
    LoggerHelper::Info("i");
    LoggerHelper::Warning("w");
    LoggerHelper::Error("e");
    LoggerHelper::Except(std::runtime_error("x"));
    LoggerHelper::Critical("c");
    LoggerHelper::Critical2("c2");
    auto got = texts();
    // The debug index differs per run; compare its line up to the number.
    for (auto& t : got)
      if (t.starts_with(" [DEBUG]: d Index = ")) t = " [DEBUG]: d Index = ";
    EXPECT_EQ(got, c.expected) << "levels " << static_cast<int>(c.levels);
  }
}

TEST_F(LoggerHelperTest, LevelsPassedOnAndExceptText) {
  LoggerHelper::Except(std::runtime_error("bad cast"));
  LoggerHelper::Except(std::runtime_error("bad cast"), "while loading");
  LoggerHelper::Critical("c");
  LoggerHelper::Critical2("c2");
  const auto s = seen();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].line.substr(23), " [EXCEPT]: bad cast");
  // Tag and level differ here: the text says EXCEPT while observers are told CRITICAL.
  EXPECT_EQ(s[0].level, LogLevel::CRITICAL);
  // The caller's text comes first and the exception's message follows on a line of its own.
  EXPECT_EQ(s[1].line.substr(23), " [EXCEPT]: while loading\nbad cast");
  EXPECT_EQ(s[2].level, LogLevel::CRITICAL);
  EXPECT_EQ(s[3].level, LogLevel::DEBUG) << "Critical2 is passed on at debug level";
}

// A named type with a static method, so that the caller text has a known type and method to show;
// the namespaces are left out of it.
struct Board {
  static void report() { LoggerHelper::Info("moved", true); }
};

TEST_F(LoggerHelperTest, CallerInfoNamesTheCallingTypeAndMethod) {
  Board::report();
  LoggerHelper::Warning("w", true);
  LoggerHelper::Info("no caller");
  const auto t = texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], " [INFO]: Board.report(): moved");
  // googletest builds this class name from the fixture and the test name, so renaming either one
  // changes the expected text.
  EXPECT_EQ(t[1], " [WARNING]: LoggerHelperTest_CallerInfoNamesTheCallingTypeAndMethod_Test.TestBody(): w");
  EXPECT_EQ(t[2], " [INFO]: no caller");

  // This variant names the source file instead of the type, so the expected text depends on this
  // file's name. It also puts two spaces before the message.
  LoggerHelper::DebugStackFrame("here");
  EXPECT_EQ(texts().back(),
            " [DEBUG]: logger_helper_test.cpp.TestBody():  here");
}

TEST_F(LoggerHelperTest, ErrorWithStackAddsOneLinePerFrame) {
  LoggerHelper::Error("boom", true);
  const std::string text = texts().at(0);
  ASSERT_TRUE(text.starts_with(" [ERROR]: boom\n"));
  const std::string stack = text.substr(std::string(" [ERROR]: boom\n").size());
  // The depth of the stack depends on how the test is built and run, so only a lower bound is
  // checked.
  EXPECT_GE(std::count(stack.begin(), stack.end(), '\n'), 3) << stack;
  EXPECT_EQ(stack.find("stackText"), std::string::npos) << "the logger's own frames are left out";
}

TEST_F(LoggerHelperTest, PlatformReportsMapToLevels) {
  struct Case {
    PlatformLogType type;
    std::string text;
    LogLevel level;
  };
  // Message and stack are joined by a newline. An assert is reported at debug level, not as an
  // error.
  const std::vector<Case> cases = {
      {PlatformLogType::Error, " [SYS_ERROR]: m\nst", LogLevel::ERROR},
      {PlatformLogType::Warning, " [SYS_WARNING]: m\nst", LogLevel::WARNING},
      {PlatformLogType::Exception, " [SYS_EXCEPT]: m\nst", LogLevel::EXCEPT},
      {PlatformLogType::Assert, " [SYS_DEBUG]: m\nst", LogLevel::DEBUG},
  };
  for (const auto& c : cases) {
    {
      std::lock_guard lock(mutex_);
      seen_.clear();
    }
    LoggerHelper::ProcessExceptionReport("m", "st", c.type);
    const auto s = seen();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].line.substr(23), c.text);
    EXPECT_EQ(s[0].level, c.level);
  }
  {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }
  // A plain Log report gives no line even with all levels on. The warning after it is dropped for
  // another reason: only the error level is enabled by then.
  LoggerHelper::ProcessExceptionReport("m", "st", PlatformLogType::Log);
  LoggerHelper::CurrentLogLevels = LogLevel::ERROR;
  LoggerHelper::ProcessExceptionReport("m", "st", PlatformLogType::Warning);
  EXPECT_TRUE(seen().empty());
}

TEST_F(LoggerHelperTest, OnScreenListsKeepTheLatest2000Lines) {
  LoggerHelper::ShowLogLocal = true;
  LoggerHelper::Warning("not kept");
  LoggerHelper::Error("red");
  // The error and these lines make 2001 entries, one more than the list holds, so the oldest, the
  // error, falls out of the combined list. The error list is limited separately and still has it.
  for (int i = 1; i <= 2000; ++i) LoggerHelper::Info(cat("n", i));
  const auto all = LoggerHelper::localShowLog();
  ASSERT_EQ(all.size(), 2000u);
  EXPECT_TRUE(all.front().ends_with(" [INFO]: n1")) << "the 2001st line pushed the error out";
  EXPECT_TRUE(all.back().ends_with(" [INFO]: n2000"));
  const auto errors = LoggerHelper::localShowLog_error();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("[ff0000]"));
  // The markup wraps the whole line, so the error's own newline ends up in front of the closing
  // mark.
  EXPECT_TRUE(errors[0].ends_with(" [ERROR]: red\n[-]"));
  EXPECT_EQ(LoggerHelper::localShowLog_normal().size(), 2000u);
  for (const auto& l : all) EXPECT_EQ(l.find("not kept"), std::string::npos);

  // Switching the lists off stops new entries but keeps the old ones.
  LoggerHelper::ShowLogLocal = false;
  LoggerHelper::Info("off");
  EXPECT_TRUE(LoggerHelper::localShowLog().back().ends_with("n2000"));
}

TEST_F(LoggerHelperTest, WriterFileGetsEveryLineFromSeveralThreads) {
  test::TempDir dir;
  // The folder source has to be set before the writer is made, because the constructor already
  // opens the file; error() tells the outcome right afterwards.
  LogWriter::SetLocalPathSource([&] { return dir.str(); });
  auto writer = std::make_shared<LogWriter>("log", "log_1.txt", LogWriter::FileMode::Append);
  EXPECT_EQ(writer->error(), "success");
  // GetInfo describes the installed writer, so a writer that has merely been constructed does not
  // show yet.
  EXPECT_EQ(LoggerHelper::GetInfo().find(dir.str()), std::string::npos);
  LoggerHelper::SetLogWriter(writer);
  EXPECT_EQ(LoggerHelper::GetInfo(), dir.str() + "/log/,success");

  engine::LogCapture quiet;
  constexpr int kThreads = 4, kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) LoggerHelper::Info(cat("t", t, "-", i));
    });
  }
  for (auto& th : threads) th.join();
  LoggerHelper::Release();  // writes what is queued, then closes

  std::ifstream in(dir.path() / "log" / "log_1.txt");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // The start line and 4 * 500 log lines make 2001. Together with the search for each of the 2000
  // texts below, this rules out both lost and doubled lines.
  ASSERT_EQ(lines.size(), 1u + kThreads * kLines);
  EXPECT_EQ(lines[0], "start.....");
  std::set<std::string> got;
  // Skips the 9 characters of " [INFO]: ". The set drops the order, since lines of different
  // threads may interleave freely.
  for (size_t i = 1; i < lines.size(); ++i) got.insert(lines[i].substr(lines[i].find(" [INFO]: ") + 9));
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kLines; ++i) EXPECT_TRUE(got.count(std::string("t") + std::to_string(t) + std::string("-") + std::to_string(i)));

  // A released writer takes no more lines.
  LoggerHelper::Info("late");
  // Releases the same writer a second time, directly, before the file is read again; a repeated
  // release must do no harm.
  writer->Release();
  std::ifstream again(dir.path() / "log" / "log_1.txt");
  std::string all((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find("late"), std::string::npos);
}

TEST_F(LoggerHelperTest, ReplacingTheWriterWhileThreadsLogKeepsEveryAcceptedLineWhole) {
  test::TempDir dir;
  LogWriter::SetLocalPathSource([&] { return dir.str(); });
  engine::LogCapture quiet;
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      // The closing "-end" is what exposes a line that was cut off or mixed with another.
      for (int i = 0; !stop; ++i) LoggerHelper::Info(cat("w", t, "-", i, "-end"));
    });
  for (int k = 0; k < 5; ++k) {
    // Each swap happens while three threads are logging. The writer being replaced must finish its
    // lines in its own file, and the new one starts a separate file.
    LoggerHelper::SetLogWriter(std::make_shared<LogWriter>("log", cat("swap_", k, ".txt"), LogWriter::FileMode::Create));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stop = true;
  for (auto& th : threads) th.join();
  LoggerHelper::Release();
  std::size_t total = 0;
  for (int k = 0; k < 5; ++k) {
    std::ifstream in(dir.path() / "log" / cat("swap_", k, ".txt"));
    std::string l;
    // The start line must be there even if a writer was replaced before it received a line.
    ASSERT_TRUE(std::getline(in, l));
    EXPECT_EQ(l, "start.....");
    for (; std::getline(in, l); ++total) {
      ASSERT_NE(l.find(" [INFO]: w"), std::string::npos) << l;
      EXPECT_TRUE(l.ends_with("-end")) << "a line is never cut or mixed: " << l;
    }
  }
  // Timing decides how many lines land in which file, so the total has no fixed value.
  EXPECT_GT(total, 0u);
}

TEST_F(LoggerHelperTest, WriterEchoesToTheHostLogByLevel) {
  test::TempDir dir;
  LogWriter::SetLocalPathSource([&] { return dir.str(); });
  engine::LogCapture cap;
  {
    // The inner block ends the writer's life before the checks, as its lines are queued and may
    // not have been written earlier.
    LogWriter writer("log", "echo.txt", LogWriter::FileMode::Create);
    writer.WriteLog("e1", LogLevel::ERROR, true);
    writer.WriteLog("x1", LogLevel::EXCEPT, true);
    writer.WriteLog("d1", LogLevel::DEBUG, true);
    writer.WriteLog("w1", LogLevel::WARNING, true);
    writer.WriteLog("quiet", LogLevel::ERROR, false);
    // A value that matches none of the levels is written to the file but appears in neither of the
    // host lists checked below.
    writer.WriteLog("odd", static_cast<LogLevel>(64), true);
  }  // the destructor writes the queue out
  EXPECT_EQ(cap.errors(), (std::vector<std::string>{"e1", "x1"}));
  // The host log receives warnings at debug level, next to the debug lines.
  EXPECT_EQ(cap.debugs(), (std::vector<std::string>{"d1", "w1"}));
  EXPECT_EQ(test::readFile(dir.path() / "log" / "echo.txt"), "start.....\ne1\nx1\nd1\nw1\nquiet\nodd\n");
}

TEST_F(LoggerHelperTest, WriterThatCannotOpenItsFileRecordsWhy) {
  test::TempDir dir;
  // A regular file called "log" occupies the folder's name, so the folder cannot be created and
  // the writer cannot open its file.
  test::writeFile(dir.path() / "log", "a file where the folder should be");
  LogWriter::SetLocalPathSource([&] { return dir.str(); });
  engine::LogCapture cap;
  LogWriter writer("log", "x.txt", LogWriter::FileMode::Append);
  EXPECT_NE(writer.error(), "success");
  EXPECT_FALSE(writer.error().empty());
  // The reason for the failure also becomes the context info, which is put in front of posted
  // reports.
  EXPECT_EQ(LoggerHelper::ContextInfo(), writer.error());
  EXPECT_TRUE(cap.containsError(writer.error()));
  writer.WriteLog("goes nowhere", LogLevel::ERROR, true);  // must not crash or throw
}

TEST_F(LoggerHelperTest, DefaultWriterFormsLinesAndDropsThem) {
  // No writer is set here: the test relies on the one made without arguments, which TearDown puts
  // back after other tests.
  engine::LogCapture cap;
  LoggerHelper::Error("dropped");
  EXPECT_EQ(seen().size(), 1u) << "observers still see the line";
  EXPECT_TRUE(cap.lines().empty()) << "no file, no echo";
}

// Percent-encodes all but the unreserved characters, as a form body carries text.
std::string formEscape(const std::string& s) {
  std::string out;
  // The bytes must be unsigned: isalnum does not allow negative values, and a sign-extended byte
  // would print more than two hex digits. "中" has the three UTF-8 bytes E4 B8 AD and becomes
  // %E4%B8%AD; a space becomes %20.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

// A loopback HTTP server that keeps the requests it receives. The handlers run on the server's
// threads, so the list is guarded by a mutex and handed out as a copy.
class ReportServer {
 public:
  ReportServer() {
    server_.Post("/int_error_inside.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      requests_.push_back(req);
      res.set_content("ok", "text/plain");
    });
    // Sends a body along with the error status, so a client that ignored the status would return
    // that text.
    server_.Post("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server error page", "text/plain");
    });
    // The system picks a free port. Binding before the thread starts means that url() is already
    // valid when the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ReportServer() {
    // Stopping makes the listening call return; without it the join would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string url() const { return std::string("http://127.0.0.1:") + std::to_string(port_) + "/int_error_inside.php"; }
  std::vector<httplib::Request> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<httplib::Request> requests_;
};

TEST_F(LoggerHelperTest, PosterSendsTheFormWithItsExactLayout) {
  ReportServer server;
  LoggerHelper::SetReportUrl(server.url());
  LoggerHelper::SetUserid("u42");
  LoggerHelper::SetPtid("7");
  LoggerHelper::SetContextInfo("ctx");
  LoggerHelper::StartPostError();
  LoggerHelper::Error("a b&c=d 中");
  LoggerHelper::Warning("not posted");
  LoggerHelper::Critical2("not posted either");
  LoggerHelper::ProcessExceptionReport("sys", "trace", PlatformLogType::Exception);
  LoggerHelper::ProcessExceptionReport("sys", "trace", PlatformLogType::Warning);
  LoggerHelper::Dispose();

  const auto reqs = server.requests();
  // Of the five calls, the error and the exception report are posted. Dispose delivers the queue
  // before it returns, so the requests can be read at once.
  ASSERT_EQ(reqs.size(), 2u);
  const auto lines = seen();
  const std::string errorLine = lines[0].line;
  // Observers saw all five lines, so the exception report has index 3, after the error, the
  // warning and the Critical2 line.
  const std::string sysLine = lines[3].line;
  const std::string device = LoggerHelper::deviceModel() + ";o:" + LoggerHelper::operatingSystem() +
                             ";g:" + LoggerHelper::graphicsDeviceName() +
                             std::string(";m:") + std::to_string(LoggerHelper::systemMemorySize());
  // msg consists of the context, an escaped newline and the escaped line, whose own final newline
  // turns into %0A as well. The order of the fields is part of the check.
  EXPECT_EQ(reqs[0].body, "ptid=7&msg=ctx%0A" + formEscape(errorLine) + "&tp=0&appVer=1.0.1&device=" +
                              device + "&userid=u42");
  EXPECT_EQ(reqs[0].get_header_value("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(reqs[0].get_param_value("msg"), "ctx\n" + errorLine);
  EXPECT_EQ(reqs[1].get_param_value("msg"), "ctx\n" + sysLine);
  EXPECT_GT(LoggerHelper::systemMemorySize(), 0);
  EXPECT_FALSE(LoggerHelper::operatingSystem().empty());

  // After Dispose errors are no longer queued.
  LoggerHelper::Error("after");
  EXPECT_EQ(LoggerHelper::PendingPostErrors(), 0u);
}

TEST_F(LoggerHelperTest, IdentityNumbersAreMaskedInFilesObserversAndPostedReports) {
  test::TempDir dir;
  LogWriter::SetLocalPathSource([&] { return dir.str(); });
  auto writer = std::make_shared<LogWriter>("log", "log_1.txt", LogWriter::FileMode::Append);
  LoggerHelper::SetLogWriter(writer);
  ReportServer server;
  LoggerHelper::SetReportUrl(server.url());
  // The context is added to reports separately from the log line, so it needs masking as well.
  LoggerHelper::SetContextInfo("last query 440106198001010019");
  LoggerHelper::StartPostError();
  engine::LogCapture host;
  LoggerHelper::Error("verification failed: cardNo=11010519491231002X&realName=x");
  LoggerHelper::Info("old number 110105491231002 checked");
  // Both calls are needed before reading: Dispose delivers the queued report, and Release writes
  // out the file.
  LoggerHelper::Dispose();
  LoggerHelper::Release();

  const std::string file = test::readFile(dir.path() / "log" / "log_1.txt");
  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  const std::string posted = reqs[0].get_param_value("msg");
  std::string observed;
  for (const auto& s : seen()) observed += s.line;
  std::string hostLines;
  for (const auto& l : host.lines()) hostLines += l.text;
  // No full number may appear in any of the four outputs: file, posted report, observer lines and
  // host log.
  for (const std::string* text : std::initializer_list<const std::string*>{&file, &posted, &observed, &hostLines}) {
    for (const char* full : {"11010519491231002X", "440106198001010019", "110105491231002"})
      EXPECT_EQ(text->find(full), std::string::npos) << full << " in " << *text;
  }
  // The first three and last two characters stay and the length is kept: 18 characters leave 13
  // stars, and 15 leave 10. A final X counts as part of the number.
  EXPECT_NE(file.find("cardNo=110*************2X&realName=x"), std::string::npos) << file;
  EXPECT_NE(file.find("old number 110**********02 checked"), std::string::npos) << file;
  EXPECT_NE(posted.find("last query 440*************19"), std::string::npos) << posted;
}

TEST_F(LoggerHelperTest, DisposeDeliversEveryQueuedLineFromSeveralThreads) {
  ReportServer server;
  LoggerHelper::SetReportUrl(server.url());
  LoggerHelper::StartPostError();
  LoggerHelper::StartPostError();  // a second start adds no second worker
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([t] {
      // t * 10 + i gives each of the 30 lines its own number from 0 to 29, so 30 requests with 30
      // different texts mean that none was lost or repeated.
      for (int i = 0; i < 10; ++i) LoggerHelper::Error(std::string("e") + std::to_string(t * 10 + i));
    });
  for (auto& th : threads) th.join();
  LoggerHelper::Dispose();
  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 30u);
  std::set<std::string> got;
  for (const auto& r : reqs) {
    const std::string msg = r.get_param_value("msg");
    got.insert(msg.substr(msg.find("]: ") + 3));
  }
  EXPECT_EQ(got.size(), 30u) << "each line posted once";
}

TEST_F(LoggerHelperTest, WithoutAnAddressNothingIsPostedAndStopIsPrompt) {
  ReportServer server;
  LoggerHelper::StartPostError();
  for (int i = 0; i < 20; ++i) LoggerHelper::Error("e");
  const auto t0 = std::chrono::steady_clock::now();
  // SetUp has emptied the report address, so the 20 queued errors have nowhere to go, and Dispose
  // must not spend time on each of them.
  LoggerHelper::Dispose();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  EXPECT_TRUE(server.requests().empty());
  // Nothing is expected to listen on this port; a failed connection gives an empty reply and no
  // exception.
  EXPECT_EQ(LoggerHelper::PostWebRequest("http://127.0.0.1:1/none", "a=b"), "");
  LoggerHelper::SetReportUrl(server.url());
  EXPECT_EQ(LoggerHelper::PostWebRequest(server.url(), "a=b"), "ok");
  // Replaces the last path segment: the text before the final slash is kept and "/broken" is
  // appended.
  const std::string broken = server.url().substr(0, server.url().rfind('/')) + "/broken";
  EXPECT_EQ(LoggerHelper::PostWebRequest(broken, "a=b"), "") << "an error status is a failure";
}

TEST_F(LoggerHelperTest, SettingsComeFromTheFileAndTheEnvironmentWins) {
  test::TempDir dir;
  test::writeFile(dir.path() / "logging.json", R"({"reportAddress":"http://127.0.0.1:9/","userid":"fileUser","ptid":"3"})");
  ::unsetenv("KLOTSKI_LOG_REPORT_ADDRESS");
  ::unsetenv("KLOTSKI_LOG_PTID");
  ::setenv("KLOTSKI_LOG_USERID", "envUser", 1);
  // The address and ptid variables are removed first, since values from the tester's own
  // environment would override the file. The user id is set in both places to show which one wins.
  LoggerHelper::LoadSettings(dir.str("logging.json"));
  ::unsetenv("KLOTSKI_LOG_USERID");
  // The address ends in a slash, and the joined result still has just one before the page name.
  EXPECT_EQ(LoggerHelper::reportUrl(), "http://127.0.0.1:9/int_error_inside.php") << "the address and the report page";
  EXPECT_EQ(LoggerHelper::userid(), "envUser");
  EXPECT_EQ(LoggerHelper::ptid(), "3");

  engine::LogCapture cap;
  test::writeFile(dir.path() / "bad.json", "[1,");
  // The text is cut-off JSON: the error is logged and the settings loaded earlier stay in force.
  LoggerHelper::LoadSettings(dir.str("bad.json"));
  EXPECT_TRUE(cap.containsError("logging settings"));
  EXPECT_EQ(LoggerHelper::ptid(), "3");
  test::writeFile(dir.path() / "empty.json", R"({"reportAddress":"","ptid":""})");
  LoggerHelper::LoadSettings(dir.str("empty.json"));
  EXPECT_EQ(LoggerHelper::ptid(), "3") << "empty text is not a setting";
  EXPECT_EQ(LoggerHelper::reportUrl(), "http://127.0.0.1:9/int_error_inside.php");
}

// A process that ends without Dispose or Release still hands on every queued line: the poster
// posts and the file writer writes before the logger goes at exit.
TEST_F(LoggerHelperTest, LinesQueuedAtExitAreNotLost) {
  ReportServer server;
  test::TempDir dir;
  const std::string url = server.url(), folder = dir.str(), count = "200";
  // The strings are named variables, so these pointers stay valid during the call, and the list
  // must end with a null pointer.
  const char* argv[] = {LOGGER_EXIT_HELPER, url.c_str(), folder.c_str(), count.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, LOGGER_EXIT_HELPER, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  int status = 0;
  // Waiting for the child comes first: its lines are handed on during its exit, so the counts
  // below are final only once it has ended.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(server.requests().size(), 200u);
  const std::string file = test::readFile(dir.path() / "log" / "exit.txt");
  // An error text ends with a newline and the writer adds another, so 200 errors give 400 and the
  // start line makes 401.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1 + 2 * 200) << "start line and two lines per error";
  EXPECT_NE(file.find("last words 199"), std::string::npos);
}

TEST_F(LoggerHelperTest, MainThreadIsTheOneThatStarted) {
  LoggerHelper::Start();
  EXPECT_TRUE(LoggerHelper::IsMainThread());
  // Starts as true, so a false result proves that the thread really asked.
  bool other = true;
  std::thread([&] { other = LoggerHelper::IsMainThread(); }).join();
  EXPECT_FALSE(other);
}

TEST_F(LoggerHelperTest, DeleteLogsRemovesStaleFilesOnly) {
  namespace fs = std::filesystem;
  test::TempDir dir;
  const fs::path local = dir.path() / "files";
  LogWriter::SetLocalPathSource([&] { return local.string(); });
  const auto now = fs::file_time_type::clock::now();
  // Writes a file and moves its modification time back by the given hours, all measured from one
  // common moment.
  const auto make = [&](const fs::path& p, double hoursOld) {
    test::writeFile(p, "x");
    fs::last_write_time(p, now - std::chrono::duration_cast<fs::file_time_type::duration>(
                                     std::chrono::duration<double>(hoursOld * 3600)));
  };
  // The ages lie on both sides of the limits: in log, 25 hours is stale and 23 is not; in
  // Download, 13 is stale and 11 is not. Subfolders are searched too, while old.dat survives its
  // 48 hours because only .txt files are removed from log.
  make(local / "log" / "old.txt", 25);
  make(local / "log" / "deep" / "old.txt", 48);
  make(local / "log" / "new.txt", 23);
  make(local / "log" / "old.dat", 48);
  make(local / "runlog" / "old.txt", 30);
  // The cache folder lies beside the local folder, not inside it, so the clean-up also has to look
  // one level up.
  make(dir.path() / "cache" / "old.bin", 25);
  make(dir.path() / "cache" / "new.bin", 20);
  make(local / "Download" / "old.apk", 13);
  make(local / "Download" / "new.apk", 11);
  engine::LogCapture cap;
  LoggerHelper::DeleteLogs();
  EXPECT_FALSE(fs::exists(local / "log" / "old.txt"));
  EXPECT_FALSE(fs::exists(local / "log" / "deep" / "old.txt"));
  EXPECT_TRUE(fs::exists(local / "log" / "new.txt"));
  EXPECT_TRUE(fs::exists(local / "log" / "old.dat"));
  EXPECT_FALSE(fs::exists(local / "runlog" / "old.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "cache" / "old.bin"));
  EXPECT_TRUE(fs::exists(dir.path() / "cache" / "new.bin"));
  EXPECT_FALSE(fs::exists(local / "Download" / "old.apk"));
  EXPECT_TRUE(fs::exists(local / "Download" / "new.apk"));
  EXPECT_TRUE(cap.contains(engine::LogLevel::Debug, "DeleteCache:"));
  EXPECT_TRUE(cap.contains(engine::LogLevel::Debug, "DeleteDownload:"));
}

}  // namespace
}  // namespace klotski
