#pragma once
// The ads of the game's scene: the ad facade (always there; with ads off it answers false and
// shows nothing), and with ads on the local ad network with its overlay canvas and the ad object
// that holds the network workers and the managers' host. The scene connects the facade to the
// play field and the game flow controller, and fits the play screen above the banner strip.
//
//   klotski::AdsSceneOptions ads;  ads.enabled = true;   // the program: on unless --no-ads
//   klotski::AdsScene& s = klotski::buildAds(scene, settings, "assets", ads);
//   klotski::startAdNetwork(s);     // scenes without the start-up sequence (whose InitConfig starts it)
//
// Settings-store keys read here: "NoAds" (1 turns every ad off, as the adsEnabled setting does),
// "isUserAdFree" (1: the player is ad-free, no banners nor interstitials), "Music" (1 or missing:
// music off, and ad videos play silent).
#include <optional>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "services/adnetwork/ad_network_settings.hpp"

namespace klotski {

class AdManager;
class AdCSJJHRewardAdScript;
class AdCSJJHNewInterstitialAdScript;
class AdCSJJHBannerAdScript;
class LocalAdNetwork;
class GameManager;
struct PlayScreen;
struct GameScene;

struct AdsSceneOptions {
  bool enabled = false;  // the network runs and ads show (off: the facade answers false)
  // The network's behaviour; none: read from <assets>/config/AdNetwork.json.
  std::optional<AdNetworkSettings> network;
  // Start the network while building, for scenes without the start-up sequence (tests); the
  // game's start-up starts it one second after the first frame instead.
  bool startNetwork = true;
  bool toast = false;        // a toast of its own (a scene without the game's interface panels)
};

struct AdsScene {

  engine::Scene* scene = nullptr;
  AdManager* adManager = nullptr;
  LocalAdNetwork* network = nullptr;       // null with ads off
  engine::GameObject* adObject = nullptr;  // inactive until the network has started; null with ads off
  AdCSJJHRewardAdScript* rewarded = nullptr;
  AdCSJJHNewInterstitialAdScript* interstitial = nullptr;
  AdCSJJHBannerAdScript* banner = nullptr;
  float bannerInset = 0;  // canvas pixels kept free at the bottom for the banner
  std::string appId, appName;  // what the network is started with (settings of the build)
  std::string mediationLocalConfig;
};

AdsScene& buildAds(engine::Scene& scene, engine::SettingsStore& settings, const std::string& assetsDir,
                   AdsSceneOptions options);

// Starts the network at once, as the start-up's ad initialisation would (InitConfig::startAdNetwork,
// with the application's id and name only): when it reports back (success or not) the ad object
// becomes active (its managers are created) and the banner is asked for ten seconds later.
void startAdNetwork(AdsScene& ads);

// The play field and the game flow controller ask the facade for interstitials; the play screen
// is laid out above the banner strip when banners can show.
void connectAds(AdsScene& ads, GameManager& gameManager, PlayScreen& play);

// Lays the play screen out in the part of the screen above a strip of `bottomInset` canvas
// pixels: its camera and interface shrink together, so world and interface stay aligned.
void fitPlayScreenAbove(PlayScreen& play, float bottomInset);

// Lays an area of a canvas (an object that fills it) out in the room above a strip of
// `bottomInset` canvas pixels, scaled down where that room is lower than the reference canvas
// (what is laid out on it keeps its proportions). Nothing changes with no strip.
void fitAboveBanner(engine::GameObject& area, float bottomInset);

// The menu screens and the dialogs above the banner strip, as the play screen (when banners can
// show); the dialogs' dim layers still cover the whole screen, the strip included.
void fitScreensAboveBanner(GameScene& game);

}  // namespace klotski
