#pragma once
// The start-up of the game's outside services, as on a phone: when it first runs it starts the
// anti-addiction service (when the host application asks for it and the player has not been let
// in on this device before) and, one second later, configures and starts the ad network; once the
// network reports back the ad object becomes active (the ad managers are made) and the first
// banner is asked for ten seconds later, whether the start succeeded or not.
//
//   auto& init = object.addComponent<InitConfig>();
//   init.settings = &store;  init.antiAddiction = &service;  init.adNetwork = &network;
//   init.adObject = &adObject;  init.config = loadInitConfigSettings(assets + "/config", adSlots);
//
// The anti-addiction service's answers: 500 lets the player in (remembered under "tapSussVerified",
// so the service is never started again here); 9002 tells the service the player leaves and quits
// the game; an initialisation error is the toast "防沉迷初始化失败：" and the error, and the game goes
// on. Other codes need nothing. The service and the ads run side by side.
//
// Settings-store keys: "taptapAntiAddIdentifier" (the player identifier given to the service),
// "tapSussVerified" (1 once let in), "adcustomerIdentifier" (the game's identifier for ads),
// "GameStartCount" (the consent callback's count of starts). Identifiers are masked in the log.
// Main thread; both delayed steps are tasks of the main loop, owned by this component's object.
#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/settings_store.hpp"
#include "game/protocol/ad_network.hpp"
#include "game/protocol/anti_addiction.hpp"

namespace engine {
class Scene;
}

namespace klotski {

// The build's settings the start-up hands to the services (none of them ships in the code, none
// is logged).
struct InitConfigSettings {
  std::string antiAddictionClientId;  // 18 letters and digits
  std::string adAppId;                // 7 digits
  std::string adAppName = "Qelvora";
  std::string mediationLocalConfig;   // opaque, passed through
};
// The anti-addiction client id from <configDir>/InitConfig.json ("antiAddictionClientId"; a
// missing or damaged file is an error line) and KLOTSKI_ANTIADDICTION_CLIENT_ID over it.
std::string loadAntiAddictionClientId(const std::string& configDir);

class InitConfig : public engine::Component {
 public:
  // Settings-store keys.
  static constexpr const char* adcustomerIdentifier = "adcustomerIdentifier";
  static constexpr const char* tapSussVerified = "tapSussVerified";
  static constexpr const char* taptapAntiAddIdentifier = "taptapAntiAddIdentifier";
  static constexpr const char* GameStartCount = "GameStartCount";

  static constexpr float kAdInitDelaySeconds = 1;
  static constexpr float kFirstBannerSeconds = 10;
  static constexpr float kToastSeconds = 1.5f;
  static constexpr const char* kInitErrorToast = "防沉迷初始化失败：";

  // The registered component, or, before one has registered, the first one in the scene.
  static InitConfig* Instance(engine::Scene* scene = nullptr);

  // Set in the scene.
  engine::GameObject* adObject = nullptr;          // the ad managers' object; inactive until the network started
  engine::SettingsStore* settings = nullptr;
  AntiAddictionService* antiAddiction = nullptr;   // null: none on this build
  AdNetwork* adNetwork = nullptr;                  // null: ads off (nothing is started)
  InitConfigSettings config;
  std::function<void()> quitApplication;           // null: the Device system's quit

  std::string userIdentifier;  // the player identifier given to the anti-addiction service

  // The steps, in the order they run.
  void startRealNameVerified();
  void TaptapAntiAddiction();
  void initADs();
  // The stored identifier, or a new one (Unix milliseconds and a random number) stored now.
  std::string getAdCustomerIdentifier();
  // The consent step's callback: counts the start and continues into the ad initialisation (on
  // the first start after the advertising-identifier question). Nothing calls it in this game.
  void gdprCallback(const std::string& result);

  // The configuration initADs starts the network with.
  AdNetworkConfig adNetworkConfig();
  // Starts the network; on its report (success or not) the ad object becomes active and the
  // banner is asked for kFirstBannerSeconds later (a task owned by `owner`).
  static void startAdNetwork(AdNetwork& network, const AdNetworkConfig& config, engine::GameObject* adObject,
                             engine::GameObject& owner);

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void onMessage(const AntiAddictionMessage& message);
  void onError(const std::string& error);
  void quit();

  static inline InitConfig* instance_ = nullptr;
};

}  // namespace klotski
