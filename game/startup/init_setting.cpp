/*
 * Applies the screen and frame settings and runs the log clean-up around the component's life. The
 * clean-up thread is started in start(), and both quitting and destruction join it through
 * waitForCleanUp(). Gaining focus only sets the frame rate again.
 */
#include "game/startup/init_setting.hpp"

#include "engine/core/scene.hpp"
#include "engine/device/device.hpp"
#include "game/platform/android_util.hpp"
#include "game/startup/android_del_cache.hpp"
#include "game/util/debug_ex.hpp"

namespace klotski {

void initSetting::awake() {
  if (!instance_) instance_ = this;
}

void initSetting::start() {
  engine::Device* device = scene().system<engine::Device>();
  if (device) device->setScreenSleep(false);
  if (cleanUp && AndroidUtil::Platform() != RuntimePlatform::IPhone) {
    // The folders are looked up on the main thread and copied into the lambda, so the worker never
    // touches this component.
    const AndroidDelCache::Folders folders = AndroidDelCache::folders();
    cleaner_ = std::thread([folders] { AndroidDelCache::DeleteLogs(folders); });
  }
  // A phone tells the game it has the focus as it starts; this desktop starts focused.
  if (!device || device->focused()) applyFrameRate();
}

void initSetting::onApplicationFocus(bool focused) {
  if (focused) applyFrameRate();
}

void initSetting::applyFrameRate() {
  engine::Device* device = scene().system<engine::Device>();
  scene().setTargetFrameRate(kTargetFrameRate);
  if (device) device->setVSyncCount(kVSyncCount);
  DebugEx::LogImportant("Application.targetFrameRate:", scene().targetFrameRate());
  DebugEx::LogImportant("Screen.sleepTimeout:", device && !device->screenSleepAllowed() ? "NeverSleep" : "SystemSetting");
}

void initSetting::waitForCleanUp() {
  if (cleaner_.joinable()) cleaner_.join();
}

void initSetting::onApplicationQuit() {
  // Joining first keeps two clean-ups from working on the same folders at once.
  waitForCleanUp();
  if (cleanUp) AndroidDelCache::DeleteLogs();
}

void initSetting::onDestroy() {
  // A std::thread destroyed while still joinable terminates the program, so this covers
  // destruction without a quit.
  waitForCleanUp();
  if (instance_ == this) instance_ = nullptr;
}

}  // namespace klotski
