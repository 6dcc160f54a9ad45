/*
 * Connects a game to a host application and, if the options ask for it, builds the components that
 * carry out its start-up. Joining settles on one host, then gives the static bridge classes
 * callbacks that answer from the game's settings store, the scene's device and the host; leaving
 * takes them away again. The start-up build hangs its components on one object and passes them
 * pointers to the ads, leaderboard and compliance parts it finds on the game. Those parts
 * therefore have to be built first, and one that is absent is skipped.
 */
#include "game/scene/startup_scene.hpp"

#include <filesystem>

#include "engine/core/scene.hpp"
#include "engine/device/device.hpp"
#include "game/ads/ad_init_and_cache.hpp"
#include "game/compliance/privacy_scripts.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/platform/android_util.hpp"
#include "game/platform/language.hpp"
#include "game/scene/ads_scene.hpp"
#include "game/scene/compliance_panels.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/leaderboard_scene.hpp"
#include "game/startup/init_config.hpp"
#include "game/startup/init_setting.hpp"
#include "game/startup/privacy_at_first_start.hpp"
#include "game/util/debug_ex.hpp"
#include "game/util/file_util_new.hpp"
#include "services/adnetwork/local_ad_network.hpp"
#include "services/hostapp/host_app.hpp"

namespace klotski {

namespace {

// Keeps the record inside a component, so the pointer that buildStartup returns stays good for as
// long as this component exists.
struct StartupSceneHolder : engine::Component {
  StartupScene data;
};

}  // namespace

void joinHost(GameScene& game) {
  engine::Scene& scene = *game.scene;
  // A host made here is written back into the options, so joining the same game again reuses it
  // instead of building a second one.
  if (!game.options.host) {
    const std::filesystem::path config = std::filesystem::path(game.options.assetsDir) / "config";
    HostAppOptions o;
    o.assetsDir = game.options.assetsDir;
    o.filesDir = FileUtilNew::GetPersisitPath();
    o.settings = game.settings;
    o.uiThread = scene.mainThreadQueue();
    o.config = loadHostAppConfig((config / "host.json").string());
    game.options.host = std::make_shared<HostApp>(std::move(o));
  }
  game.host = game.options.host;
  // Has to come before the debug switch is read below, because that answer comes from the host.
  AndroidUtil::SetHostActivity(game.host);
  engine::SettingsStore* store = game.settings;
  // The callback keeps a bare pointer to the store, so the store must last until leaveHost clears
  // the callback.
  AndroidUtil::SetDeviceUniqueIdentifier([store] { return engine::Device::identifierIn(store); });
  engine::Device* device = scene.system<engine::Device>();
  // A scene with no device answers false, the same as a system that is not in simplified Chinese.
  Language::SetSystemLanguageSource([device] { return device && device->isSimplifiedChinese(); });
  FileUtilNew::SetPackageNameSource([] { return AndroidUtil::getPackageName(); });
  // A build's debug switch does not change while it runs: asked once, so that lines from any
  // thread read it without calling the host.
  const int debug = AndroidUtil::IsDebugTest();
  DebugEx::SetIsDebugTest([debug] { return debug; });
}

void leaveHost(GameScene& game) {
  // The bridge is shared by the whole process. If game A joins, then game B joins with its own
  // host, A leaving finds B's host here and returns, so B keeps its callbacks.
  if (!game.host || AndroidUtil::hostActivity() != game.host) return;
  AndroidUtil::SetHostActivity(nullptr);
  AndroidUtil::SetDeviceUniqueIdentifier(nullptr);
  Language::SetSystemLanguageSource(nullptr);
  FileUtilNew::SetPackageNameSource(nullptr);
  DebugEx::SetIsDebugTest(nullptr);
}

StartupScene* buildStartup(GameScene& game) {
  // The host's splash screen goes once the play screen's booster controls exist (they do now).
  AndroidUtil::HideSplashScreen();
  const StartupSceneOptions& options = game.options.startup;
  // Tested only after the splash screen has been hidden, so the splash goes even when the start-up
  // is off.
  if (!options.enabled) return nullptr;
  engine::Scene& scene = *game.scene;
  const std::filesystem::path config = std::filesystem::path(game.options.assetsDir) / "config";
  engine::GameObject& root = scene.createObject("Startup");
  StartupScene& s = root.addComponent<StartupSceneHolder>().data;

  // This machine's anti-addiction service (its window over every screen).
  AntiAddictionSettings serviceSettings =
      options.antiAddiction ? *options.antiAddiction : loadAntiAddictionSettings((config / "AntiAddiction.json").string());
  s.antiAddiction = &scene.createObject("AntiAddiction").addComponent<LocalAntiAddiction>(std::move(serviceSettings));

  s.setting = &root.addComponent<initSetting>();
  s.setting->cleanUp = options.cleanUp;

  InitConfig& init = root.addComponent<InitConfig>();
  init.settings = game.settings;
  init.antiAddiction = s.antiAddiction;
  init.config.antiAddictionClientId = loadAntiAddictionClientId(config.string());
  if (AdsScene* ads = game.ads) {
    init.adNetwork = ads->network;
    init.adObject = ads->adObject;
    init.config.adAppId = ads->appId;
    init.config.adAppName = ads->appName;
    init.config.mediationLocalConfig = ads->mediationLocalConfig;
    // The cache borrows the initSetting component to run its routines, which is why that component
    // is created above.
    if (ads->adObject)
      if (auto* cache = ads->adObject->getComponent<AdInitAndCache>()) cache->routineHost = s.setting;
  }
  s.initConfig = &init;
  // The leaderboard's routines and delayed tasks run on the long-lived start-up component too.
  if (game.leaderboard && game.leaderboard->host) game.leaderboard->host->routineHost = s.setting;

  s.privacy = &root.addComponent<PrivacyAtFirstStart>();
  s.privacy->settings = game.settings;
  // The component is added even when the option is off, so a returned record has its privacy
  // pointer set either way.
  s.privacy->setEnabled(options.privacyAtFirstStart);
  if (game.compliance && game.compliance->agree)
    if (auto* agree = game.compliance->agree->gameObject().getComponent<AgreeBtnScript>()) {
      PrivacyAtFirstStart* privacy = s.privacy;
      agree->onAgreed = [privacy] { privacy->agreed(); };
    }
  return &s;
}

}  // namespace klotski
