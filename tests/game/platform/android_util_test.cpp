// The host bridge: the desktop's answers without a host call, the failures of a host (no such
// method, another type, none joined) as error lines and defaults, the caches, the status-bar
// change on the host's interface thread, and the display-text lookup.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/platform/android_util.hpp"
#include "game/platform/ios_util.hpp"
#include "game/platform/language.hpp"
#include "game/util/file_util_new.hpp"

namespace klotski {
namespace {

// A host whose methods answer what the test sets; it notes every call with its arguments.
class ScriptedHost final : public HostActivity {
 public:
  // The transparent comparison lets find take the string_view directly, without building a string
  // first.
  std::map<std::string, HostValue, std::less<>> answers;
  std::vector<std::string> calls;
  std::vector<HostArgs> args;
  // Tasks are only queued here. A test runs them itself and so decides when the interface thread
  // gets its turn.
  std::vector<std::function<void()>> uiTasks;

  // The call is noted before the answer is looked up, so calls that fail are recorded too. A
  // method without an entry in answers fails with its name in the reason.
  HostResult call(std::string_view method, const HostArgs& a) override {
    calls.emplace_back(method);
    args.push_back(a);
    auto it = answers.find(method);
    if (it == answers.end()) return HostResult::failure("no method " + std::string(method));
    return HostResult::of(it->second);
  }
  // Static calls share the same answers and records, so a test sees no difference between the two
  // kinds.
  HostResult callStatic(std::string_view method, const HostArgs& a) override { return call(method, a); }
  void runOnUiThread(std::function<void()> task) override { uiTasks.push_back(std::move(task)); }
};

// The bridge keeps its host and platform in static state. Each test therefore starts with a fresh
// host on Android, and the teardown puts back no host, the desktop and no platform data, so that
// nothing leaks into tests outside this fixture.
struct Bridge : ::testing::Test {
  std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();
  void SetUp() override {
    AndroidUtil::SetHostActivity(host);
    AndroidUtil::SetPlatform(RuntimePlatform::Android);
  }
  void TearDown() override {
    AndroidUtil::SetHostActivity(nullptr);
    AndroidUtil::SetPlatform(RuntimePlatform::Desktop);
    FileUtilNew::ResetPlatformData(nullptr);
  }
};

TEST_F(Bridge, OnTheDesktopTheOperationsWithADesktopAnswerGiveItWithoutAskingTheHost) {
  // The scripted host stays joined while the platform changes, so a call that wrongly reached it
  // would show up in its records.
  AndroidUtil::SetPlatform(RuntimePlatform::Desktop);
  // This folder is what getExternalFilesDir must answer on the desktop.
  FileUtilNew::ResetPlatformData(std::make_shared<FixedPlatformData>("/data/klotski/files"));
  // Although an identifier is available, imeiStr still answers with empty text on the desktop; the
  // value shows only after the switch to Android below.
  AndroidUtil::SetDeviceUniqueIdentifier([] { return std::string("engine-id"); });
  // Answers of different types are turned into text so that one table can hold them all; op only
  // names the row in a failure message.
  struct Case {
    const char* op;
    std::function<std::string()> answer;
    std::string expected;
  };
  // std::to_string writes a float with six decimals, so the float rows build their expected text
  // with n(0.0f) and not with "0".
  auto n = [](auto v) { return std::to_string(v); };
  const Case cases[] = {
      {"getPackageName", [] { return AndroidUtil::getPackageName(); }, ""},
      {"getExternalFilesDir", [] { return AndroidUtil::getExternalFilesDir(); }, "/data/klotski/files"},
      {"getScreenBrightness", [&] { return n(AndroidUtil::getScreenBrightness()); }, n(0.0f)},
      {"PSMGetDelayTime", [&] { return n(AndroidUtil::PSMGetDelayTime()); }, n(0.0f)},
      {"getUnixTimeByCalendar", [&] { return n(AndroidUtil::getUnixTimeByCalendar()); }, "0"},
      {"getElectricValue", [&] { return n(AndroidUtil::getElectricValue()); }, n(0.0f)},
      {"GetDownLoadPath", [] { return AndroidUtil::GetDownLoadPath(); }, ""},
      {"GetMemInfo", [] { return AndroidUtil::GetMemInfo(); }, ""},
      {"GetUSS", [&] { return n(AndroidUtil::GetUSS()); }, "0"},
      {"GetVersionName", [] { return AndroidUtil::GetVersionName(); }, ""},
      {"GetDCIMPath", [] { return AndroidUtil::GetDCIMPath(); }, "null"},
      {"batteryLevel", [&] { return n(AndroidUtil::batteryLevel()); }, "0"},
      {"isbatteryCharge", [&] { return n(AndroidUtil::isbatteryCharge()); }, "0"},
      {"isWifiNet", [&] { return n(AndroidUtil::isWifiNet()); }, "1"},
      {"wifiLevel", [&] { return n(AndroidUtil::wifiLevel()); }, "1"},
      {"netWorkType", [&] { return n(AndroidUtil::netWorkType()); }, "2"},
      {"getIP", [] { return AndroidUtil::getIP(); }, ""},
      {"GetScreenBrightness", [&] { return n(AndroidUtil::GetScreenBrightness()); }, "1"},
      {"imeiStr", [] { return AndroidUtil::imeiStr(); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer(), c.expected) << c.op;
  // Those without a result make no call either.
  AndroidUtil::ReportMsg("x");
  AndroidUtil::requireVerifyStoragePermissions();
  AndroidUtil::setScreenBrightness(0.5f);
  AndroidUtil::PSMDelayTime(1);
  AndroidUtil::PSMStart();
  AndroidUtil::PSMEnd();
  AndroidUtil::CopyLabelText("x");
  AndroidUtil::ShowExit();
  AndroidUtil::TestCrash();
  AndroidUtil::RefreshFile("x");
  AndroidUtil::SetScreenBrightness(3);
  // The streamed part is evaluated only when the check fails, and then the list has a first
  // element.
  EXPECT_TRUE(host->calls.empty()) << host->calls.front();
  // On the phone the same operations ask the host.
  AndroidUtil::SetPlatform(RuntimePlatform::Android);
  host->answers["getPackageName"] = std::string("com.example.klotski");
  EXPECT_EQ(AndroidUtil::getPackageName(), "com.example.klotski");
  // The host has no answer under this name; the text comes from the identifier function set at the
  // start.
  EXPECT_EQ(AndroidUtil::imeiStr(), "engine-id");
  // The fixture's teardown does not reset this function, so the test must clear it itself.
  AndroidUtil::SetDeviceUniqueIdentifier(nullptr);
}

TEST_F(Bridge, AHostThatLacksAMethodFailsOrAnswersAnotherTypeGivesTheDefaultAndAnErrorLine) {
  engine::LogCapture log;
  // No answers are set yet, so the host reports a missing method, and the caller gets 0 plus an
  // error line.
  EXPECT_EQ(AndroidUtil::iSAgeTip(), 0);
  EXPECT_TRUE(log.containsError("host method iSAgeTip failed: no method iSAgeTip"));
  // The text "1" is not converted into a number: a wrong type counts as a failure and gives the
  // default 0.
  host->answers["iSAgeTip"] = std::string("1");
  EXPECT_EQ(AndroidUtil::iSAgeTip(), 0);
  EXPECT_TRUE(log.containsError("iSAgeTip answered text, not int"));
  host->answers["iSAgeTip"] = 1;
  EXPECT_EQ(AndroidUtil::iSAgeTip(), 1);

  // Asset reads: the error names the asset and the host's reason, and the answer is none.
  log.clear();
  // The bridge asks for the bytes under another name, getAssetBytes, which is why that name
  // appears in the reason.
  EXPECT_FALSE(AndroidUtil::ReadAssetFile("language/essword.dat"));
  EXPECT_TRUE(log.containsError("ReadAssetFile language/essword.dat,error:no method getAssetBytes"));
  host->answers["getAssetBytes"] = HostBytes{1, 2, 3};
  EXPECT_EQ(AndroidUtil::ReadAssetFile("language/essword.dat"), (HostBytes{1, 2, 3}));
  // The asset path reaches the host unchanged as the first argument.
  EXPECT_EQ(std::get<std::string>(host->args.back().at(0)), "language/essword.dat");

  // No host joined at all.
  AndroidUtil::SetHostActivity(nullptr);
  log.clear();
  // Without a host the defaults are the same as for a failed call: 0 for a number, empty text for
  // a string.
  EXPECT_EQ(AndroidUtil::iSTaptapAntiAddiction(), 0);
  EXPECT_EQ(AndroidUtil::getAndroidId(), "");
  EXPECT_TRUE(log.containsError("no host activity to call iSTaptapAntiAddiction"));
}

TEST_F(Bridge, TheFilesFolderAndTheMetaDataAreAskedOnceTheirAnswerIsKnown) {
  host->answers["getFileDir"] = std::string();
  // An empty answer is not kept, so the next call asks the host again.
  EXPECT_EQ(AndroidUtil::getFileDir(), "");
  host->answers["getFileDir"] = std::string("/data/user/0/app/files");
  EXPECT_EQ(AndroidUtil::getFileDir(), "/data/user/0/app/files");
  host->answers["getFileDir"] = std::string("/elsewhere");
  // The first path that is not empty is kept, and the host's new answer is no longer seen.
  EXPECT_EQ(AndroidUtil::getFileDir(), "/data/user/0/app/files");
  // Three reads make two calls: one for the empty answer, one for the real path, and none for the
  // cached read.
  EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "getFileDir"), 2);

  engine::LogCapture log;
  host->answers["GetMetaDataValue"] = std::string("x7");
  // Text that is no number gives -1 and is not cached, so the read after it can still get 42.
  EXPECT_EQ(AndroidUtil::GetChannelID(), -1);
  EXPECT_TRUE(log.containsError("not a number"));
  host->answers["GetMetaDataValue"] = std::string("42");
  EXPECT_EQ(AndroidUtil::GetChannelID(), 42);
  host->answers["GetMetaDataValue"] = std::string("43");
  EXPECT_EQ(AndroidUtil::GetChannelID(), 42);
  // The cached read made no call, so the last recorded arguments are still those of the read that
  // returned 42.
  EXPECT_EQ(std::get<std::string>(host->args.back().at(0)), "game_php_channel_id");
  // The same host method serves several keys. This key has not been read yet, so it gets the
  // current "43" although the channel id stays at 42.
  EXPECT_EQ(AndroidUtil::GetQQAid(), "43");
  EXPECT_EQ(std::get<std::string>(host->args.back().at(0)), "game_qq_aid");

  // Joining a host forgets what the last one said.
  AndroidUtil::SetHostActivity(host);
  // Joining clears the cache even when it is the same host again, so the current answer 43 comes
  // through.
  EXPECT_EQ(AndroidUtil::GetChannelID(), 43);
}

TEST_F(Bridge, TheStatusBarChangeRunsOnTheHostsInterfaceThreadWithTheValueStoredLast) {
  AndroidUtil::HideStatusBar();
  AndroidUtil::ShowStatusBar();
  // The stored value changes at once, while the window flags wait for the queued tasks.
  EXPECT_EQ(AndroidUtil::statusBarValue(), AndroidUtil::FLAG_FORCE_NOT_FULLSCREEN);
  EXPECT_TRUE(host->calls.empty()) << "nothing before the interface thread runs";
  // An empty value lets setFlags succeed without a result; with no entry the scripted host would
  // report a failure.
  host->answers["setFlags"] = HostValue{};
  for (auto& task : host->uiTasks) task();
  ASSERT_EQ(host->calls, (std::vector<std::string>{"setFlags", "setFlags"}));
  // Both tasks run after both changes and read the stored value when they run. So the task queued
  // by HideStatusBar also sends 2048, the value ShowStatusBar stored last, and the order of
  // requests cannot leave an older state on screen.
  for (const HostArgs& a : host->args) EXPECT_EQ(a, (HostArgs{2048, 2048}));
}

TEST(Language, LookupsGiveTheKeyBackUnlessTheTableHoldsIt) {
  // The source answers whether the system language is Chinese: true selects SimpleChinese, and
  // having no source gives English at the end.
  Language::SetSystemLanguageSource([] { return true; });
  Language& l = Language::getInstance();
  EXPECT_EQ(l.language, "SimpleChinese");
  EXPECT_EQ(l.GetValue(Language::advertisementOpenFail), "advertisementOpenFail");
  EXPECT_EQ(l.GetValueByEnum(LanguageEnum::IMPOSSIBLE), "IMPOSSIBLE");
  // Only the part after the dot serves as the key, so "SolutionStep.Left" looks up "Left" and
  // falls back to that short name.
  EXPECT_EQ(l.getSolutionStep("SolutionStep.Left"), "Left");
  EXPECT_EQ(l.getSolutionStepName("SolutionStep.Left"), "Left");
  l.languageDic["Left"] = "左";
  // An entry that holds EMPTY counts as missing, so the lookup below gives the key "Up" back.
  l.languageDic["Up"] = Language::EMPTY;
  EXPECT_EQ(l.getSolutionStepName("SolutionStep.Left"), "左");
  EXPECT_EQ(l.getSolutionStepName("SolutionStep.Up"), "Up");
  Language::SetSystemLanguageSource(nullptr);
  EXPECT_EQ(Language::getInstance().language, "English");
  // Changing the source also discards the entries added above.
  EXPECT_TRUE(Language::getInstance().languageDic.empty());
}

TEST(IOSUtil, TheAndroidEditionsAnswersAreFixedOrTheAndroidBridges) {
  std::string reply;
  iOSUtil::requestIDFA([&](const std::string& r) { reply = r; });
  // The callback has already run when requestIDFA returns, so the captured local can be checked
  // straight away.
  EXPECT_EQ(reply, "1");
  EXPECT_EQ(iOSUtil::getCurIOSLang(), "zh-Hans");
  auto host = std::make_shared<ScriptedHost>();
  // The host finds answers by exact name, so this key must keep the spelling the bridge uses.
  host->answers["GetSpecicalDeviceUUID"] = std::string("uuid");
  host->answers["IsRealAd"] = 2;
  AndroidUtil::SetHostActivity(host);
  EXPECT_EQ(iOSUtil::specicalDeviceUUID(), "uuid");
  // The host's number becomes a yes or no, and 2 counts as yes just as 1 would.
  EXPECT_TRUE(iOSUtil::isRealAd());
  // This test has no fixture, so it must detach its host itself.
  AndroidUtil::SetHostActivity(nullptr);
}

}  // namespace
}  // namespace klotski
