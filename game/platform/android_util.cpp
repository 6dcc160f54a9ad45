/*
 * Forwards the game's platform requests to the host activity by method name and turns the answers
 * into plain values. One process-wide state holds the joined activity, the platform, the cached
 * answers and the last status-bar value. Typed queries run through ask and plain commands through
 * tell; both rest on invoke, which logs failures. ReadAssetFile and the status-bar change talk to
 * the activity directly. Many operations test the platform first and answer without the host when
 * it is not Android. An activity must be joined before a host call, or that call ends in its
 * default.
 */
#include "game/platform/android_util.hpp"

#include <charconv>
#include <fstream>
#include <iterator>

#include "engine/core/log.hpp"
#include "game/util/file_util_new.hpp"

namespace klotski {

namespace {

struct Bridge {
  std::shared_ptr<HostActivity> activity;
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::function<std::string()> deviceUniqueIdentifier;
  std::string filesDir;  // getFileDir, once not empty
  int channelId = -1;    // GetChannelID; -1: not read yet
  std::string qqAid;     // GetQQAid, once not empty
  int statusBarValue = 0;
};

// The state is built on first use, so a call made while other globals are still being initialised
// finds it ready.
Bridge& bridge() {
  static Bridge b;
  return b;
}

// The platform starts as Desktop, so the operations guarded by this stay off the host until
// SetPlatform chooses Android.
bool onPhone() { return bridge().platform == RuntimePlatform::Android; }

HostResult invoke(std::string_view method, const HostArgs& args, bool isStatic = false) {
  // This copy of the shared pointer keeps the activity alive to the end of the call, even if
  // another one is joined meanwhile.
  const std::shared_ptr<HostActivity> activity = bridge().activity;
  if (!activity) {
    engine::log::error("AndroidUtil: no host activity to call " + std::string(method));
    return HostResult::failure("no host activity");
  }
  HostResult r = isStatic ? activity->callStatic(method, args) : activity->call(method, args);
  // Failures are logged here, so callers that see a result that is not ok just return their
  // default and add no second line.
  if (!r.ok) engine::log::error("AndroidUtil: host method " + std::string(method) + " failed: " + r.error);
  return r;
}

// The method's result of type T, or the fallback (with an error line) when the call fails or
// answers another type.
template <class T>
T ask(std::string_view method, T fallback, const HostArgs& args = {}) {
  HostResult r = invoke(method, args);
  if (!r.ok) return fallback;
  // The held type must be exactly T; nothing is converted. A host that answers the int 80 to
  // ask<float> gets the error line below, and the caller gets the fallback.
  if (const T* v = std::get_if<T>(&r.value)) return *v;
  engine::log::error("AndroidUtil: host method " + std::string(method) + " answered " + hostValueTypeName(r.value) +
                     ", not " + hostValueTypeName(HostValue(fallback)));
  return fallback;
}

// The answer is dropped whatever its type, so a command fails only when the call itself does, and
// its caller is not told.
void tell(std::string_view method, const HostArgs& args = {}) { invoke(method, args); }

// An empty file gives an empty byte vector, while a file that cannot be opened gives none. Nothing
// is logged here.
std::optional<HostBytes> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  HostBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

// The cached directory, channel id and other answers came from the previous activity, so they are
// cleared together with the swap. The platform and the device identifier source do not depend on
// it and stay.
void AndroidUtil::SetHostActivity(std::shared_ptr<HostActivity> activity) {
  Bridge& b = bridge();
  b.activity = std::move(activity);
  b.filesDir.clear();
  b.channelId = -1;
  b.qqAid.clear();
  b.statusBarValue = 0;
}
std::shared_ptr<HostActivity> AndroidUtil::hostActivity() { return bridge().activity; }
void AndroidUtil::SetPlatform(RuntimePlatform platform) { bridge().platform = platform; }
RuntimePlatform AndroidUtil::Platform() { return bridge().platform; }
void AndroidUtil::SetDeviceUniqueIdentifier(std::function<std::string()> source) {
  bridge().deviceUniqueIdentifier = std::move(source);
}

// --- Calls the game relies on ------------------------------------------------------------------

int AndroidUtil::iSTaptapAntiAddiction() { return ask<int>("iSTaptapAntiAddiction", 0); }
int AndroidUtil::IsDebugTest() { return ask<int>("IsDebugTest", 0); }
int AndroidUtil::iSAgeTip() { return ask<int>("iSAgeTip", 0); }
void AndroidUtil::HideSplashScreen() { tell("hideSplash"); }
int AndroidUtil::iSShowPrivacyPolicy() { return ask<int>("iSShowPrivacyPolicy", 0); }
int AndroidUtil::iSShowIndependentPrivacyPolicy() { return ask<int>("iSShowIndependentPrivacyPolicy", 0); }
void AndroidUtil::showIndependentPrivacy() { tell("showIndependentPrivacy"); }
bool AndroidUtil::isCanShareOther() { return ask<bool>("isCanShareOther", false); }

std::optional<HostBytes> AndroidUtil::ReadAssetFile(const std::string& name) {
  const std::shared_ptr<HostActivity> activity = bridge().activity;
  // This goes to the activity directly, not through invoke, so that a failure gives a single error
  // line that carries the asset's name.
  HostResult r = activity ? activity->callStatic("getAssetBytes", {name}) : HostResult::failure("no host activity");
  if (r.ok) {
    if (auto* bytes = std::get_if<HostBytes>(&r.value)) return std::move(*bytes);
    // A wrong answer type is turned into an error text, so it leaves through the same log line and
    // empty result as a failed call.
    r.error = std::string("answered ") + hostValueTypeName(r.value) + ", not bytes";
  }
  engine::log::error("ReadAssetFile " + name + ",error:" + r.error);
  return std::nullopt;
}

std::string AndroidUtil::getPackageName() { return onPhone() ? ask<std::string>("getPackageName", "") : ""; }

std::string AndroidUtil::getExternalFilesDir() {
  // Off the phone this is the game's own persistent path, whereas a failed call on the phone gives
  // an empty string.
  return onPhone() ? ask<std::string>("getExternalFilesDir", "") : FileUtilNew::GetPersisitPath();
}

std::string AndroidUtil::getAndroidId() {
  return ask<std::string>("getSecureSetting", "", {std::string("android_id")});
}

// --- Further calls -------------------------------------------------------------------------------

void AndroidUtil::ReportMsg(const std::string& msg) {
  if (onPhone()) tell("ReportError", {msg});
}
void AndroidUtil::requireVerifyStoragePermissions() {
  if (onPhone()) tell("requireVerifyStoragePermissions");
}
// Not to be confused with GetScreenBrightness further down, which differs only in the case of one
// letter: that one asks another host method, for an int, and answers 1 off the phone where this
// gives 0.
float AndroidUtil::getScreenBrightness() { return onPhone() ? ask<float>("getScreenBrightness", 0.0f) : 0.0f; }
void AndroidUtil::setScreenBrightness(float value) {
  if (onPhone()) tell("PSMScreenBrightness", {value});
}
void AndroidUtil::PSMDelayTime(float time) {
  if (onPhone()) tell("PSMDelayTime", {time});
}
float AndroidUtil::PSMGetDelayTime() { return onPhone() ? ask<float>("PSWGetDelayTime", 0.0f) : 0.0f; }
void AndroidUtil::PSMStart() {
  if (onPhone()) tell("PSMStart");
}
void AndroidUtil::PSMEnd() {
  if (onPhone()) tell("PSMEnd");
}
std::int64_t AndroidUtil::getUnixTimeByCalendar() {
  return onPhone() ? ask<std::int64_t>("getUnixTimeByCalendar", 0) : 0;
}
float AndroidUtil::getElectricValue() { return onPhone() ? ask<float>("getElectricValue", 0.0f) : 0.0f; }
std::string AndroidUtil::GetDownLoadPath() { return onPhone() ? ask<std::string>("GetDownloadPath", "") : ""; }
void AndroidUtil::CopyLabelText(const std::string& msg) {
  if (onPhone()) tell("CopyLabelText", {msg});
}
void AndroidUtil::ShowExit() {
  if (onPhone()) tell("ShowExit");
}
std::string AndroidUtil::GetMemInfo() { return onPhone() ? ask<std::string>("GetMemInfo", "") : ""; }
int AndroidUtil::GetUSS() { return onPhone() ? ask<int>("GetUss", 0) : 0; }
void AndroidUtil::TestCrash() {
  if (onPhone()) tell("TestCrash");
}
std::string AndroidUtil::GetVersionName() { return onPhone() ? ask<std::string>("GetVersionName", "") : ""; }
int AndroidUtil::GetVersionCode() { return ask<int>("GetVersionCode", 0); }
void AndroidUtil::Restart() { tell("Restart"); }

std::string AndroidUtil::getFileDir() {
  Bridge& b = bridge();
  // An empty answer is not kept, so the host is asked again on the next call until it gives a
  // path.
  if (b.filesDir.empty()) b.filesDir = ask<std::string>("getFileDir", "");
  return b.filesDir;
}

// Off the phone the answer is the four-letter text "null", so testing for an empty string does not
// catch that case; a failed call on the phone does give an empty one.
std::string AndroidUtil::GetDCIMPath() { return onPhone() ? ask<std::string>("GetDCIMPath", "") : "null"; }
void AndroidUtil::RefreshFile(const std::string& name) {
  if (onPhone()) tell("RefreshFile", {name});
}
// The string is what the host looks up, and here its spelling differs from the C++ name, as in
// several calls around it. Renaming the C++ method must leave the string alone.
int AndroidUtil::batteryLevel() { return onPhone() ? ask<int>("batterylevel", 0) : 0; }
int AndroidUtil::isbatteryCharge() { return onPhone() ? ask<int>("batteryChargeing", 0) : 0; }
// Off the phone this reports 1, but a failed call on the phone reports 0. The next two calls also
// have a desktop answer that differs from their failure value.
int AndroidUtil::isWifiNet() { return onPhone() ? ask<int>("wifiBo", 0) : 1; }
int AndroidUtil::wifiLevel() { return onPhone() ? ask<int>("wifiRssi", 0) : 1; }
int AndroidUtil::netWorkType() { return onPhone() ? ask<int>("getNetworkClass", 0) : 2; }
std::string AndroidUtil::GetCpuInfo() { return ask<std::string>("GetCpuInfo", ""); }
std::string AndroidUtil::getSpecicalDeviceUUID() { return ask<std::string>("GetSpecicalDeviceUUID", ""); }
std::string AndroidUtil::getPlatformName() { return ask<std::string>("GetPlatformName", ""); }
int AndroidUtil::isRealAd() { return ask<int>("IsRealAd", 0); }
void AndroidUtil::initADs() { tell("initADs"); }
int AndroidUtil::iSShowTaptapPrivacyPolicy() { return ask<int>("iSShowTaptapPrivacyPolicy", 0); }
int AndroidUtil::isNeedNameCodeVerifed() { return ask<int>("isNeedNameCodeVerifed", 0); }
void AndroidUtil::socialSharing(const std::string& body, const std::string& url, const std::string& imageData,
                                const std::string& subject) {
  tell("SocialSharing", {body, url, imageData, subject});
}
int AndroidUtil::copyTextToClipboard(const std::string& text) { return ask<int>("copyTextToClipboard", 0, {text}); }
void AndroidUtil::createAndLoadTCRewardVideoAd() { tell("createAndLoadTCRewardVideoAd"); }
void AndroidUtil::showTCRewardVideoAd() { tell("showTCRewardVideoAd"); }
bool AndroidUtil::isTCRewardAdReady() { return ask<bool>("isTCRewardAdReady", false); }
bool AndroidUtil::isGooglePlayServicesAvailable() { return ask<bool>("isGooglePlayServicesAvailable", false); }
std::string AndroidUtil::getIP() { return onPhone() ? ask<std::string>("GetIP", "") : ""; }
int AndroidUtil::GetScreenBrightness() { return onPhone() ? ask<int>("GetScreenBrightness", 0) : 1; }
void AndroidUtil::SetScreenBrightness(int value) {
  // This line comes before the platform test, so it is logged off the phone as well.
  engine::log::debug("idletest " + std::to_string(value));
  if (onPhone()) tell("SetScreenBrightness", {value});
}
void AndroidUtil::setStatusBarLight(int value) { tell("setStatusBarLight", {value}); }

int AndroidUtil::GetChannelID() {
  Bridge& b = bridge();
  // As -1 marks a value not read yet, a build whose text is "-1" is never taken as cached and is
  // read on each call.
  if (b.channelId != -1) return b.channelId;
  const std::string text = ask<std::string>("GetMetaDataValue", "", {std::string("game_php_channel_id")});
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be one number that fits an int. "12a" parses as 12 but stops at the
  // letter, so ptr is not end and the text is refused; a leading space, a plus sign or an overflow
  // fails through ec. Nothing is cached on this path.
  if (text.empty() || ec != std::errc() || ptr != end) {
    engine::log::error("AndroidUtil: the channel id of the build is not a number");
    return -1;
  }
  b.channelId = value;
  return value;
}

std::string AndroidUtil::GetQQAid() {
  Bridge& b = bridge();
  if (b.qqAid.empty()) b.qqAid = ask<std::string>("GetMetaDataValue", "", {std::string("game_qq_aid")});
  return b.qqAid;
}

// --- Without a host call of their own ------------------------------------------------------------

std::string AndroidUtil::imeiStr() {
  const auto& source = bridge().deviceUniqueIdentifier;
  // The source is tested before the call because calling an empty std::function throws.
  return onPhone() && source ? source() : std::string();
}

std::optional<HostBytes> AndroidUtil::GetStreamAssetByte(const std::string& path) {
  if (onPhone()) {
    // Unlike ReadAssetFile, this calls the method on the activity instance and not as a static
    // one.
    HostResult r = invoke("getFromAssetss", {path});
    if (!r.ok) return std::nullopt;
    if (auto* bytes = std::get_if<HostBytes>(&r.value)) return std::move(*bytes);
    engine::log::error("AndroidUtil: host method getFromAssetss answered " + std::string(hostValueTypeName(r.value)) +
                       ", not bytes");
    return std::nullopt;
  }
  return readFile(FileUtilNew::GetStreamingPath() + "/" + path);
}

std::optional<HostBytes> AndroidUtil::LoadByteByFile(const std::string& path) { return readFile(path); }

void AndroidUtil::HideStatusBar() { setStatusBarValue(FLAG_FULLSCREEN); }
void AndroidUtil::ShowStatusBar() { setStatusBarValue(FLAG_FORCE_NOT_FULLSCREEN); }

void AndroidUtil::setStatusBarValue(int value) {
  // The value is stored before the activity is checked, so statusBarValue reports the request even
  // when no host is there to carry it out.
  bridge().statusBarValue = value;
  const std::shared_ptr<HostActivity> activity = bridge().activity;
  if (!activity) {
    engine::log::error("AndroidUtil: no host activity to change the status bar");
    return;
  }
  // The queued task holds only a weak pointer, so it does not keep an activity alive that the rest
  // of the program has let go; the task then does nothing.
  std::weak_ptr<HostActivity> weak = activity;
  activity->runOnUiThread([weak] {
    // The value stored when the task runs: a later request overrides an earlier one still queued.
    const std::shared_ptr<HostActivity> a = weak.lock();
    if (!a) return;
    // If 1024 and then 2048 are requested before the first task runs, both tasks send 2048.
    const int flags = bridge().statusBarValue;
    // The value is passed as both flags and mask, the argument order of Android's Window.setFlags,
    // where equal arguments set those bits and leave the others as they were.
    HostResult r = a->call("setFlags", {flags, flags});
    if (!r.ok) engine::log::error("AndroidUtil: host method setFlags failed: " + r.error);
  });
}

// This is the last value requested, not what the window shows; it is 0 again after an activity is
// joined.
int AndroidUtil::statusBarValue() { return bridge().statusBarValue; }

}  // namespace klotski
