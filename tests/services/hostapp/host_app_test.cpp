// The host application of this machine: every operation of the bridge reaches a method of its
// table by its name and gets an answer of the right type (and every method of the table is one
// the bridge calls); the channel's switches from the file and the environment; the Android ID
// made once; packaged assets only from inside the assets folder; the shared picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/core/settings_store.hpp"
#include "game/platform/android_util.hpp"
#include "game/util/text_cipher.hpp"
#include "services/hostapp/host_app.hpp"
#include "tests/game/util/util_temp_dir.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

// Exercises the host's method table inside the test process, with no device. A HostApp is built
// over a settings store and a files folder, then either installed behind the static AndroidUtil
// calls, so that a call can be followed to the name recorded in calls(), or asked directly by
// name. Answers and refusals both come back as a HostResult. The installed host, the platform and
// the environment variables belong to the whole process, so what a test sets it also puts back.
// Asset reads use the real assets folder of the source tree.
const std::string kAssets = std::string(KLOTSKI_SOURCE_DIR) + "/assets";

// Builds a new HostApp on each call, so two hosts made here share only the store the caller passes
// in. The store is a plain pointer that the caller keeps alive; tests that need no settings pass
// null.
std::shared_ptr<HostApp> makeHost(engine::SettingsStore* store, const std::string& filesDir = "/tmp/files",
                                  HostAppConfig config = {}) {
  HostAppOptions o;
  o.assetsDir = kAssets;
  o.filesDir = filesDir;
  o.settings = store;
  o.config = std::move(config);
  return std::make_shared<HostApp>(std::move(o));
}

// Installs the host for one scope. The destructor also runs when an ASSERT leaves the test early,
// so later tests start without a host and on Desktop. It puts back these fixed values, not the
// ones found on entry, so two of these must not be nested.
struct OnThePhone {
  explicit OnThePhone(std::shared_ptr<HostActivity> host) {
    AndroidUtil::SetHostActivity(std::move(host));
    AndroidUtil::SetPlatform(RuntimePlatform::Android);
  }
  ~OnThePhone() {
    AndroidUtil::SetHostActivity(nullptr);
    AndroidUtil::SetPlatform(RuntimePlatform::Desktop);
  }
};

TEST(HostApp, EveryOperationOfTheBridgeIsAnsweredByTheMethodOfItsName) {
  engine::MemorySettingsStore store;
  test::TempDir dir;
  auto host = makeHost(&store, dir.str("files"));
  OnThePhone phone(host);
  engine::LogCapture log;
  struct Case {
    // The bridge's own function may be spelled differently: HideSplashScreen reaches hideSplash
    // and isWifiNet reaches wifiBo. The pair in each row is what pins the spelling.
    const char* method;  // as the host's table names it
    std::function<void()> op;
  };
  // The picture goes through the bridge as Base64 text, and the same four bytes are expected in
  // the written file at the end of the test.
  const std::string picture = TextCipher::Base64Encode(HostBytes{0xFF, 0xD8, 0xFF, 0xE0});
  // The order of rows matters after the loop: error lines are compared as a sequence, so
  // ReportError has to stay ahead of GetMetaDataValue. The lambdas that capture by reference use
  // dir and picture, which outlive the loop.
  const std::vector<Case> cases = {
      {"iSTaptapAntiAddiction", [] { EXPECT_EQ(AndroidUtil::iSTaptapAntiAddiction(), 1); }},
      {"IsDebugTest", [] { EXPECT_EQ(AndroidUtil::IsDebugTest(), 0); }},
      {"iSAgeTip", [] { EXPECT_EQ(AndroidUtil::iSAgeTip(), 1); }},
      {"hideSplash", [] { AndroidUtil::HideSplashScreen(); }},
      {"iSShowPrivacyPolicy", [] { EXPECT_EQ(AndroidUtil::iSShowPrivacyPolicy(), 1); }},
      {"iSShowIndependentPrivacyPolicy", [] { EXPECT_EQ(AndroidUtil::iSShowIndependentPrivacyPolicy(), 0); }},
      {"showIndependentPrivacy", [] { AndroidUtil::showIndependentPrivacy(); }},
      {"isCanShareOther", [] { EXPECT_FALSE(AndroidUtil::isCanShareOther()); }},
      {"getAssetBytes", [] { EXPECT_TRUE(AndroidUtil::ReadAssetFile("config/host.json")); }},
      {"getPackageName", [] { EXPECT_EQ(AndroidUtil::getPackageName(), ""); }},
      {"getExternalFilesDir", [&] { EXPECT_EQ(AndroidUtil::getExternalFilesDir(), dir.str("files")); }},
      {"getSecureSetting", [] { EXPECT_EQ(AndroidUtil::getAndroidId().size(), 16u); }},
      {"ReportError", [] { AndroidUtil::ReportMsg("report"); }},
      {"requireVerifyStoragePermissions", [] { AndroidUtil::requireVerifyStoragePermissions(); }},
      {"getScreenBrightness", [] { EXPECT_EQ(AndroidUtil::getScreenBrightness(), 0.0f); }},
      {"PSMScreenBrightness", [] { AndroidUtil::setScreenBrightness(0.5f); }},
      {"PSMDelayTime", [] { AndroidUtil::PSMDelayTime(2); }},
      {"PSWGetDelayTime", [] { EXPECT_EQ(AndroidUtil::PSMGetDelayTime(), 0.0f); }},
      {"PSMStart", [] { AndroidUtil::PSMStart(); }},
      {"PSMEnd", [] { AndroidUtil::PSMEnd(); }},
      {"getUnixTimeByCalendar", [] { EXPECT_EQ(AndroidUtil::getUnixTimeByCalendar(), 0); }},
      {"getElectricValue", [] { EXPECT_EQ(AndroidUtil::getElectricValue(), 0.0f); }},
      {"GetDownloadPath", [] { EXPECT_EQ(AndroidUtil::GetDownLoadPath(), ""); }},
      {"CopyLabelText", [] { AndroidUtil::CopyLabelText("label"); }},
      {"ShowExit", [] { AndroidUtil::ShowExit(); }},
      {"GetMemInfo", [] { EXPECT_EQ(AndroidUtil::GetMemInfo(), ""); }},
      {"GetUss", [] { EXPECT_EQ(AndroidUtil::GetUSS(), 0); }},
      {"TestCrash", [] { AndroidUtil::TestCrash(); }},
      {"GetVersionName", [] { EXPECT_EQ(AndroidUtil::GetVersionName(), "0.1"); }},
      {"GetVersionCode", [] { EXPECT_EQ(AndroidUtil::GetVersionCode(), 1); }},
      {"Restart", [] { AndroidUtil::Restart(); }},
      {"getFileDir", [&] { EXPECT_EQ(AndroidUtil::getFileDir(), dir.str("files")); }},
      {"GetDCIMPath", [] { EXPECT_EQ(AndroidUtil::GetDCIMPath(), "null"); }},
      {"RefreshFile", [] { AndroidUtil::RefreshFile("x.png"); }},
      {"batterylevel", [] { EXPECT_EQ(AndroidUtil::batteryLevel(), 0); }},
      {"batteryChargeing", [] { EXPECT_EQ(AndroidUtil::isbatteryCharge(), 0); }},
      {"wifiBo", [] { EXPECT_EQ(AndroidUtil::isWifiNet(), 1); }},
      {"wifiRssi", [] { EXPECT_EQ(AndroidUtil::wifiLevel(), 1); }},
      {"getNetworkClass", [] { EXPECT_EQ(AndroidUtil::netWorkType(), 2); }},
      {"GetCpuInfo", [] { AndroidUtil::GetCpuInfo(); }},
      {"GetSpecicalDeviceUUID", [] { EXPECT_EQ(AndroidUtil::getSpecicalDeviceUUID(), ""); }},
      {"GetPlatformName", [] { EXPECT_EQ(AndroidUtil::getPlatformName(), "desktop"); }},
      {"IsRealAd", [] { EXPECT_EQ(AndroidUtil::isRealAd(), 0); }},
      {"initADs", [] { AndroidUtil::initADs(); }},
      {"iSShowTaptapPrivacyPolicy", [] { EXPECT_EQ(AndroidUtil::iSShowTaptapPrivacyPolicy(), 0); }},
      {"isNeedNameCodeVerifed", [] { EXPECT_EQ(AndroidUtil::isNeedNameCodeVerifed(), 0); }},
      {"SocialSharing", [&] { AndroidUtil::socialSharing("body", "https://example.org", picture, "subject"); }},
      {"copyTextToClipboard", [] { EXPECT_EQ(AndroidUtil::copyTextToClipboard("copied"), 1); }},
      {"createAndLoadTCRewardVideoAd", [] { AndroidUtil::createAndLoadTCRewardVideoAd(); }},
      {"showTCRewardVideoAd", [] { AndroidUtil::showTCRewardVideoAd(); }},
      {"isTCRewardAdReady", [] { EXPECT_FALSE(AndroidUtil::isTCRewardAdReady()); }},
      {"isGooglePlayServicesAvailable", [] { EXPECT_FALSE(AndroidUtil::isGooglePlayServicesAvailable()); }},
      {"GetIP", [] { EXPECT_EQ(AndroidUtil::getIP(), ""); }},
      {"GetScreenBrightness", [] { EXPECT_EQ(AndroidUtil::GetScreenBrightness(), 1); }},
      {"SetScreenBrightness", [] { AndroidUtil::SetScreenBrightness(1); }},
      {"setStatusBarLight", [] { AndroidUtil::setStatusBarLight(1); }},
      {"GetMetaDataValue", [] { EXPECT_EQ(AndroidUtil::GetChannelID(), -1); }},  // the defaults carry none
      {"getFromAssetss", [] { EXPECT_TRUE(AndroidUtil::GetStreamAssetByte("config/host.json")); }},
      {"setFlags", [] { AndroidUtil::HideStatusBar(); }},
  };
  std::set<std::string> reached;
  for (const Case& c : cases) {
    // Counting around the call shows that the operation reached the host exactly once; a wrapper
    // that answered by itself, or asked twice, would fail here.
    const std::size_t before = host->calls().size();
    c.op();
    // This has to stop the test on failure, because back() on the next line needs a non-empty
    // list.
    ASSERT_EQ(host->calls().size(), before + 1) << c.method;
    EXPECT_EQ(host->calls().back(), c.method);
    reached.insert(c.method);
  }
  // The error lines: the report asked for, and the channel number, whose meta-data the defaults
  // leave empty.
  EXPECT_EQ(log.errors(), (std::vector<std::string>{"host: error report: report",
                                                    "AndroidUtil: the channel id of the build is not a number"}));
  // Instance and static names are joined and compared as sets with the names reached above, so a
  // method added to the table without a row here fails the test. A name present in both lists
  // counts once.
  std::vector<std::string> table = host->methodNames();
  for (const std::string& s : host->staticMethodNames()) table.push_back(s);
  EXPECT_EQ(std::set<std::string>(table.begin(), table.end()), reached) << "every method of the table is one the bridge calls";
  EXPECT_EQ(host->clipboard(), "copied") << "the last copy";
  EXPECT_EQ(test::readFile(host->lastSharedPicture()), std::string("\xFF\xD8\xFF\xE0"));
  EXPECT_EQ(fs::path(host->lastSharedPicture()).parent_path(), fs::path(dir.str("files")) / "Share");
}

TEST(HostApp, ANameOutsideTheTableOrArgumentsOfTheWrongKindAreAnsweredWithTheReason) {
  auto host = makeHost(nullptr);
  // Names are matched exactly: the table has hideSplash, and this longer spelling, close to the
  // bridge's own HideSplashScreen, is refused.
  HostResult r = host->call("hideSplashScreen");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "the host activity has no method hideSplashScreen");
  r = host->call("SocialSharing", {std::string("only one")});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("four texts"), std::string::npos);
  // Four texts satisfy the argument check, so this refusal comes from the third one, which cannot
  // be decoded as Base64.
  EXPECT_FALSE(host->call("SocialSharing", {std::string(), std::string(), std::string("not base64 !"), std::string()}).ok);
  // A number stands where the asset's name is expected.
  EXPECT_FALSE(host->callStatic("getAssetBytes", {7}).ok);
  EXPECT_FALSE(host->callStatic("iSAgeTip").ok) << "an instance method is not a static one";
}

TEST(HostApp, TheAndroidIdIsMadeOnceAndReadBack) {
  engine::MemorySettingsStore store;
  // The first host finds an empty store and has to make the id. The second host below is a
  // different object over the same store, so an equal answer can only have come through the stored
  // key.
  const std::string first = std::get<std::string>(makeHost(&store)->call("getSecureSetting", {std::string("android_id")}).value);
  ASSERT_EQ(first.size(), 16u);
  // npos means no character outside the lowercase hexadecimal digits was found.
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(store.getString(HostApp::kAndroidIdKey), first);
  const std::string again = std::get<std::string>(makeHost(&store)->call("getSecureSetting", {std::string("android_id")}).value);
  EXPECT_EQ(again, first);
  // The method takes a setting's name, yet a name other than android_id is refused instead of
  // being answered with an empty text.
  EXPECT_FALSE(makeHost(&store)->call("getSecureSetting", {std::string("bluetooth_name")}).ok);
}

TEST(HostApp, PackagedAssetsAreReadFromInsideTheAssetsFolderOnly) {
  auto host = makeHost(nullptr);
  HostResult r = host->callStatic("getAssetBytes", {std::string("language/essword.dat")});
  ASSERT_TRUE(r.ok) << r.error;
  // Comparing with the size on disk shows that the file arrives whole, with no cut at a zero byte
  // and no line-end conversion.
  EXPECT_EQ(std::get<HostBytes>(r.value).size(), fs::file_size(kAssets + "/language/essword.dat"));

  test::TempDir dir;
  // The link is made in the shared source tree, so the process id in its name keeps test processes
  // running side by side from colliding.
  const fs::path link = fs::path(kAssets) / ("link-out-" + std::to_string(::getpid()));
  fs::create_directory_symlink(dir.path(), link);
  test::writeFile(dir.path() / "secret.txt", "outside");
  // The names cover a climb out of the folder, an absolute path, an empty name, a climb that first
  // enters a real subfolder, a missing file, a file behind the link, and a folder instead of a
  // file. The link's name contains no "..", so checking the text alone would let it through; the
  // path has to be resolved first.
  for (const std::string& name : {std::string("../CMakeLists.txt"), std::string("/etc/hostname"), std::string(""),
                                  std::string("config/../../README.md"), std::string("config/none.json"),
                                  link.filename().string() + "/secret.txt", std::string("config")}) {
    r = host->callStatic("getAssetBytes", {name});
    EXPECT_FALSE(r.ok) << name;
  }
  // Removes the link itself, not the folder it points to. The loop uses EXPECT, so a failed name
  // still leads here and no link stays behind in the assets.
  fs::remove(link);
}

TEST(HostApp, SwitchesComeFromTheFileAndTheEnvironmentAndBadOnesKeepTheDefaultsWithALine) {
  test::TempDir dir;
  // The default of iSAgeTip is 1, so a 1 shows that the default was kept and the 0 of the last row
  // that the file was really read.
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    int errors;
    int ageTip;
  };
  const Case cases[] = {
      {"missing", nullptr, 1, 1},
      {"not JSON", "{ iSAgeTip: ", 1, 1},
      {"not an object", "[1, 2]", 1, 1},
      {"a member of another type", R"({"iSAgeTip": "no", "iSShowPrivacyPolicy": 0})", 1, 1},
      {"good", R"({"iSAgeTip": 0, "metaData": {"game_qq_aid": "q"}})", 0, 0},
  };
  for (const Case& c : cases) {
    const fs::path file = dir.path() / (std::string(c.what) + ".json");
    if (c.text) test::writeFile(file, c.text);
    // A new capture for each row, so the count covers this load only.
    engine::LogCapture log;
    const HostAppConfig config = loadHostAppConfig(file.string());
    EXPECT_EQ(int(log.errors().size()), c.errors) << c.what;
    EXPECT_EQ(config.iSAgeTip, c.ageTip) << c.what;
  }
  // The file's iSAgeTip has the wrong type, but its iSShowPrivacyPolicy is still taken: 0 instead
  // of the default 1. One bad member costs only itself.
  EXPECT_EQ(loadHostAppConfig((dir.path() / "a member of another type.json").string()).iSShowPrivacyPolicy, 0)
      << "the other members are read";

  // The environment is laid over the file: a number and a truth value that are accepted, and a
  // text that is not a number.
  setenv("KLOTSKI_HOST_iSTaptapAntiAddiction", "0", 1);
  setenv("KLOTSKI_HOST_isCanShareOther", "true", 1);
  setenv("KLOTSKI_HOST_iSAgeTip", "yes", 1);
  engine::LogCapture log;
  const HostAppConfig config = loadHostAppConfig((dir.path() / "good.json").string());
  // Unset before the checks, since the variables would otherwise reach every later load in this
  // process.
  unsetenv("KLOTSKI_HOST_iSTaptapAntiAddiction");
  unsetenv("KLOTSKI_HOST_isCanShareOther");
  unsetenv("KLOTSKI_HOST_iSAgeTip");
  EXPECT_EQ(config.iSTaptapAntiAddiction, 0);
  EXPECT_TRUE(config.isCanShareOther);
  // The file says 0 and the default is 1, so a rejected variable falls back to the file's value,
  // not to the default.
  EXPECT_EQ(config.iSAgeTip, 0) << "a value that is no number leaves the file's";
  EXPECT_TRUE(log.containsError("KLOTSKI_HOST_iSAgeTip is not a number"));
  EXPECT_EQ(config.metaData.at("game_qq_aid"), "q");
}

TEST(HostApp, InterfaceTasksWaitForTheMainThreadQueue) {
  auto queue = std::make_shared<engine::MainThreadQueue>();
  HostAppOptions o;
  o.uiThread = queue;
  HostApp host(std::move(o));
  int ran = 0;
  host.runOnUiThread([&] { ++ran; });
  // Still 0 although the call came from the same thread that drains the queue: the task is queued,
  // not run in place.
  EXPECT_EQ(ran, 0);
  queue->runAll();
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace klotski
