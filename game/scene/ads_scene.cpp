#include "game/scene/ads_scene.hpp"

#include <filesystem>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/kit/app_settings.hpp"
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
#include "game/scene/play_screen.hpp"
#include "game/ui/game_manager.hpp"
#include "game/util/debug_ex.hpp"
#include "services/adnetwork/local_ad_network.hpp"

namespace klotski {
namespace {

constexpr const char* kNoAdsKey = "NoAds";
constexpr const char* kAdFreeKey = "isUserAdFree";
constexpr const char* kMusicKey = "Music";
constexpr int kToastCanvasOrder = 950;  // over the ad videos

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
  if (options.toast && !engine::Toast::Instance()) {
    auto& toastCanvas = scene.createObject("AdToastCanvas");
    toastCanvas.addComponent<engine::Canvas>().order = kToastCanvasOrder;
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
  engine::GameObject* adObject = ads.adObject;
  engine::Scene* scene = ads.scene;
  ads.network->start(config, [adObject, scene](bool ok, const std::string& message) {
    DebugEx::Log("ad network start: ", ok, message);
    adObject->setActive(true);
    scene->after(AdsScene::kFirstBannerSeconds, [] {
      DebugEx::Log("showBanner()-1");
      if (AdManager* facade = AdManager::Instance()) facade->ShowBanner();
    }, adObject);
  });
}

void connectAds(AdsScene& ads, GameManager& gameManager, PlayScreen& play) {
  InterstitialAds& interstitials = ads.adManager->interstitials();
  gameManager.ads = &interstitials;
  if (play.playing) play.playing->ads = &interstitials;
  if (play.boosters) play.boosters->ads = &interstitials;  // the replay control asks too
  if (ads.bannerInset > 0) fitPlayScreenAbove(play, ads.bannerInset);
}

void fitPlayScreenAbove(PlayScreen& play, float bottomInset) {
  if (!play.canvas || !play.camera || bottomInset <= 0) return;
  const float height = play.canvas->referenceHeight;
  const float width = play.canvas->referenceWidth;
  const float k = (height - bottomInset) / height;
  // Everything on the play canvas moves into one area above the strip, scaled about its bottom.
  engine::GameObject& canvasObject = play.canvas->gameObject();
  std::vector<engine::GameObject*> children;
  for (std::size_t i = 0; i < canvasObject.childCount(); ++i) children.push_back(&canvasObject.child(i));
  auto& area = canvasObject.addChild("AboveBanner");
  auto& rt = area.addComponent<engine::RectTransform>();
  rt.setFixed({0.5f, 0}, {0.5f, 0}, {width, height}, {0, bottomInset});
  area.setLocalScale(k);
  for (engine::GameObject* c : children) c->setParent(&area);
  // The camera shows the same field points at the same places: k times smaller, centred so that
  // the design's screen middle sits in the middle of the area.
  engine::GameObject& cam = play.camera->gameObject();
  const float halfHeight = height * 0.5f;
  const float y = PlayScreen::kCameraY + ((halfHeight - bottomInset) / k - halfHeight) / PlayScreen::kPixelsPerCell;
  cam.setLocalPosition(PlayScreen::kCameraX, y, cam.localPosition().z);
  play.camera->setOrthographicSize(PlayScreen::kCameraSize / k);
}

}  // namespace klotski
