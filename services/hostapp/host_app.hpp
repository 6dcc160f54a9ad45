#pragma once
// The host application of this machine: the activity the game's bridge calls by method name, as a
// phone's host application would answer it, with a table of the activity's methods. What the
// publishing channel decides (the feature switches, the build's meta-data) comes from
// assets/config/host.json and the environment; packaged assets are read from the game's assets
// folder; the device's Android ID is kept in the settings store (made once, 16 hex digits). Calls
// that would show something of the host's own (its splash screen, its privacy screen, the status
// bar) are lines in the host log; sharing writes the shared picture to the data folder; copying
// text puts it on the desktop's clipboard.
//
//   HostAppOptions o;  o.assetsDir = "assets";  o.filesDir = dataDir + "/files";  o.settings = &store;
//   o.config = loadHostAppConfig("assets/config/host.json");   // and the KLOTSKI_HOST_* variables
//   auto host = std::make_shared<HostApp>(std::move(o));
//   AndroidUtil::SetHostActivity(host);
//
// A name the table does not hold, or arguments of the wrong number or type, answer a failure with
// the reason; nothing throws. Identifiers, shared texts and copied texts are never logged.
// Main thread only; tasks for the user-interface thread run on the scene's main-thread queue (or
// at once without one), since the desktop's interface runs on the main thread.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/main_thread_queue.hpp"
#include "engine/core/settings_store.hpp"
#include "game/protocol/host_activity.hpp"

namespace klotski {

// What the channel decides. Switches are 1 for on.
struct HostAppConfig {
  int iSTaptapAntiAddiction = 1;  // the game starts the anti-addiction service
  int IsDebugTest = 0;            // a debug build: the ad network in debug mode, the game's debug lines
  int iSAgeTip = 1;               // the age-notice button is offered
  int iSShowPrivacyPolicy = 1;    // the privacy entry opens the game's own panel
  int iSShowIndependentPrivacyPolicy = 0;  // ... or the host's privacy screen
  int isNeedNameCodeVerifed = 0;  // the settings offer the real-name verification screen
  int iSShowTaptapPrivacyPolicy = 0;
  bool isCanShareOther = false;   // promotion of other games allowed
  int IsRealAd = 0;               // ads from a real network (the desktop's are house ads)
  std::string packageName;        // the application's package name
  std::string versionName = "0.1";
  int versionCode = 1;
  std::string platformName = "desktop";
  std::map<std::string, std::string> metaData;  // the build's meta-data values by name
};

// The file's values; a missing, damaged or mistyped file or member is one error line and keeps
// the defaults. Then each KLOTSKI_HOST_<member> variable of the environment (for the switches,
// versionCode and isCanShareOther: a number, or true / false) overrides its member; a value that
// does not fit is an error line and leaves the member as it was.
HostAppConfig loadHostAppConfig(const std::string& path);
void applyHostAppEnvironment(HostAppConfig& config);

struct HostAppOptions {
  std::string assetsDir;                  // the packaged assets (getAssetBytes, getFromAssetss)
  std::string filesDir;                   // the application's files folder (getFileDir, getExternalFilesDir)
  engine::SettingsStore* settings = nullptr;  // where the Android ID is kept (null: made per run)
  std::shared_ptr<engine::MainThreadQueue> uiThread;  // null: user-interface tasks run at once
  HostAppConfig config;
};

class HostApp final : public HostActivity {
 public:
  // The settings-store key of the device's Android ID.
  static constexpr const char* kAndroidIdKey = "android_id";

  explicit HostApp(HostAppOptions options);
  ~HostApp() override;

  HostResult call(std::string_view method, const HostArgs& args = {}) override;
  HostResult callStatic(std::string_view method, const HostArgs& args = {}) override;
  void runOnUiThread(std::function<void()> task) override;

  // The names the table answers, sorted.
  std::vector<std::string> methodNames() const;
  std::vector<std::string> staticMethodNames() const;
  // Every method called so far, by name, in order (names only, never arguments).
  const std::vector<std::string>& calls() const { return calls_; }
  // What the latest copy put on the clipboard (also kept when the desktop has no clipboard).
  const std::string& clipboard() const { return clipboard_; }
  // Where the latest shared picture was written (empty: none yet).
  const std::string& lastSharedPicture() const { return lastShared_; }
  const HostAppConfig& config() const { return options_.config; }

 private:
  using Method = HostResult (*)(HostApp&, const HostArgs&);
  HostResult dispatch(const std::map<std::string, Method, std::less<>>& table, std::string_view method,
                      const HostArgs& args);
  HostResult asset(std::string_view method, const HostArgs& args);
  HostResult androidId();
  HostResult secureSetting(const HostArgs& args);
  HostResult metaData(const HostArgs& args);
  HostResult share(const HostArgs& args);
  HostResult copyText(const HostArgs& args);
  HostResult windowFlags(const HostArgs& args);

  static const std::map<std::string, Method, std::less<>>& table();
  static const std::map<std::string, Method, std::less<>>& staticTable();

  HostAppOptions options_;
  std::vector<std::string> calls_;
  std::string clipboard_;
  std::string lastShared_;
  std::string androidId_;  // without a store: made once per run
  int shares_ = 0;
};

}  // namespace klotski
