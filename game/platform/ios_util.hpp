#pragma once
// The iOS side's calls, as the Android edition of the game has them: fixed answers, and calls
// that do nothing. The game's store page address is a setting of the build.
//
//   iOSUtil::requestIDFA([](const std::string& reply) { ... });   // at once, with "1"
#include <functional>
#include <string>

namespace klotski {

class iOSUtil {
 public:
  // The advertising-identifier permission: answers "1" at once.
  static void requestIDFA(const std::function<void(const std::string&)>& callback);
  static int IsDebugTest() { return 0; }
  static int IsDebugLayoutTest() { return 0; }
  static float getScaleFactor() { return 0; }
  static bool isChineseCNY() { return false; }
  static bool isTCRewardAdReady() { return false; }
  static std::string getCurIOSLang() { return "zh-Hans"; }
  // The Android bridge's getSpecicalDeviceUUID ("" when it has none).
  static std::string specicalDeviceUUID();
  // The Android bridge's isRealAd is not 0.
  static bool isRealAd();
  static void copyTextToClipboard(const std::string&) {}
  static void createAndLoadTCRewardVideoAd() {}
  static void showTCRewardVideoAd() {}
  static void inAppEvaluate() {}
  static void goToProductPage() {}
  static void setStatusBarLight(int) {}
  static void setBannerHeight(float) {}

  // The game's store page (a setting of the build; empty unless set).
  static inline std::string storePageUrl;
};

}  // namespace klotski
