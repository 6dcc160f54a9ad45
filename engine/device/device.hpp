#pragma once
// The facts and events of the machine the game runs on: the application's life (focus, pause when
// minimised or sent to the background, quit), the screen, the system language, network
// reachability, a stable device identifier, the data folders, the frame rate and screen sleep.
//
//   auto& device = scene.addSystem<engine::Device>(scene, &settings, engine::Device::Options{});
//   device.handleEvent(sdlEvent);           // from the app's event loop
//   scene.system<engine::Device>()->networkReachable();
#include <string>
#include <string_view>

#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"

union SDL_Event;
struct SDL_Window;

namespace engine {

class Device : public SceneSystem {
 public:
  struct Options {
    std::string dataDir{};  // user data; empty: $XDG_DATA_HOME/klotski (or ~/.local/share/klotski)
    std::string assetsDir{};  // packaged data; empty: looked up as engine::findPackagedData says
    std::string language{};  // e.g. "zh-CN"; empty: the system's preferred language
    int screenWidth = 1080;  // the screen the game lays itself out on (the canvas)
    int screenHeight = 1920;
  };

  // Settings keys this class owns.
  static constexpr const char* kDeviceIdKey = "deviceUniqueIdentifier";
  static constexpr const char* kNetworkKey = "NetworkReachable";

  Device(Scene& scene, SettingsStore* settings, Options options);

  // The store for the identifier and the network setting (may be set after construction, since
  // the store usually lives in the data folder this class finds).
  void setSettings(SettingsStore* settings) { settings_ = settings; }

  // Lifecycle. Returns true when the event was a lifecycle event.
  bool handleEvent(const SDL_Event& event);
  void setWindow(SDL_Window* window) { window_ = window; }
  // Whether there is a window (none headless): full screen means something only then.
  bool hasWindow() const { return window_ != nullptr; }
  // Minimises the window; without a window the game is paused at once as if it had been hidden.
  void moveToBackground();
  // Back from the background (the restored window does this through its event).
  void returnToForeground();
  void requestQuit();
  bool quitRequested() const { return quitRequested_; }
  bool paused() const { return paused_; }
  bool focused() const { return focused_; }

  // The screen, in pixels.
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  float aspect() const { return float(screenWidth_) / float(screenHeight_); }
  void setScreenSize(int width, int height);

  // "zh-CN", "en-US", ... ("en" when nothing is known).
  const std::string& systemLanguage() const { return language_; }
  bool isSimplifiedChinese() const;
  // Whether a language tag ("zh-CN", "zh_Hans", "zh-TW", "en-US") names simplified Chinese.
  static bool isSimplifiedChinese(std::string_view language);

  // Full screen on the desktop (F11 switches it too); without a window it is only remembered.
  void setFullscreen(bool on);
  bool fullscreen() const;

  // A setting on the desktop (there is no radio to ask); reachable unless set otherwise.
  bool networkReachable() const;
  void setNetworkReachable(bool reachable);

  // 32 hex digits, made once and kept in the settings store.
  std::string deviceIdentifier();
  // The same identifier for a store without a Device (headless tools and tests).
  static std::string identifierIn(SettingsStore* settings);

  const std::string& userDataDir() const { return userDataDir_; }
  // Why the user data folder cannot be made or written (empty: it can); the program says so once.
  const std::string& userDataProblem() const { return userDataProblem_; }
  // Empty when no packaged data was found; the problem then says where the game looked.
  const std::string& packagedDataDir() const { return assetsDir_; }
  const std::string& packagedDataProblem() const { return assetsProblem_; }

  int targetFrameRate() const { return scene_.targetFrameRate(); }
  void setTargetFrameRate(int fps) { scene_.setTargetFrameRate(fps); }

  // Each frame: lets the settings store retry writes that have not reached the disk yet.
  void earlyUpdate(float unscaledDt) override;

  // false keeps the screen awake while the game runs.
  void setScreenSleep(bool allowSleep);
  bool screenSleepAllowed() const { return sleepAllowed_; }

  // Vertical syncs a frame waits for (0: none, 1 or more: one); applied to the window's renderer
  // when there is a window.
  void setVSyncCount(int count);
  int vSyncCount() const { return vSyncCount_; }

 private:
  void setPaused(bool paused);
  void setFocused(bool focused);

  Scene& scene_;
  SettingsStore* settings_;
  SDL_Window* window_ = nullptr;
  std::string language_;
  std::string userDataProblem_;
  std::string userDataDir_;
  std::string assetsDir_;
  std::string assetsProblem_;
  int screenWidth_;
  int screenHeight_;
  bool paused_ = false;
  bool focused_ = true;
  bool quitRequested_ = false;
  bool sleepAllowed_ = true;
  bool fullscreen_ = false;
  int vSyncCount_ = 1;
};

}  // namespace engine
