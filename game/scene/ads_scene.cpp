#include "game/scene/ads_scene.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/kit/app_settings.hpp"
#include "engine/kit/deferred_builds.hpp"
#include "engine/kit/toast.hpp"
#include "engine/render/camera.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "game/ads/ad_csjjh_banner_ad_script.hpp"
#include "game/ads/ad_csjjh_new_interstitial_ad_script.hpp"
#include "game/ads/ad_csjjh_reward_ad_script.hpp"
#include "game/ads/ad_init_and_cache.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/ad_slot_settings.hpp"
#include "game/ads/csj_example.hpp"
#include "game/ads/gdpr_request.hpp"
#include "game/ads/mediation_local_config.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/play_screen.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/startup/init_config.hpp"
#include "game/ui/camera_size.hpp"
#include "game/ui/game_manager.hpp"
#include "game/util/debug_ex.hpp"
#include "services/adnetwork/ad_video_overlay.hpp"
#include "services/adnetwork/local_ad_network.hpp"

namespace klotski {
namespace {

constexpr const char* kNoAdsKey = "NoAds";
constexpr const char* kAdFreeKey = "isUserAdFree";
constexpr const char* kMusicKey = "Music";

struct AdsSceneHolder : engine::Component {
  AdsScene data;
};

}  // namespace

AdsScene& buildAds(engine::Scene& scene, engine::SettingsStore& settings, const std::string& assetsDir,
                   AdsSceneOptions options) {
  const std::filesystem::path config = std::filesystem::path(assetsDir) / "config";
  auto& root = scene.createObject("Ads");
  AdsScene& ads = root.addComponent<AdsSceneHolder>().data;
  ads.scene = &scene;

  engine::AdSettings adSettings = engine::loadAdSettings((config / "AdSettings.json").string());
  if (!options.enabled || settings.getInt(kNoAdsKey, 0) == 1) adSettings.adsEnabled = false;
  engine::SettingsStore* store = &settings;

  // The facade, with the network adapter beside it.
  auto& facadeObject = scene.createObject("AdManager");
  facadeObject.setActive(false);
  AdManager& facade = facadeObject.addComponent<AdManager>();
  facade.settings = adSettings;
  facade.isUserAdFree = [store] { return store->getInt(kAdFreeKey, 0) == 1; };
  facadeObject.setActive(true);
  ads.adManager = &facade;
  if (!adSettings.adsEnabled) {
    engine::log::debug("ads: off");
    return ads;
  }

  // The network with its canvas over every screen (and a toast over its videos when asked for).
  LocalAdNetwork::Hooks hooks;
  hooks.soundMuted = [store] { return store->getInt(kMusicKey, 1) == 1; };
  engine::Scene* sp = &scene;
  hooks.networkReachable = [sp] {
    const engine::Device* device = sp->system<engine::Device>();
    return !device || device->networkReachable();
  };
  AdNetworkSettings networkSettings =
      options.network ? *options.network : loadAdNetworkSettings((config / "AdNetwork.json").string());
  ads.network = &scene.createObject("AdNetwork").addComponent<LocalAdNetwork>(std::move(networkSettings), hooks);
  // The videos' jingle is synthesised behind the frames once the first one is drawn.
  engine::DeferredBuilds::of(scene).add([] { AdVideoOverlay::jingle(); });
  if (options.toast && !engine::Toast::Instance()) {
    auto& toastCanvas = scene.createObject("AdToastCanvas");
    toastCanvas.addComponent<engine::Canvas>().order = UiPanelsOptions{}.toastCanvasOrder;
    toastCanvas.addChild("Toast").addComponent<engine::Toast>();
  }

  // The ad object: inactive until the network has started.
  const AdSlotSettings slots = loadAdSlotSettings((config / "AdSlots.json").string());
  const double startUtc = systemUtcSeconds();
  AdClock clock = [sp, startUtc] { return startUtc + double(sp->unscaledTime()); };
  auto& adObject = scene.createObject("AdObject");
  adObject.setActive(false);
  adObject.addComponent<CSJExample>();
  adObject.addComponent<GDPRRequest>();
  auto& rewarded = adObject.addComponent<AdCSJJHRewardAdScript>();
  rewarded.network = ads.network;
  rewarded.AndroidRewardCodeId = slots.AndroidRewardCodeId;
  rewarded.gromoreExtra = slots.gromoreExtra;
  rewarded.utcNow = clock;
  auto& interstitial = adObject.addComponent<AdCSJJHNewInterstitialAdScript>();
  interstitial.network = ads.network;
  interstitial.AndroidInterstitalCodeId = slots.AndroidInterstitalCodeId;
  interstitial.iOSInterstitalCodeId = slots.iOSInterstitalCodeId;
  interstitial.utcNow = clock;
  auto& banner = adObject.addComponent<AdCSJJHBannerAdScript>();
  banner.network = ads.network;
  banner.AndroidBannerCodeId = slots.AndroidBannerCodeId;
  banner.scenarioId = slots.bannerScenarioId;
  banner.miniProgramAppId = slots.bannerMiniProgramAppId;
  adObject.addComponent<AdInitAndCache>();
  ads.adObject = &adObject;
  ads.appId = slots.appId;
  ads.appName = slots.appName;
  ads.mediationLocalConfig = slots.mediationLocalConfig;
  MediationLocalConfig::CONFIG_JSON_STR = slots.mediationLocalConfig;
  ads.rewarded = &rewarded;
  ads.interstitial = &interstitial;
  ads.banner = &banner;
  if (adSettings.bannerAdsEnabled && settings.getInt(kAdFreeKey, 0) != 1) ads.bannerInset = LocalAdNetwork::kBannerHeight;

  if (options.startNetwork) startAdNetwork(ads);
  return ads;
}

void startAdNetwork(AdsScene& ads) {
  if (!ads.network || !ads.adObject) return;
  AdNetworkConfig config;
  config.appId = ads.appId;
  config.appName = ads.appName;
  config.useMediation = true;
  config.debug = DebugEx::IsDebugTest() == 1;
  config.mediationLocalConfig = MediationLocalConfig::CONFIG_JSON_STR;
  InitConfig::startAdNetwork(*ads.network, config, ads.adObject, *ads.adObject);
}

void connectAds(AdsScene& ads, GameManager& gameManager, PlayScreen& play) {
  InterstitialAds& interstitials = ads.adManager->interstitials();
  gameManager.ads = &interstitials;
  if (play.playing) play.playing->ads = &interstitials;
  if (play.boosters) play.boosters->ads = &interstitials;  // the replay control asks too
  if (ads.bannerInset > 0) fitPlayScreenAbove(play, ads.bannerInset);
}

namespace {

// Keeps an area of a canvas in the part of the screen above the banner strip, whatever the
// screen's height: the area takes the whole room above the strip and the canvas's width; where the
// room is lower than the reference canvas, the area keeps the reference height in its own units
// and is scaled down to the room, so what is laid out for the reference canvas still fits.
struct AboveBannerArea : engine::Component {
  engine::Canvas* canvas = nullptr;
  float inset = 0;
  float scale = 1;  // of the area, after the last fit

  void fit() {
    const engine::Vec2 size = canvas->size();
    const float room = std::max(1.0f, size.y - inset);
    scale = std::min(1.0f, room / canvas->referenceHeight);
    auto* rt = gameObject().getComponent<engine::RectTransform>();
    rt->setFixed({0.5f, 0}, {0.5f, 0}, {size.x / scale, room / scale}, {0, inset});
    gameObject().setLocalScale(scale);
  }
  void lateUpdate(float) override { fit(); }
};

AboveBannerArea& aboveBanner(engine::GameObject& area, engine::Canvas& canvas, float inset) {
  if (!area.getComponent<engine::RectTransform>()) area.addComponent<engine::RectTransform>();
  auto& fit = area.addComponent<AboveBannerArea>();
  fit.canvas = &canvas;
  fit.inset = inset;
  fit.fit();
  return fit;
}

// The play screen above the strip: its interface in an area as above, and the camera showing
// the field at the same scale and centre, so world and interface stay aligned. Runs after the
// camera's own fitting (CameraSize, in update) and applies the banner's share on top of it.
struct AboveBannerFit : engine::Component {
  AboveBannerArea* area = nullptr;
  engine::Camera* camera = nullptr;

  void lateUpdate(float) override {
    area->fit();
    const float k = area->scale, inset = area->inset;
    const engine::Vec2 size = area->canvas->size();
    // The field: as the camera's fitting sizes it for the whole screen, k times smaller, its
    // middle in the middle of the room.
    float base = size.y / (2 * PlayScreen::kPixelsPerCell);
    if (const CameraSize* fit = camera->getComponent<CameraSize>())
      base = CameraSize::sizeFor(CameraSize::roundedAspect(camera->screenWidth(), camera->screenHeight()),
                                 fit->sizeCamera, fit->sizeCameraInBoard10x12);
    camera->setOrthographicSize(base / k);
    engine::GameObject& cam = camera->gameObject();
    cam.setLocalPosition(PlayScreen::kCameraX, PlayScreen::kCameraY - (inset / 2) / (PlayScreen::kPixelsPerCell * k),
                         cam.localPosition().z);
  }
};

}  // namespace

void fitPlayScreenAbove(PlayScreen& play, float bottomInset) {
  if (!play.canvas || !play.camera || bottomInset <= 0) return;
  // Everything on the play canvas moves into one area above the strip.
  engine::GameObject& canvasObject = play.canvas->gameObject();
  std::vector<engine::GameObject*> children;
  for (std::size_t i = 0; i < canvasObject.childCount(); ++i) children.push_back(&canvasObject.child(i));
  auto& area = canvasObject.addChild("AboveBanner");
  for (engine::GameObject* c : children) c->setParent(&area);
  auto& fit = canvasObject.addComponent<AboveBannerFit>();
  fit.area = &aboveBanner(area, *play.canvas, bottomInset);
  fit.camera = play.camera;
  fit.lateUpdate(0);
}

void fitAboveBanner(engine::GameObject& area, float bottomInset) {
  engine::Canvas* canvas = engine::Canvas::of(area);
  if (!canvas || bottomInset <= 0) return;
  aboveBanner(area, *canvas, bottomInset);
}

void fitScreensAboveBanner(GameScene& game) {
  if (!game.ads || game.ads->bannerInset <= 0) return;
  const float inset = game.ads->bannerInset;
  if (game.screens && game.screens->canvas)
    if (engine::GameObject* root = game.screens->canvas->gameObject().findChild("Screens")) fitAboveBanner(*root, inset);
  if (game.ui && game.ui->canvas)
    if (engine::GameObject* panels = game.ui->canvas->gameObject().findChild("Panels")) fitAboveBanner(*panels, inset);
}

}  // namespace klotski
