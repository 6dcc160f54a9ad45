#pragma once
// The host application joined to the bridge, and the start-up sequence as the game runs it on a
// phone: InitConfig (anti-addiction service, the ad network one second in, the first banner),
// initSetting (frame rate, screen sleep, stale-file clean-up; the ad managers' routines), the
// privacy panel at the first start, and this machine's anti-addiction service with its window.
//
//   klotski::joinHost(game);                 // first: the panels ask the host as they are made
//   ...                                      // the screens, the ads, the compliance panels
//   klotski::StartupScene& s = klotski::buildStartup(game);   // last: it drives those
//
// The program turns the start-up on (GameSceneOptions::startup.enabled); scenes built for tests
// leave it off, and their ads start at once as before. The host is this machine's
// (services/hostapp, configured by assets/config/host.json and KLOTSKI_HOST_*), unless the
// options give one.
#include <memory>
#include <optional>
#include <string>

#include "game/protocol/host_activity.hpp"
#include "services/antiaddiction/local_anti_addiction.hpp"

namespace klotski {

struct GameScene;
class InitConfig;
class initSetting;
class PrivacyAtFirstStart;

struct StartupSceneOptions {
  bool enabled = false;
  // The anti-addiction service's behaviour; none: <assets>/config/AntiAddiction.json and the
  // environment.
  std::optional<AntiAddictionSettings> antiAddiction;
  bool cleanUp = true;  // the stale-file clean-up at start and quit
  bool privacyAtFirstStart = true;  // the privacy panel opens at the first start (when the host offers it)
};

struct StartupScene {
  InitConfig* initConfig = nullptr;
  initSetting* setting = nullptr;
  PrivacyAtFirstStart* privacy = nullptr;
  LocalAntiAddiction* antiAddiction = nullptr;
};

// Joins the options' host, or this machine's host application, to the bridge; the bridge's
// engine-side facts (device identifier, system language) and the debug lines' switch follow.
void joinHost(GameScene& game);
// Leaves the bridge without the game's host (when it is still the one joined).
void leaveHost(GameScene& game);

// Null when the start-up is off.
StartupScene* buildStartup(GameScene& game);

}  // namespace klotski
