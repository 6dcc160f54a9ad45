// The real-name verification screen's logic on a virtual clock: local checks, minors, the daily
// limit with its cool-downs by the time server's day, the stored success, and the real local
// verification service. Every log line of the run is kept in files, and no full identity number
// used by any test may appear in them.
#include "game/compliance/real_name_verified_script.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/compliance/count_down_widget.hpp"
#include "game/compliance/id_code_and_name_verifeid_api.hpp"
#include "game/util/log_writer.hpp"
#include "game/util/logger_helper.hpp"
#include "game/util/time_ctrl.hpp"
#include "services/sntp/sntp_server.hpp"
#include "services/verification/certificate_authority.hpp"
#include "services/verification/verification_service.hpp"

namespace klotski {
namespace {

using Script = RealNameVerifiedScript;
using Steady = std::chrono::steady_clock;

// --- every identity number a test types, and the log files they must not reach ---

std::set<std::string>& numbersUsed() {
  // Built on the first call and kept for the whole run, because LogFiles reads it after the last
  // test.
  static std::set<std::string> numbers;
  return numbers;
}
// Hands back its own argument, so it can wrap a number inside an initialiser. The reference lives
// only as long as that argument; callers that keep the number copy it.
const std::string& used(const std::string& number) {
  numbersUsed().insert(number);
  return number;
}

// Surrounds the whole run: SetUp sends the game's log to a fresh directory and captures the host's
// log, TearDown writes the capture to a file and searches every file for the registered numbers. A
// number is looked for only if some test passed it through used().
class LogFiles : public ::testing::Environment {
 public:
  void SetUp() override {
    // The random suffix keeps runs that happen at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("klotski-realname-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    // The source captures this, so TearDown takes it away again.
    LogWriter::SetLocalPathSource([this] { return dir_.string(); });
    LoggerHelper::SetLogWriter(std::make_shared<LogWriter>("log", "log_1.txt", LogWriter::FileMode::Append));
    host_ = std::make_unique<engine::LogCapture>();
  }
  void TearDown() override {
    {
      // The inner block closes host.log, and so flushes it, before the directory is read below.
      // The captured lines have to be copied while host_ still exists.
      std::ofstream out(dir_ / "host.log");
      for (const auto& line : host_->lines()) out << line.text << '\n';
    }
    host_.reset();
    LoggerHelper::Release();
    LoggerHelper::SetLogWriter(std::make_shared<LogWriter>());
    LogWriter::SetLocalPathSource(nullptr);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      // Read as binary so that the bytes are compared exactly as written.
      std::ifstream in(entry.path(), std::ios::binary);
      // The extra parentheses stop the line from being parsed as a function declaration.
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const std::string& number : numbersUsed())
        if (text.find(number) != std::string::npos)
          ADD_FAILURE() << "the full number " << number << " is in the log file " << entry.path();
    }
    // Without this, a run that logged to no file would pass the search. Two is the least: host.log
    // and one file from the log writer. ADD_FAILURE does not return, so the directory is still
    // removed.
    if (files < 2) ADD_FAILURE() << "the log files were not written";
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::LogCapture> host_;
};
// gtest takes ownership of the environment. The variable exists only so that registration happens
// during static initialisation, before the tests are run.
const auto* const kLogFiles = ::testing::AddGlobalTestEnvironment(new LogFiles);

// --- identity numbers ---

// The 17 digits with their check character (upper-case X).
std::string withCheck(const std::string& first17) {
  // Needs 17 ASCII digits. For 11010519491231002 the weighted sum is 167, 167 % 11 is 2, and index
  // 2 of the string is X.
  static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += (first17[static_cast<std::size_t>(i)] - '0') * weights[i];
  return first17 + "10X98765432"[sum % 11];
}

// A Beijing number for a birth date.
std::string numberBornOn(int year, int month, int day) {
  char digits[64];
  // Region (6), date (8) and sequence 003 make 17 digits as long as the year has four. 15 June
  // 2008 gives 11010520080615003 before the check character.
  std::snprintf(digits, sizeof digits, "110105%04d%02d%02d003", year, month, day);
  return used(withCheck(digits));
}

// tm_year counts from 1900 and tm_mon from 0, so callers add 1900 and 1.
std::tm localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

constexpr const char* kZhangSan = "11010519491231002X";  // 张三 in the service's table
constexpr const char* kLiSi = "440106198001010019";      // 李四

// The tests use three kinds of answer: code 0 with isok true is a match, code 0 with isok false a
// mismatch, and another code means that the pair was not found.
NameCodeResult verdict(int errorCode, bool isok) {
  NameCodeResult r;
  r.error_code = errorCode;
  r.result.isok = isok;
  return r;
}

// --- the screen on a virtual clock ---

struct ScreenFixture {
  // Declared first because clock and root are initialised from it, and members are initialised in
  // order of declaration.
  engine::Scene scene;
  engine::testing::VirtualClock clock{scene};
  engine::GameObject& root = scene.createObject("RealNameScreen");
  Script* script = nullptr;
  engine::InputField* name = nullptr;
  engine::InputField* code = nullptr;
  engine::Button* confirm = nullptr;
  engine::Button* exit = nullptr;
  engine::UiText* tips = nullptr;
  CountDownWidget* countDown = nullptr;
  engine::UiText* label = nullptr;
  std::vector<std::string> toasts;
  int successCalls = 0;
  bool quit = false;

  // The service's answer and the calls it got (from the worker thread).
  std::mutex lock;
  // Empty stands for no reply. The verify callback reads it on a worker thread, so change it
  // through setAnswer, which takes the lock.
  std::optional<NameCodeResult> answer;
  std::atomic<int> serviceCalls{0};
  // The number is first and the name second, as the service received them.
  std::vector<std::pair<std::string, std::string>> sent;

  ScreenFixture(engine::SettingsStore& store, const SntpServer& sntp) {
    // The root stays inactive while the widgets and services are wired; open() activates it once
    // every field is set.
    root.setActive(false);
    name = &root.addChild("Name").addComponent<engine::InputField>();
    code = &root.addChild("Code").addComponent<engine::InputField>();
    confirm = &root.addChild("Confirm").addComponent<engine::Button>();
    exit = &root.addChild("Exit").addComponent<engine::Button>();
    tips = &root.addChild("Tips").addComponent<engine::UiText>();
    engine::GameObject& widget = root.addChild("CountDown");
    countDown = &widget.addComponent<CountDownWidget>();
    countDown->counterTimer = &widget.addComponent<CountTimer>();
    label = &widget.addChild("Label").addComponent<engine::UiText>();
    countDown->counterTxt = label;
    countDown->confrimBtn = confirm;
    // Called once the timer, label and button of the widget have been assigned.
    countDown->bindTimer();
    widget.setActive(false);

    script = &root.addComponent<Script>();
    script->nameInput = name;
    script->codeInput = code;
    script->confirmBtn = confirm;
    script->exitBtn = exit;
    script->resultTxtTips = tips;
    script->countDownWidget = countDown;
    script->services.settings = &store;
    SntpOptions time;
    time.host = "127.0.0.1";
    time.port = sntp.port();
    // A short limit, so that a test whose server gives no usable time does not wait long in real
    // time.
    time.timeoutMs = 300;
    script->services.networkTime = time;
    // This stands in for the network call: it counts, records the pair and returns the prepared
    // answer. The counter is atomic because tests read it without the lock.
    script->services.verify = [this](const std::string& n, const std::string& m) {
      ++serviceCalls;
      std::lock_guard l(lock);
      sent.emplace_back(n, m);
      return answer;
    };
    script->services.showToast = [this](const std::string& t, float) { toasts.push_back(t); };
    script->services.quitApplication = [this] { quit = true; };
    script->sussVerifedCallBack = [this] { ++successCalls; };
  }

  // Frames until the condition holds, giving worker threads real time between frames.
  bool runUntil(const std::function<bool()>& condition, double realSeconds = 5) {
    // The deadline is real time, since virtual time moves as fast as the loop runs and says
    // nothing about a worker's progress. The condition is tested before the first frame, so one
    // that already holds costs no frame.
    const auto end = Steady::now() + std::chrono::duration<double>(realSeconds);
    while (!condition()) {
      if (Steady::now() > end) return false;
      clock.frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // Opens the screen and waits until its record is in.
  void open() {
    // Switching off first makes this a new activation even if the screen is already open, which is
    // how tests reopen it.
    root.setActive(false);
    root.setActive(true);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(runUntil([this] { return script->recordLoaded(); }));
  }
  void setAnswer(std::optional<NameCodeResult> a) {
    std::lock_guard l(lock);
    answer = std::move(a);
  }
  // Types the pair, taps confirm and waits for the routine's end.
  void submit(const std::string& number, const std::string& who) {
    code->setText(number);
    name->setText(who);
    clock.advance(0.3);  // past the input gate's block of the last tap
    confirm->press();
    // As runUntil looks before it runs a frame, this relies on confirming() being true straight
    // after the press whenever there is something to wait for.
    ASSERT_TRUE(runUntil([this] { return !script->confirming(); }));
  }
  // Runs the countdown until the confirm button is back; checks the label at every tick and
  // answers the number of ticks (0 when the button did not come back in 125 s).
  int countDownUntilConfirmIsBack() {
    // Read before the loop, as the label and the elapsed time are both judged against it.
    const int total = countDown->counterTimer->repeatCount;
    int ticks = 0;
    const double start = clock.elapsed();
    while (!confirmShownAndInteractable()) {
      // Just above the longest cool-down the tests use, 120 s.
      if (clock.elapsed() - start > 125) return 0;
      const int before = countDown->counterTimer->currentCount;
      clock.frames(1);
      // Most frames fall between two ticks; only a change of the timer's count is a tick.
      if (countDown->counterTimer->currentCount == before) continue;
      ++ticks;
      // The last tick brings the button back, so its label is not checked. With a total of 60, the
      // labels 59 down to 1 are compared and the 60th tick ends the loop.
      if (confirmShownAndInteractable()) break;
      EXPECT_EQ(label->text, std::to_string(total - ticks) + " 秒后可认证");
      EXPECT_FALSE(confirm->gameObject().activeSelf());
    }
    EXPECT_FALSE(countDown->gameObject().activeSelf());
    // The ticks must also take their time: 60 of them need about 60 virtual seconds, with 0.02 s
    // allowed for frame rounding.
    EXPECT_GE(clock.elapsed() - start, total - 0.02);
    return ticks;
  }
  bool confirmShownAndInteractable() const {
    // Being active in the hierarchy also requires an active root, so a hidden screen answers
    // false.
    return confirm->gameObject().activeInHierarchy() && confirm->interactable();
  }
};

// Gives each test its own settings store and time server, and builds screens on them. Building a
// second screen on the same store plays a restart of the game. The time control is shared by the
// whole process, so it is reset both before and after each test.
class RealNameVerifiedScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TimeCtrl::DisposeClass();
    TimeCtrl::SetClockSource({});
    ASSERT_GT(sntp.start(), 0);
  }
  void TearDown() override {
    // The screen goes first, while the time control and the services it points to are still in
    // place.
    screen.reset();
    TimeCtrl::SetClockSource({});
    TimeCtrl::DisposeClass();
  }
  ScreenFixture& make() {
    // The new screen is built before the assignment destroys the old one, and references from an
    // earlier make() end here. Tests that need the old one gone first call screen.reset().
    screen = std::make_unique<ScreenFixture>(store, sntp);
    return *screen;
  }
  VerifedNameCodeInfo stored() const {
    return engine::parseJson<VerifedNameCodeInfo>(store.getString(Script::NameCodeVerifiedTryTimes)).value;
  }
  static std::int64_t todayTicks(double shiftMs = 0) {
    // Takes "now" from the time control, not straight from the system, so a clock source set by a
    // test moves it too.
    return LocalTicks::fromClockMs(TimeCtrl::Instance().GetSysTime() + shiftMs);
  }
  // The time control's app time, moved on by hand so a network query is due again.
  void useAppTime() {
    TimeCtrl::ClockSource source;
    // The app time stands still at appMs until a test raises it, so no network query falls due by
    // chance.
    source.appTimeMs = [this] { return appMs; };
    TimeCtrl::SetClockSource(source);
  }

  engine::MemorySettingsStore store;
  SntpServer sntp;
  // Declared after store and sntp, so it is destroyed before the objects it refers to.
  std::unique_ptr<ScreenFixture> screen;
  double appMs = 0;
};

TEST_F(RealNameVerifiedScriptTest, BadInputAndMinorsGetTheirMessageWithoutAServiceCall) {
  const std::tm today = localToday();
  struct Case {
    std::string number;
    std::string name;
    std::string_view message;
  };
  // Each row has one fault and is otherwise good, so the message shows which check refused it. The
  // literal with \x01 is split because the escape would otherwise take the digits after it.
  const Case cases[] = {
      {used("１１０１０５１９４９１２３１００２Ｘ"), "张三", Script::kBadNumber},  // full-width digits
      {used("110105 19491231002X"), "张三", Script::kBadNumber},
      {used("1101051949123\x01" "1002X"), "张三", Script::kBadNumber},
      {std::string(10240, '1'), "张三", Script::kBadNumber},
      {used("11010519491231002"), "张三", Script::kBadNumber},   // 17 characters
      {used("110105194912310021"), "张三", Script::kBadNumber},  // wrong check character
      {kZhangSan, "Zhang San", Script::kBadName},
      {kZhangSan, "张三a", Script::kBadName},
      {kZhangSan, "\U0001F600", Script::kBadName},  // an emoji, outside the basic plane
      {kZhangSan, "张\x01三", Script::kBadName},
      {kZhangSan, "", Script::kBadName},
      {numberBornOn(today.tm_year + 1900 - 17, today.tm_mon + 1, today.tm_mday), "张三", Script::kMinor},
      {numberBornOn(today.tm_year + 1900 + 1, 1, 1), "张三", Script::kMinor},  // born in the future
  };
  ScreenFixture& s = make();
  s.open();
  for (const Case& c : cases) {
    // Cut to 40 bytes because one row's number is 10240 characters long.
    SCOPED_TRACE(c.number.substr(0, 40) + " / " + c.name);
    s.submit(c.number, c.name);
    EXPECT_EQ(s.tips->text, c.message);
    // A local refusal starts no cool-down, which is also what lets the next row be submitted at
    // once.
    EXPECT_TRUE(s.confirmShownAndInteractable());
  }
  EXPECT_EQ(s.serviceCalls, 0);
  EXPECT_EQ(s.script->tryTimes, 0);
  EXPECT_FALSE(store.hasKey(Script::NameCodeVerifiedTryTimes)) << "a local refusal counts nothing";

  // Trimmed, a lower-case x, and a supplementary ideograph are fine: the pair goes out as typed.
  s.setAnswer(verdict(0, false));
  // The verdict does not matter here, only what was sent: the outer spaces are gone and the x is
  // still lower case.
  s.submit("  11010519491231002x ", "\U00020000三");
  EXPECT_EQ(s.serviceCalls, 1);
  EXPECT_EQ(s.sent.at(0).first, "11010519491231002x");
  EXPECT_EQ(s.sent.at(0).second, "\U00020000三");
}

TEST_F(RealNameVerifiedScriptTest, ThreeFailedChecksADayWithGrowingCoolDownsUntilTheServersNextDay) {
  // Called before the screen makes its first time query, so that the later jump of appMs is
  // measured from 0.
  useAppTime();
  ScreenFixture& s = make();
  s.open();
  EXPECT_TRUE(s.confirmShownAndInteractable());

  s.setAnswer(verdict(0, false));
  s.submit(kLiSi, "张三");
  EXPECT_EQ(s.tips->text, "姓名与身份证号不匹配\n（今日剩余2次认证次数）");
  EXPECT_FALSE(s.confirm->gameObject().activeSelf());
  EXPECT_TRUE(s.countDown->gameObject().activeSelf());
  EXPECT_EQ(s.label->text, "60 秒后可认证");
  EXPECT_EQ(s.countDownUntilConfirmIsBack(), 60);
  EXPECT_FALSE(s.countDown->gameObject().activeSelf());
  EXPECT_EQ(stored().trytimes, 1);

  // An answer with a non-zero code changes the message but uses up an attempt just like a
  // mismatch, and the second cool-down is twice the first.
  s.setAnswer(verdict(206501, false));
  s.submit(kLiSi, "李四");
  EXPECT_EQ(s.tips->text, "无法查询到该姓名与身份证号\n（今日剩余1次认证次数）");
  EXPECT_EQ(s.label->text, "120 秒后可认证");
  EXPECT_EQ(s.countDownUntilConfirmIsBack(), 120);

  s.setAnswer(verdict(0, false));
  s.submit(kLiSi, "王五");
  EXPECT_EQ(s.tips->text, "姓名与身份证号不匹配\n（今日剩余0次认证次数）\n" + Script::usedUpMessage());
  EXPECT_FALSE(s.countDown->gameObject().activeSelf()) << "no cool-down after the third";
  EXPECT_TRUE(s.confirm->gameObject().activeSelf());
  EXPECT_FALSE(s.confirm->interactable());
  EXPECT_EQ(stored().trytimes, 3);
  EXPECT_EQ(s.serviceCalls, 3);

  // Reopened the same day: still used up. A tap does nothing.
  s.open();
  EXPECT_EQ(s.tips->text, Script::usedUpMessage());
  EXPECT_FALSE(s.confirm->interactable());
  s.confirm->press();
  // Gives the tap time to have an effect, so the unchanged call count means something.
  s.clock.advance(0.5);
  EXPECT_EQ(s.serviceCalls, 3);

  // The time server's next day (the device clock unchanged) starts again from 0.
  sntp.setOffsetMs(24.0 * 3600 * 1000);
  // Without this step no new query would be due, and the shift of the server's clock would go
  // unnoticed.
  appMs += TimeCtrl::kNetworkTimeIntervalMs;
  s.open();
  EXPECT_EQ(s.script->tryTimes, 0);
  EXPECT_TRUE(s.confirmShownAndInteractable());
  EXPECT_EQ(s.tips->text, "");
  s.submit(kLiSi, "张三");
  EXPECT_EQ(stored().trytimes, 1);
  // todayTicks() follows the device clock, which has not moved, so a record dated by the server
  // lies exactly one day ahead of it.
  EXPECT_EQ(LocalTicks::day(stored().timestamp), LocalTicks::day(todayTicks()) + 1);
}

TEST_F(RealNameVerifiedScriptTest, NoReplyOrAnUnreadableOneIsNotCountedAndARecordWithoutMembersIs) {
  ScreenFixture& s = make();
  s.open();
  struct Case {
    std::string body;  // "": no reply at all
    std::string_view message;
    // The running total after the row, not the row's own share: the two counted rows bring it to 1
    // and then 2.
    int counted;
  };
  // The split is between unreadable and readable replies. An error_code given as a string makes
  // the reply unreadable, while "{}" is a record whose missing members count as code 0 and no
  // match.
  const Case cases[] = {
      {"", Script::kRequestFailed, 0},
      {"not json", Script::kRequestFailed, 0},
      {R"({"error_code":"0"})", Script::kRequestFailed, 0},
      {"{}", Script::kMismatch, 1},
      {R"({"error_code":7})", Script::kNotFound, 2},
  };
  engine::LogCapture quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    s.setAnswer(c.body.empty() ? std::nullopt : parseNameCodeResult(c.body));
    s.submit(kZhangSan, "张三");
    // Only the start is compared, because a counted failure appends the attempts left.
    EXPECT_EQ(s.tips->text.substr(0, c.message.size()), c.message);
    EXPECT_EQ(s.script->tryTimes, c.counted);
    if (c.counted == 0) {
      EXPECT_TRUE(s.confirmShownAndInteractable());
    }
    s.clock.advance(121);  // any cool-down over
  }
  const std::string record = store.getString(Script::NameCodeVerifiedTryTimes);
  // Neither the number nor the name may reach the stored record.
  EXPECT_EQ(record.find(kZhangSan), std::string::npos);
  EXPECT_EQ(record.find("张"), std::string::npos);
  EXPECT_EQ(record.rfind("{\"timestamp\":", 0), 0u) << record;
  EXPECT_NE(record.find(",\"trytimes\":2,\"isSussVerifed\":false}"), std::string::npos) << record;
}

TEST_F(RealNameVerifiedScriptTest, SuccessIsStoredAndSeenAfterARestart) {
  {
    // The block ends the life of this reference before screen.reset() destroys what it refers to.
    ScreenFixture& s = make();
    s.open();
    EXPECT_FALSE(s.script->isSussVerifed());
    s.setAnswer(verdict(0, true));
    s.submit(kZhangSan, "张三");
    EXPECT_EQ(s.toasts, std::vector<std::string>{std::string(Script::kSuccess)});
    EXPECT_FALSE(s.root.activeSelf()) << "the screen is hidden";
    EXPECT_EQ(s.successCalls, 1);
    // A success does not use up an attempt.
    EXPECT_EQ(s.script->tryTimes, 0);
  }
  screen.reset();
  TimeCtrl::DisposeClass();
  EXPECT_TRUE(Script::IsSussVerifed(store));
  ScreenFixture& again = make();
  // Read without open(): the stored success is known before the screen has ever been activated.
  EXPECT_TRUE(again.script->isSussVerifed());
  EXPECT_TRUE(again.script->verifedNameCodeInfo.isSussVerifed);

  engine::MemorySettingsStore empty;
  EXPECT_FALSE(Script::IsSussVerifed(empty));
  // An entry holding an empty text counts as not verified, just like a missing one.
  empty.setString(Script::NameCodeVerifiedTryTimes, "");
  EXPECT_FALSE(Script::IsSussVerifed(empty));
}

TEST_F(RealNameVerifiedScriptTest, MovingTheClockBackGivesNoNewAttempts) {
  // Three failures stored for today, then the device clock is set back two days and the time
  // server answers only with a kiss-o'-death.
  VerifedNameCodeInfo used3{todayTicks(), 3, false};
  store.setString(Script::NameCodeVerifiedTryTimes, engine::toJsonText(used3));
  sntp.setReply(SntpServer::Reply::KissOfDeath);
  TimeCtrl::ClockSource back;
  back.sysTimeMs = [] {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count() -
           2 * 86'400'000.0;
  };
  TimeCtrl::SetClockSource(back);
  {
    engine::LogCapture log;
    ScreenFixture& s = make();
    s.open();
    // A record dated later than the clock keeps its count; if each differing day cleared it,
    // setting the clock back would give three new attempts.
    EXPECT_EQ(s.tips->text, Script::usedUpMessage());
    EXPECT_FALSE(s.confirm->interactable());
    EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "kiss-o'-death RATE"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "the device clock is used"));
  }
  screen.reset();

  // A record dated ahead by a device clock that ran fast: the server's day keeps its count and
  // takes it over, so the next server day frees it.
  TimeCtrl::SetClockSource({});
  // Drops the time control of the first half, so the second half starts with a query of its own.
  TimeCtrl::DisposeClass();
  useAppTime();
  sntp.setReply(SntpServer::Reply::Good);
  VerifedNameCodeInfo ahead{todayTicks(3 * 86'400'000.0), 3, false};
  store.setString(Script::NameCodeVerifiedTryTimes, engine::toJsonText(ahead));
  ScreenFixture& s = make();
  s.open();
  // The first opening re-dates the record from three days ahead to the server's today. Had it kept
  // the old date, the single day added next would still lie before it and the count would stay at
  // 3.
  EXPECT_FALSE(s.confirm->interactable());
  sntp.setOffsetMs(86'400'000.0);
  appMs += TimeCtrl::kNetworkTimeIntervalMs;
  s.open();
  EXPECT_TRUE(s.confirmShownAndInteractable());
  EXPECT_EQ(s.script->tryTimes, 0);
}

TEST_F(RealNameVerifiedScriptTest, ATapBeforeTheRecordIsInWaitsForIt) {
  store.setString(Script::NameCodeVerifiedTryTimes, engine::toJsonText(VerifedNameCodeInfo{todayTicks(), 3, false}));
  ScreenFixture& s = make();
  // Activated directly, because open() would wait for the record and leave nothing to test.
  s.root.setActive(true);
  s.code->setText(kZhangSan);
  s.name->setText("张三");
  s.confirm->press();  // at once, before the half second of set-up
  ASSERT_TRUE(s.runUntil([&] { return !s.script->confirming(); }));
  EXPECT_EQ(s.serviceCalls, 0);
  EXPECT_EQ(s.tips->text, Script::usedUpMessage());
  EXPECT_EQ(stored().trytimes, 3) << "the day's count is not overwritten";
}

TEST_F(RealNameVerifiedScriptTest, NoNetworkIsSaidAndTheExitButtonQuits) {
  ScreenFixture& s = make();
  bool online = false;
  // Set before opening, since the network is looked at while the screen sets itself up.
  s.script->services.networkReachable = [&] { return online; };
  s.open();
  EXPECT_EQ(s.tips->text, Script::kNoNetwork);
  EXPECT_EQ(sntp.requests(), 0) << "no time query without a network";
  s.clock.advance(0.3);
  s.exit->press();
  EXPECT_TRUE(s.quit);
}

TEST_F(RealNameVerifiedScriptTest, AgeIsWholeDaysOver365AndGenderTheSeventeenthDigit) {
  ScreenFixture& s = make();
  std::int64_t now = 0;
  ASSERT_TRUE(LocalTicks::ofDate(2026, 6, 15, now));
  // A fixed moment, so the ages do not depend on the day the test runs. The hours past midnight
  // must not change a count of whole days.
  s.script->dateTimeNow = now + 13 * 3600 * LocalTicks::kPerSecond;  // 13:00
  std::int64_t birth = 0;
  ASSERT_TRUE(LocalTicks::ofDate(2008, 6, 15, birth));
  const std::int64_t daysTo18th = LocalTicks::day(now) - LocalTicks::day(birth);  // 6574, with 4 leap days
  struct Case {
    std::string number;
    int age;
  };
  const auto bornDaysAgo = [&](std::int64_t days) {
    // Loops over every date from 2000 to 2026 and relies on ofDate refusing dates such as 31
    // April. If no date fits, the empty text gives age 0 and the row fails.
    const std::int64_t t = now - days * LocalTicks::kPerDay;
    // Back from ticks to a date, by stepping from the 18th birthday.
    for (int y = 2000; y <= 2026; ++y)
      for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d) {
          std::int64_t x = 0;
          if (LocalTicks::ofDate(y, m, d, x) && x == t) {
            return numberBornOn(y, m, d);
          }
        }
    return std::string();
  };
  // 6570 days are exactly 18 times 365, so one day fewer gives 17. Leap days are not allowed for:
  // the age reaches 18 four days before the calendar birthday, which is day 6574.
  const Case cases[] = {
      {bornDaysAgo(6570), 18},
      {bornDaysAgo(6569), 17},
      {withCheck("11010520080615003"), static_cast<int>(daysTo18th / 365)},
      {"110105900615003", 36},  // 15 characters: 1990-06-15
      {"", 0},
      {"   ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(s.script->GetAgeByIdCard(c.number), c.age) << c.number;
  EXPECT_TRUE(Script::GetGenderByIdCard("110105194912310031"));
  EXPECT_FALSE(Script::GetGenderByIdCard(kZhangSan));  // 17th digit 2
  // The 15-character form answers false even though its last digit, 3, is odd.
  EXPECT_FALSE(Script::GetGenderByIdCard("110105491231003"));
  EXPECT_FALSE(Script::GetGenderByIdCard(""));
}

// --- against the real local verification service (HTTPS, signature check) ---

class RealServiceTest : public RealNameVerifiedScriptTest {
 protected:
  // The service and the client share these values; makeWith lets a test give the client a
  // different secret.
  static constexpr const char* kAppKey = "203812345";
  static constexpr const char* kAppSecret = "Abcdefghijklmnopqrstuvwxyz012345";
  static constexpr const char* kAppcode = "0123456789abcdef0123456789abcdef";

  void SetUp() override {
    // The base set-up has to be called by hand, as gtest runs only the most derived one.
    RealNameVerifiedScriptTest::SetUp();
    caFile_ = std::filesystem::temp_directory_path() / ("klotski-realname-ca-" + std::to_string(std::random_device{}()) + ".pem");
    ASSERT_TRUE(ca_.writeCertificatePem(caFile_.string()));
    cert_ = ca_.issueServerCertificate("verification.test", {"IP:127.0.0.1"});
    VerificationServiceOptions options;
    options.appKey = kAppKey;
    options.appSecret = kAppSecret;
    options.appcode = kAppcode;
    // The service gets plain pointers. cert_ owns both objects and is declared before service_, so
    // it is destroyed after it.
    service_ = std::make_unique<VerificationService>(std::move(options), cert_.certificate.get(), cert_.key.get());
    ASSERT_GT(service_->start(), 0);
  }
  void TearDown() override {
    // The base goes first because it destroys the screen, whose verify callback calls the service.
    RealNameVerifiedScriptTest::TearDown();
    service_->stop();
    std::filesystem::remove(caFile_);
  }
  // The screen calling the service through the real client.
  ScreenFixture& makeWith(std::string appSecret) {
    ScreenFixture& s = make();
    VerificationSettings settings{"https://127.0.0.1:" + std::to_string(service_->port()), kAppKey,
                                  std::move(appSecret), kAppcode, caFile_.string()};
    // The settings are copied into the callback, while s is held by reference, which works because
    // the callback lives inside that screen. It replaces the prepared answer, so setAnswer and
    // sent play no part in these tests.
    s.script->services.verify = [&s, settings](const std::string& n, const std::string& m) {
      ++s.serviceCalls;
      return IDCodeAndNameVerifeidApi::doGet(n, m, settings);
    };
    return s;
  }

  CertificateAuthority ca_{"klotski test CA"};
  IssuedCertificate cert_;
  std::filesystem::path caFile_;
  std::unique_ptr<VerificationService> service_;
};

TEST_F(RealServiceTest, MismatchThenSuccess) {
  ScreenFixture& s = makeWith(kAppSecret);
  s.open();
  s.submit(used(kLiSi), "张三");
  EXPECT_EQ(s.tips->text, "姓名与身份证号不匹配\n（今日剩余2次认证次数）");
  // One second past the first cool-down of 60 s.
  s.clock.advance(61);
  s.submit(used("650101198808080082"), "买买提·艾力");
  EXPECT_EQ(s.successCalls, 1);
  EXPECT_TRUE(Script::IsSussVerifed(store));
  // The earlier mismatch stays counted, and the success adds nothing.
  EXPECT_EQ(stored().trytimes, 1);
}

TEST_F(RealServiceTest, AGatewayRefusalIsARequestFailureAndItsEchoIsMasked) {
  // The service signs with kAppSecret, so this client's signature does not match and the call is
  // refused before there is a verdict.
  ScreenFixture& s = makeWith("WrongSecretWrongSecretWrongSecre");
  s.open();
  engine::LogCapture log;
  s.submit(used(kZhangSan), "张三");
  EXPECT_EQ(s.tips->text, Script::kRequestFailed);
  EXPECT_EQ(s.script->tryTimes, 0);
  EXPECT_TRUE(s.confirmShownAndInteractable());
  ASSERT_TRUE(log.contains(engine::LogLevel::Debug, "status 400"));
  // The refusal repeats the signed text, query included. The log keeps the first three and last
  // two characters of the number and only the first of the name.
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "cardNo=110*************2X&realName=张*`"));
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(kZhangSan), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("张三"), std::string::npos) << line.text;
  }
}

}  // namespace
}  // namespace klotski
