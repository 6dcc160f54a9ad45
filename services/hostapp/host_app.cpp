/*
 * Answers calls made by method name with typed arguments, in the manner of an Android host
 * activity, using configuration, local files and fixed desktop values. call and callStatic each
 * search their own table through dispatch, and the entry found either answers directly or passes
 * the arguments to a member such as asset, share or copyText. Unknown names, wrong arguments and
 * failed file work come back as a failed HostResult with a message. The configuration is read from
 * a file first and then overridden from the environment. The object also keeps the call log, the
 * last copied text and the share counter between calls.
 */
#include "services/hostapp/host_app.hpp"

#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/kit/app_settings.hpp"
#include "game/util/text_cipher.hpp"

namespace klotski {

// Members listed here are the ones the JSON settings can fill. A new switch also needs its own
// line in applyHostAppEnvironment to be overridable, and an entry in table() to be callable.
// metaData comes from the file alone, as it has no environment override.
ENGINE_JSON_RECORD(HostAppConfig, iSTaptapAntiAddiction, IsDebugTest, iSAgeTip, iSShowPrivacyPolicy,
                   iSShowIndependentPrivacyPolicy, isNeedNameCodeVerifed, iSShowTaptapPrivacyPolicy, isCanShareOther,
                   IsRealAd, packageName, versionName, versionCode, platformName, metaData)

namespace fs = std::filesystem;

namespace {

void note(const std::string& text) { engine::log::debug("host: " + text); }

// --- Arguments -----------------------------------------------------------------------------------

template <class T>
const T* arg(const HostArgs& args, std::size_t i) {
  // Gives null both when the argument is missing and when it holds another type, so callers need
  // one test for both. std::get_if does not convert: an int passed where a float is expected
  // counts as wrong.
  return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
}

HostResult badArgs(std::string_view method, const char* expected) {
  return HostResult::failure(std::string(method) + " takes " + expected);
}

// --- The environment -----------------------------------------------------------------------------

bool parseInt(std::string_view text, int& out) {
  // The words let a switch be written as true or false in the environment. They are matched
  // exactly, so "True" falls through to the number parser and is refused.
  if (text == "true") { out = 1; return true; }
  if (text == "false") { out = 0; return true; }
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // The whole text must be a number. For "12a" from_chars succeeds and stores 12, but ptr stops at
  // the "a" and the result is false. A leading space or plus sign is refused too.
  return ec == std::errc() && ptr == end && !text.empty();
}

void overrideInt(const char* member, int& field) {
  const std::string name = std::string("KLOTSKI_HOST_") + member;
  const char* value = std::getenv(name.c_str());
  if (!value) return;
  // Parsed into a local because parseInt may have written to its output before it reports failure.
  // The field therefore keeps its earlier value when the text is malformed, and an error is
  // logged.
  int parsed = 0;
  if (parseInt(value, parsed)) field = parsed;
  else engine::log::error("host: " + name + " is not a number; ignored");
}

void overrideText(const char* member, std::string& field) {
  const std::string name = std::string("KLOTSKI_HOST_") + member;
  // Only an unset variable leaves the field alone. One that is set but empty replaces the
  // configured text with an empty one.
  if (const char* value = std::getenv(name.c_str())) field = value;
}

// --- Files ---------------------------------------------------------------------------------------

// A packaged asset's path inside the assets folder, or the reason it is none: a name that is
// empty, absolute, climbs with "..", or leads out of the folder through a link is not an asset
// (a package's assets cannot name anything outside the package).
std::string assetPath(const std::string& assetsDir, const std::string& name, std::string& why) {
  const fs::path rel(name);
  if (name.empty() || rel.is_absolute()) {
    why = "not a packaged asset name";
    return {};
  }
  // Compares whole path parts, so a file called "a..b" is allowed while "x/../y" is refused, even
  // though it would end inside the folder.
  for (const fs::path& part : rel)
    if (part == "..") {
      why = "not a packaged asset name";
      return {};
    }
  std::error_code ec;
  // The root is resolved as well as the file, since both must be free of links for the comparison
  // below. If the assets folder were itself reached through a link, an unresolved root would match
  // none of its own files.
  const fs::path root = fs::canonical(assetsDir, ec);
  if (ec) {
    why = "the assets folder cannot be read";
    return {};
  }
  const fs::path file = fs::canonical(root / rel, ec);
  // canonical fails for a path that does not exist, and the second test turns away folders, so the
  // caller gets only something it can open and read.
  if (ec || !fs::is_regular_file(file, ec)) {
    why = "no such asset";
    return {};
  }
  // Every part of the root must lead the file's path. Comparing parts rather than characters
  // matters: as plain text "/data/assets" is a prefix of "/data/assets2/x", but here "assets" and
  // "assets2" differ and the file is refused.
  auto r = root.begin(), f = file.begin();
  for (; r != root.end(); ++r, ++f)
    if (f == file.end() || *f != *r) {
      why = "not a packaged asset";
      return {};
    }
  return file.string();
}

std::string randomHex(int digits) {
  std::random_device rd;
  static constexpr char hex[] = "0123456789abcdef";
  std::string id;
  // The mask keeps the low four bits, a value from 0 to 15, so the index stays inside the table
  // and each digit carries four bits. Sixteen digits make a 64-bit id.
  for (int i = 0; i < digits; ++i) id.push_back(hex[rd() & 15u]);
  return id;
}

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
    }
  return {};
}

// The picture's file extension from its first bytes.
const char* pictureExtension(const TextCipher::Bytes& b) {
  // The size is tested first so that short data is not read past its end. Bytes that match neither
  // signature still get a name, ending in .bin, so an unknown picture format does not make the
  // share fail.
  if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return ".png";
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ".jpg";
  return ".bin";
}

}  // namespace

HostAppConfig loadHostAppConfig(const std::string& path) {
  HostAppConfig config = engine::loadSettingsMembers<HostAppConfig>(path, "host configuration");
  // Applied after the file so that the environment wins. Swapping the two steps would let the
  // file's values replace the overrides.
  applyHostAppEnvironment(config);
  return config;
}

void applyHostAppEnvironment(HostAppConfig& config) {
  overrideInt("iSTaptapAntiAddiction", config.iSTaptapAntiAddiction);
  overrideInt("IsDebugTest", config.IsDebugTest);
  overrideInt("iSAgeTip", config.iSAgeTip);
  overrideInt("iSShowPrivacyPolicy", config.iSShowPrivacyPolicy);
  overrideInt("iSShowIndependentPrivacyPolicy", config.iSShowIndependentPrivacyPolicy);
  overrideInt("isNeedNameCodeVerifed", config.isNeedNameCodeVerifed);
  overrideInt("iSShowTaptapPrivacyPolicy", config.iSShowTaptapPrivacyPolicy);
  // This member is a bool while overrideInt needs an int to refer to, so the value goes through a
  // local. Any number other than 0 turns it on: "2" gives true.
  int share = config.isCanShareOther ? 1 : 0;
  overrideInt("isCanShareOther", share);
  config.isCanShareOther = share != 0;
  overrideInt("IsRealAd", config.IsRealAd);
  overrideText("packageName", config.packageName);
  overrideText("versionName", config.versionName);
  overrideInt("versionCode", config.versionCode);
  overrideText("platformName", config.platformName);
}

HostApp::HostApp(HostAppOptions options) : options_(std::move(options)) {}
HostApp::~HostApp() = default;

// The activity's methods. Answers of the switches and the build come from the configuration;
// the device's facts are those the desktop has (the values a desktop build of the game would use
// without asking: no battery, a wifi network, brightness 1, no download or picture folder).
const std::map<std::string, HostApp::Method, std::less<>>& HostApp::table() {
  using R = HostResult;
  // Built on first use and shared by every HostApp, which is why the entries capture nothing and
  // receive the object as h. The transparent std::less<> lets dispatch search with a string_view
  // without making a string. Names are matched exactly, including case: getScreenBrightness and
  // GetScreenBrightness are separate entries with different result types.
  static const std::map<std::string, Method, std::less<>> t = {
      // The channel's switches.
      {"iSTaptapAntiAddiction", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.iSTaptapAntiAddiction); }},
      {"IsDebugTest", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.IsDebugTest); }},
      {"iSAgeTip", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.iSAgeTip); }},
      {"iSShowPrivacyPolicy", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.iSShowPrivacyPolicy); }},
      {"iSShowIndependentPrivacyPolicy",
       [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.iSShowIndependentPrivacyPolicy); }},
      {"isNeedNameCodeVerifed", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.isNeedNameCodeVerifed); }},
      {"iSShowTaptapPrivacyPolicy",
       [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.iSShowTaptapPrivacyPolicy); }},
      {"isCanShareOther", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.isCanShareOther); }},
      {"IsRealAd", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.IsRealAd); }},
      // The host's own screens.
      {"hideSplash", [](HostApp&, const HostArgs&) { note("splash screen hidden (the desktop shows none)"); return R::none(); }},
      {"showIndependentPrivacy",
       [](HostApp&, const HostArgs&) { note("the host's own privacy screen asked for (the desktop host has none)"); return R::none(); }},
      {"ShowExit", [](HostApp&, const HostArgs&) { note("the host's exit question asked for (none on the desktop)"); return R::none(); }},
      {"setStatusBarLight", [](HostApp&, const HostArgs& a) {
         if (!arg<int>(a, 0)) return badArgs("setStatusBarLight", "an int");
         note("status bar text " + std::string(*arg<int>(a, 0) ? "light" : "dark") + " (the desktop has no status bar)");
         return R::none();
       }},
      {"setFlags", [](HostApp& h, const HostArgs& a) { return h.windowFlags(a); }},
      // The build and the application.
      {"getPackageName", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.packageName); }},
      {"getExternalFilesDir", [](HostApp& h, const HostArgs&) { return R::of(h.options_.filesDir); }},
      {"getFileDir", [](HostApp& h, const HostArgs&) { return R::of(h.options_.filesDir); }},
      {"GetVersionName", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.versionName); }},
      {"GetVersionCode", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.versionCode); }},
      {"GetPlatformName", [](HostApp& h, const HostArgs&) { return R::of(h.options_.config.platformName); }},
      {"GetMetaDataValue", [](HostApp& h, const HostArgs& a) { return h.metaData(a); }},
      {"Restart", [](HostApp&, const HostArgs&) { note("restart asked for; the desktop game does not restart itself"); return R::none(); }},
      {"initADs", [](HostApp&, const HostArgs&) { note("the host's own ad start asked for (the game starts its ads itself)"); return R::none(); }},
      {"getFromAssetss", [](HostApp& h, const HostArgs& a) { return h.asset("getFromAssetss", a); }},
      // The device.
      {"getSecureSetting", [](HostApp& h, const HostArgs& a) { return h.secureSetting(a); }},
      {"GetSpecicalDeviceUUID", [](HostApp&, const HostArgs&) { return R::of(std::string()); }},
      {"GetCpuInfo", [](HostApp&, const HostArgs&) { return R::of(cpuModel()); }},
      {"GetMemInfo", [](HostApp&, const HostArgs&) { return R::of(std::string()); }},
      {"GetUss", [](HostApp&, const HostArgs&) { return R::of(0); }},
      {"GetIP", [](HostApp&, const HostArgs&) { return R::of(std::string()); }},
      {"GetDownloadPath", [](HostApp&, const HostArgs&) { return R::of(std::string()); }},
      {"GetDCIMPath", [](HostApp&, const HostArgs&) { return R::of(std::string("null")); }},
      {"getUnixTimeByCalendar", [](HostApp&, const HostArgs&) { return R::of(std::int64_t{0}); }},
      {"batterylevel", [](HostApp&, const HostArgs&) { return R::of(0); }},
      {"batteryChargeing", [](HostApp&, const HostArgs&) { return R::of(0); }},
      {"getElectricValue", [](HostApp&, const HostArgs&) { return R::of(0.0f); }},
      {"wifiBo", [](HostApp&, const HostArgs&) { return R::of(1); }},
      {"wifiRssi", [](HostApp&, const HostArgs&) { return R::of(1); }},
      {"getNetworkClass", [](HostApp&, const HostArgs&) { return R::of(2); }},
      {"getScreenBrightness", [](HostApp&, const HostArgs&) { return R::of(0.0f); }},
      {"GetScreenBrightness", [](HostApp&, const HostArgs&) { return R::of(1); }},
      {"PSMScreenBrightness", [](HostApp&, const HostArgs& a) {
         // Needs a real float: an int 1 is refused here, while SetScreenBrightness below takes the
         // int and refuses the float.
         if (!arg<float>(a, 0)) return badArgs("PSMScreenBrightness", "a float");
         note("screen brightness asked for (the desktop keeps its own)");
         return R::none();
       }},
      {"SetScreenBrightness", [](HostApp&, const HostArgs& a) {
         if (!arg<int>(a, 0)) return badArgs("SetScreenBrightness", "an int");
         note("screen brightness asked for (the desktop keeps its own)");
         return R::none();
       }},
      {"PSMDelayTime", [](HostApp&, const HostArgs& a) { return arg<float>(a, 0) ? R::none() : badArgs("PSMDelayTime", "a float"); }},
      {"PSWGetDelayTime", [](HostApp&, const HostArgs&) { return R::of(0.0f); }},
      {"PSMStart", [](HostApp&, const HostArgs&) { note("power saving mode start (none on the desktop)"); return R::none(); }},
      {"PSMEnd", [](HostApp&, const HostArgs&) { note("power saving mode end (none on the desktop)"); return R::none(); }},
      {"requireVerifyStoragePermissions", [](HostApp&, const HostArgs&) { note("storage permission: granted on the desktop"); return R::none(); }},
      {"RefreshFile", [](HostApp&, const HostArgs& a) {
         return arg<std::string>(a, 0) ? R::none() : badArgs("RefreshFile", "a text");
       }},
      {"ReportError", [](HostApp&, const HostArgs& a) {
         if (!arg<std::string>(a, 0)) return badArgs("ReportError", "a text");
         engine::log::error("host: error report: " + *arg<std::string>(a, 0));
         return R::none();
       }},
      {"TestCrash", [](HostApp&, const HostArgs&) { note("a test crash asked for; the desktop host does not crash"); return R::none(); }},
      // Sharing and the clipboard.
      {"SocialSharing", [](HostApp& h, const HostArgs& a) { return h.share(a); }},
      {"copyTextToClipboard", [](HostApp& h, const HostArgs& a) { return h.copyText(a); }},
      {"CopyLabelText", [](HostApp& h, const HostArgs& a) {
         // Shares the copying with copyTextToClipboard but drops its result of 1, and rebuilds the
         // failure so that the message names the method that was called.
         HostResult r = h.copyText(a);
         return r.ok ? R::none() : badArgs("CopyLabelText", "a text");
       }},
      // Another ad network and the platform's services, which the desktop has not.
      {"createAndLoadTCRewardVideoAd", [](HostApp&, const HostArgs&) { note("no second ad network on the desktop"); return R::none(); }},
      {"showTCRewardVideoAd", [](HostApp&, const HostArgs&) { note("no second ad network on the desktop"); return R::none(); }},
      {"isTCRewardAdReady", [](HostApp&, const HostArgs&) { return R::of(false); }},
      {"isGooglePlayServicesAvailable", [](HostApp&, const HostArgs&) { return R::of(false); }},
  };
  return t;
}

const std::map<std::string, HostApp::Method, std::less<>>& HostApp::staticTable() {
  // Kept apart from the instance methods, so getAssetBytes is found only through callStatic and
  // getFromAssetss only through call, although both end in asset.
  static const std::map<std::string, Method, std::less<>> t = {
      {"getAssetBytes", [](HostApp& h, const HostArgs& a) { return h.asset("getAssetBytes", a); }},
  };
  return t;
}

HostResult HostApp::dispatch(const std::map<std::string, Method, std::less<>>& t, std::string_view method,
                             const HostArgs& args) {
  // Recorded before the lookup, so the log also holds names that turn out to be unknown and calls
  // whose arguments are refused.
  calls_.emplace_back(method);
  auto it = t.find(method);
  if (it == t.end()) return HostResult::failure("the host activity has no method " + std::string(method));
  return it->second(*this, args);
}

HostResult HostApp::call(std::string_view method, const HostArgs& args) { return dispatch(table(), method, args); }
HostResult HostApp::callStatic(std::string_view method, const HostArgs& args) {
  return dispatch(staticTable(), method, args);
}

void HostApp::runOnUiThread(std::function<void()> task) {
  // An empty function is dropped here because calling it later would throw std::bad_function_call.
  if (!task) return;
  // With a queue the task is handed over to be run from there. Without one it runs at once, before
  // this function returns, so a caller must not rely on the task being delayed.
  if (options_.uiThread) options_.uiThread->post(std::move(task));
  else task();
}

std::vector<std::string> HostApp::methodNames() const {
  std::vector<std::string> names;
  // The map's order makes the list sorted by character code, with capitals before small letters:
  // "TestCrash" comes ahead of "batterylevel".
  for (const auto& [name, m] : table()) names.push_back(name);
  return names;
}

std::vector<std::string> HostApp::staticMethodNames() const {
  std::vector<std::string> names;
  for (const auto& [name, m] : staticTable()) names.push_back(name);
  return names;
}

HostResult HostApp::asset(std::string_view method, const HostArgs& args) {
  const std::string* name = arg<std::string>(args, 0);
  // Exactly one argument is accepted, unlike metaData and secureSetting, which ignore extra ones.
  // The method name is passed in only for this message, as two table entries share the code.
  if (!name || args.size() != 1) return badArgs(method, "one text");
  std::string why;
  const std::string path = assetPath(options_.assetsDir, *name, why);
  if (path.empty()) return HostResult::failure(why + ": " + *name);
  std::ifstream in(path, std::ios::binary);
  HostBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Catches a file that could not be opened, where the stream has failed without reaching the end.
  // An empty asset is not an error and gives zero bytes.
  if (!in && !in.eof()) return HostResult::failure("cannot read " + *name);
  return HostResult::of(std::move(bytes));
}

HostResult HostApp::androidId() {
  // Without a settings store the id is made on the first request and lives only as long as this
  // object; later requests return the same one.
  if (!options_.settings) {
    if (androidId_.empty()) androidId_ = randomHex(16);
    return HostResult::of(androidId_);
  }
  std::string id = options_.settings->getString(kAndroidIdKey);
  // Length is the only test, so a stored text of 16 characters is returned as it is. A missing,
  // shorter or longer one is replaced and written back before it is returned.
  if (id.size() != 16) {  // none yet (or not one of ours): made once and kept
    id = randomHex(16);
    options_.settings->setString(kAndroidIdKey, id);
  }
  return HostResult::of(id);
}

HostResult HostApp::secureSetting(const HostArgs& args) {
  const std::string* name = arg<std::string>(args, 0);
  if (!name) return badArgs("getSecureSetting", "a text");
  if (*name == "android_id") return androidId();
  // An unknown setting is a failure, whereas metaData below answers an unknown name with an empty
  // text.
  return HostResult::failure("no secure setting " + *name);
}

HostResult HostApp::metaData(const HostArgs& args) {
  const std::string* name = arg<std::string>(args, 0);
  if (!name) return badArgs("GetMetaDataValue", "a text");
  auto it = options_.config.metaData.find(*name);
  // A caller cannot tell an absent name from one stored with an empty value, as both give an empty
  // text.
  return HostResult::of(it == options_.config.metaData.end() ? std::string() : it->second);
}

HostResult HostApp::share(const HostArgs& args) {
  // All four texts must be present even though only the picture is used below. This check also
  // makes the unchecked dereference of argument 2 valid.
  for (std::size_t i = 0; i < 4; ++i)
    if (!arg<std::string>(args, i)) return badArgs("SocialSharing", "four texts (body, address, picture, subject)");
  const std::string& imageData = *arg<std::string>(args, 2);
  if (imageData.empty()) {
    note("shared a text (no picture)");
    return HostResult::none();
  }
  std::optional<TextCipher::Bytes> bytes = TextCipher::Base64Decode(imageData);
  if (!bytes || bytes->empty()) return HostResult::failure("SocialSharing: the picture is not Base64");
  const fs::path folder = fs::path(options_.filesDir) / "Share";
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The counter gives each picture shared by this object its own name and moves on even if the
  // write then fails. A file already bearing that name is overwritten, because the stream opens
  // with trunc.
  const fs::path file = folder / ("share_" + std::to_string(++shares_) + pictureExtension(*bytes));
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
  // Closed before the test so that an error while flushing the last bytes shows in the stream's
  // state. lastShared_ changes only after a complete write and otherwise keeps the previous
  // picture's path.
  out.close();
  if (ec || !out) return HostResult::failure("SocialSharing: cannot write " + file.string());
  lastShared_ = file.string();
  note("shared a picture: " + lastShared_);
  return HostResult::none();
}

HostResult HostApp::copyText(const HostArgs& args) {
  const std::string* text = arg<std::string>(args, 0);
  if (!text) return badArgs("copyTextToClipboard", "a text");
  // Stored before SDL is asked, so the text is kept even in a run without video. SDL's clipboard
  // belongs to its video subsystem, hence the check. A refusal by the desktop is only noted, and
  // the caller still gets 1.
  clipboard_ = *text;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text->c_str()) != 0)
    note(std::string("the desktop clipboard refused the text: ") + SDL_GetError());
  return HostResult::of(1);
}

HostResult HostApp::windowFlags(const HostArgs& args) {
  const int* flags = arg<int>(args, 0);
  if (!flags || !arg<int>(args, 1)) return badArgs("setFlags", "two ints (flags, mask)");
  // Compares the whole value rather than single bits, so 1024 and 2048 together, 3072, are logged
  // as "other". The mask must be given as an int, but its value has no effect.
  const char* what = *flags == 1024 ? "full screen" : *flags == 2048 ? "not full screen" : "other";
  note("window flags " + std::to_string(*flags) + " (" + what + "; the desktop window keeps its own)");
  return HostResult::none();
}

}  // namespace klotski
