// The ad network's own thread and the life of its owner: nothing is delivered once the network
// component has gone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "services/adnetwork/local_ad_network.hpp"
#include "tests/game/ads/ads_fixture.hpp"

namespace klotski::testing {
namespace {

using namespace std::chrono_literals;

// Counts the loads it is told of; the first one holds the network's thread until released.
struct HeldListener : RewardVideoAdListener {
  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;
  std::atomic<int> loads{0};
  std::atomic<bool> holding{false};

  void OnError(int, const std::string&) override {}
  void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd>) override {
    if (++loads != 1) return;
    holding = true;
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [this] { return released; });
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      released = true;
    }
    cv.notify_all();
  }
};

TEST(AdNetworkThread, CallbacksNotDeliveredWhenTheNetworkGoesAreDroppedAndNoneComeLater) {
  auto scene = std::make_unique<engine::Scene>();
  engine::testing::VirtualClock clock(*scene);
  AdNetworkSettings settings = quickNetwork();
  settings.callbackThread = "worker";
  LocalAdNetwork& net = scene->createObject("AdNetwork").addComponent<LocalAdNetwork>(settings);
  net.start({}, [](bool, const std::string&) {});
  clock.frames(2);
  ASSERT_TRUE(net.started());
  std::shared_ptr<AdLoader> loader = net.createLoader();
  auto listener = std::make_shared<HeldListener>();
  AdRequest request;
  request.codeId = "100000001";
  for (int i = 0; i < 3; ++i) loader->requestRewardVideo(request, listener, false);
  clock.advance(1.1);  // three fills handed to the network's thread: one under way, two waiting
  for (int i = 0; i < 5000 && !listener->holding; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(listener->holding);

  // The callback under way is let go while the scene is being destroyed (which waits for it).
  std::thread releaser([&] {
    std::this_thread::sleep_for(300ms);
    listener->release();
  });
  scene.reset();
  releaser.join();
  EXPECT_EQ(listener->loads, 1);  // the two waiting were dropped, not delivered to a gone scene
  loader->requestRewardVideo(request, listener, false);  // a loader outliving its network does nothing
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(listener->loads, 1);
}

}  // namespace
}  // namespace klotski::testing
