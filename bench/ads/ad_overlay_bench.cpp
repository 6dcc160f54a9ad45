// CPU per frame while an ad is on screen, headless at the full 1080 × 1920 canvas: the rewarded
// video overlay mid-play (animation, countdown, progress bar, drawing), the banner strip over an
// otherwise still screen, and what starting a background load costs the frame that starts it.
// One iteration of the frame benchmarks is one 1/60 s frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/kit/localization.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "game/ads/ad_csjjh_reward_ad_script.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/scene/ads_scene.hpp"
#include "services/adnetwork/ad_video_overlay.hpp"
#include "services/adnetwork/local_ad_network.hpp"

namespace {

using namespace klotski;

double threadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

struct Ads {
  explicit Ads(float videoSeconds) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::setStderrEnabled(false);
    scene = std::make_unique<engine::Scene>();
    clock = std::make_unique<engine::testing::VirtualClock>(*scene);
    renderer = std::make_unique<engine::HeadlessRenderer>();
    scene->addSystem<engine::RenderSystem>(*scene, *renderer);
    scene->addSystem<engine::Localization>().loadFile(std::string(KLOTSKI_SOURCE_DIR) + "/assets/i18n/zh.json");
    AdNetworkSettings net;
    net.startSeconds = 0;
    net.rewarded.latencySeconds = net.interstitial.latencySeconds = net.banner.latencySeconds = 0.5f;
    net.rewarded.durationSeconds = videoSeconds;  // long enough never to end while measured
    AdsSceneOptions options;
    options.enabled = true;
    options.network = net;
    ads = &buildAds(*scene, store, std::string(KLOTSKI_SOURCE_DIR) + "/assets", options);
    clock->advance(1.0);
  }
  ~Ads() { scene.reset(); }
  engine::MemorySettingsStore store;
  std::unique_ptr<engine::HeadlessRenderer> renderer;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<engine::testing::VirtualClock> clock;
  AdsScene* ads = nullptr;
};

// Frames of 15-second rewarded videos mid-play, one video after another; a first video plays
// before the measured ones, so the countdown's texts are as cached as in a player's second video.
void BM_RewardedVideoOverlayFrame(benchmark::State& state) {
  Ads a(15);
  AdVideoOverlay& overlay = *a.ads->network->videoOverlay();
  auto nextVideo = [&] {
    if (overlay.onScreen()) overlay.pressClose();  // the end card's close control
    a.clock->advance(1.1);                        // the next video loads
    a.ads->adManager->ShowRewardedWithTag("USE_HINT");
    a.clock->frames(2);
  };
  nextVideo();
  a.clock->advance(16);
  nextVideo();
  // Per frame: the thread's CPU time (what the frame costs, whatever else the machine runs)
  // and the wall time (which a busy machine stretches).
  std::vector<double> us, wall, endCard;
  double endCardWorst = 0, endCardWorstWall = 0, worst = 0, slowestAt = 0;
  for (auto _ : state) {
    if (overlay.phase() != AdVideoOverlay::Phase::Playing) {
      state.PauseTiming();
      nextVideo();
      state.ResumeTiming();
    }
    const float at = overlay.elapsed();
    const double c0 = threadCpuUs();
    auto t0 = std::chrono::steady_clock::now();
    a.clock->frames(1);
    const double w = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    const double t = threadCpuUs() - c0;
    // The frame in which the video ends and its end card appears is counted apart.
    if (overlay.phase() == AdVideoOverlay::Phase::Playing) {
      if (t > worst) std::tie(worst, slowestAt) = std::pair(t, double(at));
      us.push_back(t);
      wall.push_back(w);
    } else {
      endCard.push_back(t);
      endCardWorst = std::max(endCardWorst, t);
      endCardWorstWall = std::max(endCardWorstWall, w);
    }
  }
  std::sort(us.begin(), us.end());
  std::sort(wall.begin(), wall.end());
  auto over2ms = [](const std::vector<double>& v) {
    return double(std::count_if(v.begin(), v.end(), [](double x) { return x > 2000; }));
  };
  state.counters["p50Us"] = us[us.size() / 2];
  state.counters["p99Us"] = us[us.size() * 99 / 100];
  state.counters["maxUs"] = us.back();
  state.counters["over2ms"] = over2ms(us);
  state.counters["slowestAtS"] = slowestAt;  // seconds into its video
  state.counters["wallMaxUs"] = wall.back();
  state.counters["wallOver2ms"] = over2ms(wall);
  state.counters["playFrames"] = double(us.size());
  std::sort(endCard.begin(), endCard.end());
  state.counters["endCardP50Us"] = endCard.empty() ? 0 : endCard[endCard.size() / 2];
  state.counters["endCardMaxUs"] = endCardWorst;
  state.counters["endCardWallMaxUs"] = endCardWorstWall;
}

// The same without drawing: the overlay's own work per frame.
void BM_RewardedVideoOverlayFrameNoDrawing(benchmark::State& state) {
  Ads a(1e6f);
  a.scene->system<engine::RenderSystem>()->setEnabled(false);
  a.ads->adManager->ShowRewardedWithTag("USE_HINT");
  a.clock->advance(1.0);
  for (auto _ : state) a.clock->frames(1);
}

void BM_BannerOnStillScreenFrame(benchmark::State& state) {
  Ads a(15);
  a.ads->adManager->ShowBanner();
  a.clock->advance(1.0);
  for (auto _ : state) a.clock->frames(1);
  state.counters["banner"] = a.ads->network->bannerOnScreen() ? 1 : 0;
}

// The worker's background load as a frame runs it: state, load timer, request built and handed
// to the network (which answers later); the answer itself is not part of it.
void BM_StartRewardedLoad(benchmark::State& state) {
  Ads a(15);
  AdCSJJHRewardAdScript& w = *a.ads->rewarded;
  for (auto _ : state) {
    w._loadState = LoadState::NONE;
    w.CreateAndLoadAd(false);
  }
}

}  // namespace

BENCHMARK(BM_RewardedVideoOverlayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RewardedVideoOverlayFrameNoDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BannerOnStillScreenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartRewardedLoad)->Unit(benchmark::kMicrosecond);
