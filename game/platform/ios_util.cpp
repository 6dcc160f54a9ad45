/*
 * Answers the identifier request with "1" before returning, skipping an empty callback, and passes
 * two other queries to AndroidUtil.
 */
#include "game/platform/ios_util.hpp"

#include "game/platform/android_util.hpp"

namespace klotski {

void iOSUtil::requestIDFA(const std::function<void(const std::string&)>& callback) {
  if (callback) callback("1");
}

std::string iOSUtil::specicalDeviceUUID() { return AndroidUtil::getSpecicalDeviceUUID(); }

bool iOSUtil::isRealAd() { return AndroidUtil::isRealAd() != 0; }

}  // namespace klotski
