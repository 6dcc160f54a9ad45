/*
 * Connects the game to the machine it runs on: data folders, language, screen, stored settings and
 * the application's life cycle. SDL events enter through handleEvent(), which turns them into
 * focus, pause, quit and full screen changes; the setters for focus and pause pass only real
 * changes on to the scene. The settings store and the window are both optional, and the methods
 * that use them check for null first.
 */
#include "engine/device/device.hpp"

#include <SDL.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/core/log.hpp"
#include "engine/core/packaged_data.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The user data folder (made when missing); `problem` says why it cannot be used, if it cannot.
std::string findUserDataDir(const std::string& given, std::string& problem) {
  fs::path dir;
  if (!given.empty()) {
    // An explicit folder wins, then XDG_DATA_HOME, then HOME, then the current directory. A
    // variable that is set but empty counts as not set.
    dir = given;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    dir = fs::path(xdg) / "klotski";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = fs::path(home) / ".local" / "share" / "klotski";
  } else {
    dir = fs::current_path() / "klotski-data";
  }
  std::error_code ec;
  // A folder that already exists is not an error here. Passing ec reports failures through
  // `problem` instead of an exception, and the path is returned even then.
  fs::create_directories(dir, ec);
  if (ec) {
    problem = ec.message();
  } else if (!fs::is_directory(dir, ec)) {
    // Creating files in a folder takes both write and search permission, hence the two flags.
    problem = "not a folder";
  } else if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    problem = "not writable";
  }
  return dir.string();
}

std::string findLanguage(const std::string& given) {
  if (!given.empty()) return given;
  std::string result = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // The list is in order of preference, so the first entry is the user's first choice. The
    // country may be missing: "zh" with "TW" gives "zh-TW", while "en" alone stays "en".
    if (locales[0].language) {
      result = locales[0].language;
      if (locales[0].country) result += std::string("-") + locales[0].country;
    }
    // SDL returns the list and its strings as one block, so a single free releases all of it; the
    // strings are copied before that.
    SDL_free(locales);
  }
  return result;
}

}  // namespace

Device::Device(Scene& scene, SettingsStore* settings, Options options)
    : scene_(scene),
      settings_(settings),
      language_(findLanguage(options.language)),
      userDataDir_(findUserDataDir(options.dataDir, userDataProblem_)),
      screenWidth_(options.screenWidth > 0 ? options.screenWidth : 1080),
      screenHeight_(options.screenHeight > 0 ? options.screenHeight : 1920) {
  PackagedDataLookup found = findPackagedData(options.assetsDir);
  assetsDir_ = found.dir;
  if (assetsDir_.empty()) assetsProblem_ = found.describe();
}

void Device::setScreenSize(int width, int height) {
  // Takes both values or neither, unlike the constructor, which replaces each missing dimension on
  // its own.
  if (width > 0 && height > 0) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
}

bool Device::isSimplifiedChinese() const { return isSimplifiedChinese(language_); }

bool Device::isSimplifiedChinese(std::string_view language) {
  std::string l(language);
  // The cast matters because tolower() is undefined for negative char values, which bytes above
  // 0x7F may have.
  for (char& c : l) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (l.rfind("zh", 0) != 0) return false;
  // Traditional script regions and tags; plain "zh" counts as simplified.
  for (const char* t : {"hant", "-tw", "-hk", "-mo", "_tw", "_hk", "_mo"})
    if (l.find(t) != std::string::npos) return false;
  return true;
}

// Reads a stored switch and does not probe the network. Without a store or a saved value the
// answer is reachable.
bool Device::networkReachable() const { return !settings_ || settings_->getInt(kNetworkKey, 1) != 0; }

void Device::setNetworkReachable(bool reachable) {
  if (settings_) settings_->setInt(kNetworkKey, reachable ? 1 : 0);
}

std::string Device::deviceIdentifier() { return identifierIn(settings_); }

// Returns the stored identifier or makes one of 32 hex digits and saves it. An empty stored value
// is replaced. Without a store nothing remembers the result, so each call gives a new one.
std::string Device::identifierIn(SettingsStore* settings) {
  if (settings && settings->hasKey(kDeviceIdKey)) {
    std::string id = settings->getString(kDeviceIdKey);
    if (!id.empty()) return id;
  }
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  // The mask keeps four bits, an index from 0 to 15, so 32 digits carry 128 bits.
  for (int i = 0; i < 32; ++i) id.push_back(hex[rd() & 15u]);
  if (settings) settings->setString(kDeviceIdKey, id);
  return id;
}

void Device::earlyUpdate(float) {
  if (settings_) settings_->retryPendingWrites();
}

void Device::setScreenSleep(bool allowSleep) {
  sleepAllowed_ = allowSleep;
  if (allowSleep)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

void Device::setVSyncCount(int count) {
  // The count is kept even with no window. SDL is only told on or off, so a count of 2 sets the
  // renderer the same way as 1.
  vSyncCount_ = count < 0 ? 0 : count;
  if (!window_) return;
  if (SDL_Renderer* renderer = SDL_GetRenderer(window_)) {
    if (SDL_RenderSetVSync(renderer, vSyncCount_ > 0 ? 1 : 0) != 0)
      log::debug(std::string("device: vertical sync not changed: ") + SDL_GetError());
  }
}

void Device::setPaused(bool paused) {
  // Several events can report one change, such as minimised and then hidden; the scene hears of it
  // once.
  if (paused == paused_) return;
  paused_ = paused;
  // A mobile system may end an app in the background without further notice, so settings are saved
  // on the way in.
  if (paused && settings_) settings_->save();
  scene_.applicationPause(paused);
}

void Device::setFocused(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  scene_.applicationFocus(focused);
}

void Device::moveToBackground() {
  if (window_) {
    SDL_MinimizeWindow(window_);  // the minimised event then pauses the game
    return;
  }
  // No window means no event will follow, so the state changes directly, in the same order as in
  // handleEvent().
  setFocused(false);
  setPaused(true);
}

void Device::returnToForeground() {
  if (window_) SDL_RestoreWindow(window_);
  // Set without waiting for the restored event, which then finds nothing left to change.
  setPaused(false);
  setFocused(true);
}

void Device::requestQuit() {
  if (quitRequested_) return;
  // Set before the calls below, so a second quit event or a request made while the scene is
  // quitting does nothing.
  quitRequested_ = true;
  if (settings_) settings_->save();
  scene_.applicationQuit();
}

bool Device::handleEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: requestQuit(); return true;
    case SDL_APP_WILLENTERBACKGROUND:
      setFocused(false);
      setPaused(true);
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      setPaused(false);
      setFocused(true);
      return true;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: setFocused(true); return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: setFocused(false); return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          setFocused(false);
          setPaused(true);
          return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          // Only ends the pause; focus comes back with its own event.
          setPaused(false);
          return true;
        default: return false;
      }
    case SDL_KEYDOWN:
      // Holding the key sends repeats, which would flip the mode over and over.
      if (ev.key.keysym.sym != SDLK_F11 || ev.key.repeat) return false;
      setFullscreen(!fullscreen());
      return true;
    default: return false;
  }
}

void Device::setFullscreen(bool on) {
  fullscreen_ = on;
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    log::error(std::string("device: cannot change full screen: ") + SDL_GetError());
}

bool Device::fullscreen() const {
  // Asks the window because a change can fail and leave fullscreen_ different from what is on
  // screen.
  if (window_) return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  return fullscreen_;
}

}  // namespace engine
