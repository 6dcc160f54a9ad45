#pragma once
// The bridge to the host application: every operation calls the host activity's method of that
// name (the phone's runtime bridge), and returns its result.
//
//   AndroidUtil::SetHostActivity(host);                 // once, when the host is joined
//   if (AndroidUtil::iSAgeTip() == 1) ageButton.setActive(true);
//   std::optional<HostBytes> words = AndroidUtil::ReadAssetFile("language/essword.dat");
//
// Where the game does not run on the phone (RuntimePlatform other than Android), the operations
// that have a desktop answer give it without calling the host (getPackageName "", wifi 1, ...);
// the others are always asked of the host, which on this machine is services/hostapp's stand-in.
// A host method that is missing, fails or answers another type is an error line in the host log
// and the operation's default (0, false, "", none); nothing throws. Arguments and results are
// never logged (they may be identifiers or the player's text).
//
// Main thread only: the state (the joined activity, the caches) is process-wide and unguarded.
// The status-bar change runs on the host's user-interface thread through a posted task.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/protocol/host_activity.hpp"

namespace klotski {

enum class RuntimePlatform { Android, IPhone, Desktop };

class AndroidUtil {
 public:
  // Window flag values of the status bar requests (full screen, forced non-full screen).
  static constexpr int FLAG_FULLSCREEN = 1024;
  static constexpr int FLAG_FORCE_NOT_FULLSCREEN = 2048;

  // --- The bridge itself -----------------------------------------------------------------------
  // The host activity the calls go to (null: none joined; every call is then an error line and
  // its default). Joining another one forgets the caches.
  static void SetHostActivity(std::shared_ptr<HostActivity> activity);
  static std::shared_ptr<HostActivity> hostActivity();
  // The platform the game runs on: Desktop on this machine (tests may choose another).
  static void SetPlatform(RuntimePlatform platform);
  static RuntimePlatform Platform();
  // The engine's unique device identifier, which imeiStr gives on the phone.
  static void SetDeviceUniqueIdentifier(std::function<std::string()> source);

  // --- Calls the game relies on ----------------------------------------------------------------
  static int iSTaptapAntiAddiction();
  static int IsDebugTest();
  static int iSAgeTip();
  static void HideSplashScreen();
  static int iSShowPrivacyPolicy();
  static int iSShowIndependentPrivacyPolicy();
  static void showIndependentPrivacy();
  static bool isCanShareOther();
  // A file inside the application package ("language/essword.dat"); none (with an error line
  // "ReadAssetFile <name>,error:<why>") when it cannot be read.
  static std::optional<HostBytes> ReadAssetFile(const std::string& name);
  static std::string getPackageName();
  static std::string getExternalFilesDir();
  // The device's Android ID (the secure setting "android_id", read through the activity).
  static std::string getAndroidId();

  // --- Further calls the bridge offers ---------------------------------------------------------
  static void ReportMsg(const std::string& msg);
  static void requireVerifyStoragePermissions();
  static float getScreenBrightness();
  static void setScreenBrightness(float value);
  static void PSMDelayTime(float time);
  static float PSMGetDelayTime();
  static void PSMStart();
  static void PSMEnd();
  static std::int64_t getUnixTimeByCalendar();
  static float getElectricValue();
  static std::string GetDownLoadPath();
  static void CopyLabelText(const std::string& msg);
  static void ShowExit();
  static std::string GetMemInfo();
  static int GetUSS();
  static void TestCrash();
  static std::string GetVersionName();
  static int GetVersionCode();
  static void Restart();
  // Cached once it is not empty.
  static std::string getFileDir();
  static std::string GetDCIMPath();
  static void RefreshFile(const std::string& name);
  static int batteryLevel();
  static int isbatteryCharge();
  static int isWifiNet();
  static int wifiLevel();
  static int netWorkType();
  static std::string GetCpuInfo();
  static std::string getSpecicalDeviceUUID();
  static std::string getPlatformName();
  static int isRealAd();
  static void initADs();
  static int iSShowTaptapPrivacyPolicy();
  static int isNeedNameCodeVerifed();
  static void socialSharing(const std::string& body, const std::string& url, const std::string& imageData,
                            const std::string& subject);
  static int copyTextToClipboard(const std::string& text);
  static void createAndLoadTCRewardVideoAd();
  static void showTCRewardVideoAd();
  static bool isTCRewardAdReady();
  static bool isGooglePlayServicesAvailable();
  static std::string getIP();
  static int GetScreenBrightness();
  static void SetScreenBrightness(int value);
  static void setStatusBarLight(int value);
  // The channel number of the build's meta-data "game_php_channel_id", read once and cached
  // (-1 until read; a text that is no number is an error line and answers -1, asked again later).
  static int GetChannelID();
  // The meta-data "game_qq_aid", cached once it is not empty.
  static std::string GetQQAid();

  // --- Operations without a host call of their own ---------------------------------------------
  static std::string imeiStr();
  // On the phone the host's packaged asset; elsewhere the file at the packaged-data folder + "/" +
  // path; none when it cannot be read.
  static std::optional<HostBytes> GetStreamAssetByte(const std::string& path);
  // The file's bytes, or none when it cannot be read.
  static std::optional<HostBytes> LoadByteByFile(const std::string& path);
  static void HideStatusBar();
  static void ShowStatusBar();
  // Stores the value and posts the window-flag change to the host's user-interface thread, which
  // reads the stored value when it runs.
  static void setStatusBarValue(int value);
  static int statusBarValue();
};

}  // namespace klotski
