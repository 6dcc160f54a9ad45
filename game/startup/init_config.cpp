/*
 * Runs the start-up as a chain of callbacks. start() looks at the stored login flag and schedules
 * the ads; the anti-addiction service answers through onMessage and onError, and the ad network
 * reports to a lambda that holds only object pointers. The settings store is the memory between
 * runs, keeping the login flag and both identifiers so that a later run can skip or reuse them.
 * The public pointers and config are read as each step runs, so they must be set before start().
 */
#include "game/startup/init_config.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/device/device.hpp"
#include "engine/kit/app_settings.hpp"
#include "engine/kit/toast.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/platform/android_util.hpp"
#include "game/platform/ios_util.hpp"
#include "game/util/debug_ex.hpp"
#include "game/util/personal_data.hpp"
#include "game/util/tools.hpp"

namespace klotski {

namespace {

// The moment the program was loaded, for "seconds since launch".
const std::chrono::steady_clock::time_point kLaunch = std::chrono::steady_clock::now();

// The steady clock keeps the figure from jumping when the wall clock is changed.
double secondsSinceLaunch() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kLaunch).count();
}

// Bounds of the random number that ends both generated identifiers.
constexpr int kRandomMin = 10000;
constexpr int kRandomMax = 10000000;

// The member has the same name as its key in InitConfig.json; keep the two in step.
struct ClientIdFile {
  std::string antiAddictionClientId;
};
ENGINE_JSON_RECORD(ClientIdFile, antiAddictionClientId)

// An identifier as the log shows it.
std::string masked(const std::string& id) { return maskIdNumber(id); }

}  // namespace

std::string loadAntiAddictionClientId(const std::string& configDir) {
  const std::string path = (std::filesystem::path(configDir) / "InitConfig.json").string();
  std::string id = engine::loadSettingsMembers<ClientIdFile>(path, "start-up settings").antiAddictionClientId;
  // An unset variable leaves the file's value; one set to an empty string replaces it with an
  // empty id.
  if (const char* v = std::getenv("KLOTSKI_ANTIADDICTION_CLIENT_ID")) id = v;
  return id;
}

// Once a component has registered, the scene argument is ignored. A component found by the search
// is not remembered, so calls made before awake() walk the roots again.
InitConfig* InitConfig::Instance(engine::Scene* scene) {
  if (instance_ || !scene) return instance_;
  for (std::size_t i = 0; i < scene->rootCount(); ++i)
    if (auto* c = scene->rootObject(i).getComponentInChildren<InitConfig>()) return c;
  return nullptr;
}

void InitConfig::awake() {
  DebugEx::Log("testload  InitConfig start tm:", secondsSinceLaunch());
  // The first component to wake stays registered; a second one still runs its own steps.
  if (!instance_) instance_ = this;
}

void InitConfig::start() { startRealNameVerified(); }

void InitConfig::onDestroy() {
  // Destroying an unregistered duplicate must not clear the registered component.
  if (instance_ == this) instance_ = nullptr;
}

void InitConfig::startRealNameVerified() {
  // Only the key's presence counts, not its value. Without a settings store the check is skipped,
  // while the ads below are still scheduled.
  if (AndroidUtil::iSTaptapAntiAddiction() == 1 && settings && !settings->hasKey(tapSussVerified)) TaptapAntiAddiction();
  invoke(kAdInitDelaySeconds, [this] { initADs(); });
}

void InitConfig::TaptapAntiAddiction() {
  if (!antiAddiction || !settings) {
    engine::log::error("InitConfig: no anti-addiction service on this build");
    return;
  }
  if (settings->hasKey(taptapAntiAddIdentifier)) {
    userIdentifier = settings->getString(taptapAntiAddIdentifier);
  } else {
    // The two parts are joined as text: "ab12" and 54321 give "ab1254321". Storing the result lets
    // the next run present the same player to the service.
    userIdentifier = AndroidUtil::getAndroidId() + std::to_string(Tools::GetNumFromRange(kRandomMin, kRandomMax));
    settings->setString(taptapAntiAddIdentifier, userIdentifier);
    DebugEx::Log("taptapAntiAddIdentifier:", masked(userIdentifier));
  }
  // Both callbacks capture this component, so it must still exist whenever the service calls them.
  antiAddiction->init(
      config.antiAddictionClientId, AntiAddictionConfig{.enableTimeLimit = true, .enablePaymentLimit = false,
                                                        .showSwitchAccount = false},
      [this](const AntiAddictionMessage& m) { onMessage(m); }, [this](const std::string& e) { onError(e); });
  antiAddiction->startup(userIdentifier, false);
}

void InitConfig::onMessage(const AntiAddictionMessage& m) {
  if (!m.description.empty() || !m.title.empty())
    DebugEx::Log("anti-addiction message:", m.code, m.description, m.title);
  else
    DebugEx::Log("anti-addiction message:", m.code);
  if (m.code == anti_addiction_code::REAL_NAME_STOP) {
    // The service hears of the departure before the quit is requested.
    if (antiAddiction) antiAddiction->leaveGame();
    quit();
  } else if (m.code == anti_addiction_code::LOGIN_SUCCESS) {
    // This is the flag startRealNameVerified() looks for on the next run.
    if (settings) settings->setInt(tapSussVerified, 1);
    if (antiAddiction) antiAddiction->enterGame();
    DebugEx::Log("玩家登录后判断当前玩家可以进行游戏");
  }
}

void InitConfig::onError(const std::string& error) {
  const std::string text = kInitErrorToast + error;
  engine::log::error("InitConfig: " + text);
  if (engine::Toast* toast = engine::Toast::Instance()) toast->Show(text, kToastSeconds);
}

void InitConfig::quit() {
  // A host-supplied quit replaces the device's; with neither present the game keeps running.
  if (quitApplication) return quitApplication();
  if (auto* device = scene().system<engine::Device>()) device->requestQuit();
}

std::string InitConfig::getAdCustomerIdentifier() {
  std::string id;
  if (settings && settings->hasKey(adcustomerIdentifier)) {
    id = settings->getString(adcustomerIdentifier);
  } else {
    // For example, 1700000000000 and 54321 give "170000000000054321". Without a settings store
    // each call makes a different identifier.
    id = std::to_string(Tools::GetCurrentTimeMillis()) + std::to_string(Tools::GetNumFromRange(kRandomMin, kRandomMax));
    if (settings) settings->setString(adcustomerIdentifier, id);
  }
  DebugEx::Log("getAdCustomerIdentifier:", masked(id));
  return id;
}

// Building the configuration can write to the settings store, because getAdCustomerIdentifier()
// creates and saves a missing identifier.
AdNetworkConfig InitConfig::adNetworkConfig() {
  AdNetworkConfig c;
  c.appId = config.adAppId;
  c.appName = config.adAppName;
  c.useMediation = true;
  c.debug = AndroidUtil::IsDebugTest() == 1;
  c.themeStatus = 0;
  c.allowShowNotify = true;
  c.supportMultiProcess = false;
  c.directDownloadNetworkTypes = {4, 3, 5};
  c.mediationLocalConfig = config.mediationLocalConfig;
  c.mediationUser.age = 18;
  c.mediationUser.gender = "male";
  c.mediationUser.channel = "channel-placeholder";
  c.mediationUser.subChannel = "sub-channel-placeholder";
  c.mediationUser.userId = "user-id-placeholder";
  c.mediationUser.userValueGroup = "user-value-group-placeholder";
  c.mediationUser.customInfos = {{"customKey", "customValue"}};
  c.privacy.canUsePhoneState = false;
  c.privacy.canUsePermissionRecordAudio = true;
  c.privacy.canUseLocation = false;
  c.privacy.latitude = 39.4;
  c.privacy.longitude = 115.7;
  c.privacy.canUseOaid = false;
  c.privacy.limitPersonalAds = false;
  c.privacy.programmaticRecommend = false;
  c.privacy.forbiddenCaid = false;
  c.privacy.appList = {"com.bytedance.csj", "com.bytedance.gromore"};
  c.privacy.devImeis = {getAdCustomerIdentifier(), "imei22222"};
  return c;
}

void InitConfig::initADs() {
  if (!adNetwork) {
    DebugEx::Log("initADs: no ad network (ads off)");
    return;
  }
  startAdNetwork(*adNetwork, adNetworkConfig(), adObject, gameObject());
}

void InitConfig::startAdNetwork(AdNetwork& network, const AdNetworkConfig& config, engine::GameObject* adObject,
                                engine::GameObject& owner) {
  // The report may arrive after this call has returned, so the lambda carries plain pointers; both
  // objects must still exist by then.
  engine::GameObject* ownerObject = &owner;
  network.start(config, [adObject, ownerObject](bool ok, const std::string& message) {
    DebugEx::Log("initADs result:", ok, message);
    if (!ok) engine::log::error("InitConfig: the ad network did not start: " + message);
    // Activation comes before the banner is scheduled, since the facade is looked up only when the
    // delay ends. A report 3 seconds in puts the banner request at 13; with no facade by then it
    // is dropped.
    if (adObject) adObject->setActive(true);
    ownerObject->scene().after(kFirstBannerSeconds, [] {
      DebugEx::Log("showBanner()-1");
      if (AdManager* facade = AdManager::Instance()) facade->ShowBanner();
    }, ownerObject);
  });
}

void InitConfig::gdprCallback(const std::string& result) {
  DebugEx::Log("gdprCallback:", result);
  // The old count decides the path: 0 is stored as 1 and asks the question, while 1 becomes 2 and
  // goes straight on. Without a store the count is 0 each time.
  const int count = settings ? settings->getInt(GameStartCount, 0) : 0;
  if (settings) settings->setInt(GameStartCount, count + 1);
  // The reply is only logged; the ads start whatever it says.
  auto next = [this](const std::string& reply) {
    DebugEx::Log("requestIDFAResult ", reply);
    initADs();
  };
  if (count == 0) iOSUtil::requestIDFA(next);
  else next("0");
}

}  // namespace klotski
