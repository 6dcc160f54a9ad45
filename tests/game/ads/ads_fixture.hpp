#pragma once
// The game's ads as the scene builds them (facade, local network, ad object with its workers and
// managers) on a virtual clock, with the network scripted by the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/widgets/button.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/toast.hpp"
#include "engine/render/render_system.hpp"
#include "game/ads/ad_csjjh_banner_ad_script.hpp"
#include "game/ads/ad_csjjh_new_interstitial_ad_script.hpp"
#include "game/ads/ad_csjjh_reward_ad_script.hpp"
#include "game/ads/ad_management.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/banner_ad_ad_management.hpp"
#include "game/ads/interial_ad_management.hpp"
#include "game/scene/ads_scene.hpp"
#include "services/adnetwork/ad_banner_strip.hpp"
#include "services/adnetwork/ad_video_overlay.hpp"
#include "services/adnetwork/local_ad_network.hpp"

namespace klotski::testing {

// Every request fills after 1 s; the network starts at once.
inline AdNetworkSettings quickNetwork() {
  AdNetworkSettings s;
  s.startSeconds = 0;
  s.rewarded.latencySeconds = s.interstitial.latencySeconds = s.banner.latencySeconds = 1;
  return s;
}

struct AdsFixture {
  // start: the network starts at once (otherwise the ad object stays inactive, as before the
  // network has reported back); seed: settings stored before the ads are built.
  explicit AdsFixture(AdNetworkSettings network = quickNetwork(), engine::Renderer* renderer = nullptr,
                      bool start = true, const std::function<void(engine::SettingsStore&)>& seed = nullptr) {
    if (seed) seed(store);
    scene = std::make_unique<engine::Scene>();
    clock = std::make_unique<engine::testing::VirtualClock>(*scene);
    // Drawing, when asked for, exists before the network's canvas wakes.
    if (renderer) render = &scene->addSystem<engine::RenderSystem>(*scene, *renderer);
    audio = &scene->addSystem<engine::AudioSystem>(engine::AudioSystem::Options{.silent = true});
    scene->addSystem<engine::Localization>().loadFile(std::string(KLOTSKI_SOURCE_DIR) + "/assets/i18n/zh.json");
    AdsSceneOptions options;
    options.enabled = true;
    options.network = std::move(network);
    options.toast = true;
    options.startNetwork = start;
    ads = &buildAds(*scene, store, std::string(KLOTSKI_SOURCE_DIR) + "/assets", std::move(options));
    facade = ads->adManager;
    net = ads->network;
    subs.push_back(facade->OnRewardedAdRewardedEvent.subscribe([this](const std::string& tag) { rewards.push_back(tag); }));
    subs.push_back(facade->OnRewardedClosedEvent.subscribe([this](const std::string& tag) { closes.push_back(tag); }));
    subs.push_back(facade->OnRewardedLoadedEvent.subscribe([this] { loadedOn.push_back(std::this_thread::get_id()); }));
    clock->frames(3);  // the network starts, the managers are made, the first loads go out
  }
  ~AdsFixture() { scene.reset(); }

  AdVideoOverlay& overlay() { return *net->videoOverlay(); }
  int requests(AdKind kind) const { return net->requestCount(kind); }
  std::string toast() const {
    engine::Toast* t = engine::Toast::Instance();
    return t && t->IsShowing() ? t->text() : std::string();
  }
  std::string text(const char* tag) { return engine::Localization::of(*scene).Get(tag); }

  engine::MemorySettingsStore store;
  std::unique_ptr<engine::Scene> scene;
  engine::RenderSystem* render = nullptr;
  engine::AudioSystem* audio = nullptr;  // silent, but it notes what is played and how loud
  std::unique_ptr<engine::testing::VirtualClock> clock;
  AdsScene* ads = nullptr;
  AdManager* facade = nullptr;
  LocalAdNetwork* net = nullptr;
  std::vector<std::string> rewards;
  std::vector<std::string> closes;
  std::vector<std::thread::id> loadedOn;
  std::vector<AdSubscription> subs;
};

}  // namespace klotski::testing
