/*
 * Drives the device layer without a real window: SDL events are built by hand and passed to the
 * device, a component records the lifecycle calls that come out, and an in-memory store counts
 * saves and retries. The device is a system of the scene, so its per-frame work runs with the
 * scene's frames. Some tests build further devices with other stores or options to see where a
 * value comes from.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/device/device.hpp"
#include "tests/support/scratch_folder.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

class LifeLog : public Component {
 public:
  std::vector<std::string> events;
  void onApplicationFocus(bool f) override { events.push_back(f ? "focus" : "blur"); }
  void onApplicationPause(bool p) override { events.push_back(p ? "pause" : "resume"); }
  void onApplicationQuit() override { events.push_back("quit"); }
};

// Counts durable saves around an in-memory store.
class CountingStore : public SettingsStore {
 public:
  MemorySettingsStore inner;
  int saves = 0;
  int retries = 0;
  int getInt(std::string_view k, int d) const override { return inner.getInt(k, d); }
  void setInt(std::string_view k, int v) override { inner.setInt(k, v); }
  std::string getString(std::string_view k, std::string_view d) const override { return inner.getString(k, d); }
  void setString(std::string_view k, std::string_view v) override { inner.setString(k, v); }
  bool hasKey(std::string_view k) const override { return inner.hasKey(k); }
  void deleteKey(std::string_view k) override { inner.deleteKey(k); }
  // Only counts: inner already holds the values, so reads work whether or not anything was saved.
  void save() override { ++saves; }
  void retryPendingWrites() override { ++retries; }
};

// Members are built in this order, and the device needs the scene, the store and the folder path
// before it. The process id in the path keeps parallel runs apart.
class DeviceTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("engine_device_test_" + std::to_string(::getpid()));
  Scene scene;
  CountingStore store;
  LifeLog& log = scene.createObject("Listener").addComponent<LifeLog>();
  Device& device = scene.addSystem<Device>(scene, &store, Device::Options{.dataDir = (dir / "data").string()});

  ~DeviceTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    EXPECT_TRUE(device.handleEvent(e));
  }
};

TEST_F(DeviceTest, WindowEventsBecomeFocusPauseAndQuitNotifications) {
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Minimizing gives both blur and pause, though no focus event came with it. Restoring gives only
  // resume, and focus waits for its own event.
  window(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(device.paused());
  EXPECT_EQ(store.saves, 1);  // going to the background makes the settings durable
  window(SDL_WINDOWEVENT_MINIMIZED);  // repeated: no second notification
  window(SDL_WINDOWEVENT_RESTORED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(device.handleEvent(quit));
  EXPECT_TRUE(device.handleEvent(quit));
  EXPECT_TRUE(device.quitRequested());
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"blur", "focus", "blur", "pause", "resume", "focus", "quit"}));
  // One save for the pause and one more by the end, although minimize and quit each came twice.
  EXPECT_EQ(store.saves, 2);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // A key is not the device's business, so false leaves it to other handlers.
  EXPECT_FALSE(device.handleEvent(key));
}

TEST_F(DeviceTest, EveryFrameLetsTheStoreRetryWritesItOwes) {
  for (int i = 0; i < 3; ++i) scene.frame(1.0 / 60);
  EXPECT_EQ(store.retries, 3);
}

TEST_F(DeviceTest, MoveToBackgroundWithoutAWindowPausesAtOnce) {
  // There is no window to send events, so the call itself must notify, in the same order as
  // minimizing; coming back reverses it.
  device.moveToBackground();
  EXPECT_TRUE(device.paused());
  device.returnToForeground();
  EXPECT_FALSE(device.paused());
  EXPECT_EQ(log.events, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(DeviceTest, IdentifierIsMadeOnceAndKept) {
  std::string id = device.deviceIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(device.deviceIdentifier(), id);
  Scene other;
  Device again(other, &store, Device::Options{.dataDir = (dir / "data").string()});
  EXPECT_EQ(again.deviceIdentifier(), id);  // same store, same identifier
  CountingStore fresh;
  // Same data folder but an empty store: a new identifier shows that it is kept in the store, not
  // in the folder.
  Device stranger(other, &fresh, Device::Options{.dataDir = (dir / "data").string()});
  EXPECT_NE(stranger.deviceIdentifier(), id);
}

TEST_F(DeviceTest, NetworkReachabilityIsASettingThatDefaultsToReachable) {
  EXPECT_TRUE(device.networkReachable());
  device.setNetworkReachable(false);
  EXPECT_FALSE(device.networkReachable());
  // The fallback of 1 shows that a 0 was really stored.
  EXPECT_EQ(store.getInt(Device::kNetworkKey, 1), 0);
}

TEST_F(DeviceTest, DataFoldersAndScreen) {
  EXPECT_TRUE(fs::is_directory(device.userDataDir()));
  EXPECT_EQ(fs::path(device.userDataDir()), dir / "data");
  // Without a data folder in the options the device takes XDG_DATA_HOME and makes its own
  // subfolder there.
  setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  Scene other;
  Device xdg(other, nullptr, Device::Options{});
  EXPECT_EQ(fs::path(xdg.userDataDir()), dir / "xdg" / "klotski");
  EXPECT_TRUE(fs::is_directory(xdg.userDataDir()));
  EXPECT_TRUE(xdg.networkReachable());  // no store: reachable
  // A packaged data folder given by the caller is used when it holds the level packs, and
  // refused (with the place named) when it does not.
  fs::create_directories(dir / "assets" / "levels");
  // The temporary stream closes at the end of the statement, so the file is written before the
  // device looks for it.
  std::ofstream(dir / "assets" / "levels" / "packs.json") << "{}";
  Device packaged(other, nullptr, Device::Options{.dataDir = (dir / "data").string(), .assetsDir = (dir / "assets").string()});
  EXPECT_EQ(fs::path(packaged.packagedDataDir()), dir / "assets");
  Device wrong(other, nullptr, Device::Options{.dataDir = (dir / "data").string(), .assetsDir = "/opt/assets"});
  EXPECT_TRUE(wrong.packagedDataDir().empty());
  EXPECT_NE(wrong.packagedDataProblem().find("/opt/assets"), std::string::npos);
  // Aspect is width over height, and 1080 by 1920 holds until a size is set.
  EXPECT_FLOAT_EQ(device.aspect(), 1080.0f / 1920.0f);
  device.setScreenSize(1536, 2048);
  EXPECT_FLOAT_EQ(device.aspect(), 0.75f);
  device.setTargetFrameRate(60);
  EXPECT_EQ(scene.targetFrameRate(), 60);
}

// A bare zh counts as simplified, while a TW, HK or Hant tag does not. The tag comes from the
// options, so the machine's own language plays no part.
TEST(DeviceLanguageTest, SimplifiedChineseIsRecognised) {
  struct Case {
    const char* tag;
    bool simplified;
  } cases[] = {{"zh-CN", true}, {"zh", true},     {"zh-SG", true},  {"zh-Hans-CN", true}, {"zh-TW", false},
               {"zh-HK", false}, {"zh-Hant", false}, {"en-US", false}, {"ja-JP", false}};
  Scene scene;
  const test_support::ScratchFolder data("engine_device_language");
  for (const auto& c : cases) {
    Device d(scene, nullptr, Device::Options{.dataDir = data.path().string(), .language = c.tag});
    EXPECT_EQ(d.systemLanguage(), c.tag);
    EXPECT_EQ(d.isSimplifiedChinese(), c.simplified) << c.tag;
  }
}

}  // namespace
}  // namespace engine
