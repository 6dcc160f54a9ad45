// Rewarded videos end to end through the facade, the rewarded-ad manager, the worker and the local
// network: what the player gets for a watched, cut-short or failed video.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/log.hpp"
#include "tests/game/ads/ads_fixture.hpp"

namespace klotski::testing {
namespace {

TEST(RewardedAds, AWatchedVideoRewardsItsTagOnceThenTheNextOneLoads) {
  // Both reward callbacks of the network (arrived, complete), and a network that sends the
  // arrived callback twice: one reward either way.
  for (bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "reward callback twice" : "reward callback once");
    AdNetworkSettings s = quickNetwork();
    s.rewarded.outcome.rewardTwice = twice;
    AdsFixture f(s);
    f.clock->advance(1.1);
    ASSERT_TRUE(f.facade->IsRewardedAvailable());
    EXPECT_EQ(f.loadedOn.size(), 1u);  // the loaded event, for the tool-use dialog's button
    f.facade->ShowRewardedWithTag("USE_HINT");
    f.clock->frames(2);
    ASSERT_TRUE(f.overlay().onScreen());
    EXPECT_FALSE(f.facade->IsRewardedAvailable());  // the shown ad is not offered again
    f.clock->advance(13.3);                          // just before 90 % of 15 s
    EXPECT_TRUE(f.rewards.empty());
    f.clock->advance(0.3);
    EXPECT_EQ(f.rewards, std::vector<std::string>{"USE_HINT"});
    f.clock->advance(2);  // the video ends: its end card waits for the close control
    EXPECT_EQ(f.overlay().phase(), AdVideoOverlay::Phase::EndCard);
    const int loadsBefore = f.requests(AdKind::Rewarded);
    f.overlay().closeButton()->press();
    f.clock->frames(3);
    EXPECT_FALSE(f.overlay().onScreen());
    EXPECT_EQ(f.rewards.size(), 1u);
    EXPECT_EQ(f.closes, std::vector<std::string>{"USE_HINT"});
    EXPECT_EQ(f.requests(AdKind::Rewarded), loadsBefore + 1);  // the close starts the next load
    EXPECT_EQ(f.toast(), "");                                  // no "reward not given" note
    f.clock->advance(1.1);
    EXPECT_TRUE(f.facade->IsRewardedAvailable());
  }
}

TEST(RewardedAds, AVideoCutShortEarnsNothing) {
  struct Case {
    const char* name;
    float scriptedClose;  // the viewer closes at this time (-1: the test uses the close control)
  } cases[] = {{"closed by the viewer 6 s in", 6}, {"closed with the close control and given up", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdNetworkSettings s = quickNetwork();
    s.rewarded.outcome.closeAtSeconds = c.scriptedClose;
    AdsFixture f(s);
    f.clock->advance(1.1);
    f.facade->ShowRewardedWithTag("USE_HINT");
    f.clock->advance(6.2);
    if (c.scriptedClose < 0) {
      ASSERT_TRUE(f.overlay().closeAvailable());  // shown after 5 s
      f.overlay().closeButton()->press();
      ASSERT_EQ(f.overlay().phase(), AdVideoOverlay::Phase::Confirm);  // asks before losing the reward
      const float paused = f.overlay().elapsed();
      f.clock->advance(2);
      EXPECT_FLOAT_EQ(f.overlay().elapsed(), paused);  // the video waits
      f.overlay().giveUpButton()->press();
    }
    f.clock->frames(3);
    EXPECT_FALSE(f.overlay().onScreen());
    f.clock->advance(20);
    EXPECT_TRUE(f.rewards.empty());
    EXPECT_EQ(f.closes.size(), 1u);
    EXPECT_GE(f.requests(AdKind::Rewarded), 2);  // the next video loads
  }
}

TEST(RewardedAds, ACloseWithoutCompletionAnInvalidRewardAndOneTooSoonExplainTheMissingReward) {
  {
    AdNetworkSettings s = quickNetwork();
    s.rewarded.outcome.closeAtSeconds = 4;
    AdsFixture f(s);
    f.clock->advance(1.1);
    f.facade->ShowRewardedWithTag("USE_HINT");
    f.clock->advance(4.2);
    EXPECT_EQ(f.toast(), "如遇奖励未发放，请等待广告完全播放完毕哦！");
  }
  {
    // A reward the network marks as not valid earns nothing.
    AdNetworkSettings s = quickNetwork();
    s.rewarded.outcome.rewardValid = false;
    AdsFixture f(s);
    f.clock->advance(1.1);
    f.facade->ShowRewardedWithTag("USE_HINT");
    f.clock->advance(15.2);
    EXPECT_EQ(f.toast(), "系统异常，请观看广告获取奖励哦！");
    EXPECT_TRUE(f.rewards.empty());
  }
  // A 3-second video: its completion comes sooner than 5 s after it went on screen, whether the
  // network's reward callback comes before its end or not at all.
  for (float rewardAt : {0.9f, 2.0f}) {
    SCOPED_TRACE(rewardAt > 1 ? "the end of the video only" : "the reward callback, then the end");
    AdNetworkSettings s = quickNetwork();
    s.rewarded.durationSeconds = 3;
    s.rewarded.rewardAtFraction = rewardAt;
    AdsFixture f(s);
    f.clock->advance(1.1);
    f.facade->ShowRewardedWithTag("USE_HINT");
    f.clock->advance(3.2);
    EXPECT_EQ(f.toast(), "系统异常，请观看广告获取奖励哦！");
    f.overlay().closeButton()->press();
    f.clock->frames(3);
    EXPECT_EQ(f.toast(), "系统异常，请观看广告获取奖励哦！");  // no second note on the close
    EXPECT_TRUE(f.rewards.empty());
  }
}

TEST(RewardedAds, FailedLoadsAreCountedAndAWaitingRequestGivesUpWithAToast) {
  AdNetworkSettings s = quickNetwork();
  AdOutcome noFill;
  noFill.fill = false;
  s.rewarded.script = {noFill, noFill, noFill};
  AdsFixture f(s);
  AdManagement& m = *AdManagement::getInstance();
  // The first background load fails: one more is asked for; that fails too and, with one worker,
  // background loading stops and its count is reset.
  f.clock->advance(1.1);
  EXPECT_EQ(f.requests(AdKind::Rewarded), 2);
  EXPECT_EQ(m.requireNextFailCount, 1);
  f.clock->advance(1.1);
  EXPECT_EQ(f.requests(AdKind::Rewarded), 2);
  EXPECT_EQ(m.requireNextFailCount, 0);
  // The player asks: a note that a video is loading, one load, which fails: the request gives up.
  f.facade->ShowRewardedWithTag("USE_HINT");
  EXPECT_EQ(f.toast(), f.text("isloadingAdvertisement"));
  EXPECT_EQ(f.requests(AdKind::Rewarded), 3);
  f.facade->ShowRewardedWithTag("USE_HINT");  // asking again while it loads starts no second load
  EXPECT_EQ(f.requests(AdKind::Rewarded), 3);
  f.clock->advance(1.1);
  EXPECT_EQ(f.toast(), f.text("advertisementLoadFail"));
  EXPECT_EQ(m._tryTime, 0);
  EXPECT_FALSE(f.overlay().onScreen());
  EXPECT_TRUE(f.rewards.empty());
  // The next request starts afresh and this time the video comes by itself once loaded.
  f.facade->ShowRewardedWithTag("USE_HINT");
  f.clock->advance(1.2);
  EXPECT_TRUE(f.overlay().onScreen());
  f.clock->advance(15);
  EXPECT_EQ(f.rewards, std::vector<std::string>{"USE_HINT"});
}

TEST(RewardedAds, ASilentNetworkTimesOutAfter30Seconds) {
  AdNetworkSettings s = quickNetwork();
  AdOutcome silent;
  silent.silent = true;
  s.rewarded.script = {silent, silent};
  AdsFixture f(s);
  f.facade->ShowRewardedWithTag("USE_HINT");
  EXPECT_EQ(f.ads->rewarded->_loadState, LoadState::LOADING);
  f.clock->advance(29.5);
  EXPECT_EQ(f.ads->rewarded->_loadState, LoadState::LOADING);
  f.clock->advance(1);
  EXPECT_EQ(f.ads->rewarded->_loadState, LoadState::NONE);
  EXPECT_EQ(f.toast(), f.text("advertisementLoadFail"));  // the waiting request gave up
  EXPECT_FALSE(f.ads->rewarded->loadToShow);
}

TEST(RewardedAds, UnknownErrorCodesAndShowsOverAnotherAdFailCleanly) {
  {
    AdNetworkSettings s = quickNetwork();
    AdOutcome odd;
    odd.fill = false;
    odd.errorCode = 424242;
    s.rewarded.script = {odd};
    engine::LogCapture log;
    AdsFixture f(s);
    f.clock->advance(1.1);
    EXPECT_TRUE(log.containsError("unknown error code 424242"));
    EXPECT_EQ(f.requests(AdKind::Rewarded), 2);  // a failed load like any other: the next is asked for
  }
  {
    // A rewarded video asked for while an interstitial is on screen: the network refuses it, the
    // player is told, nothing is rewarded and a fresh video loads.
    AdsFixture f;
    f.clock->advance(1.1);
    f.facade->ShowInterstitial(nullptr);
    f.clock->frames(1);
    ASSERT_TRUE(f.overlay().onScreen());
    ASSERT_EQ(f.overlay().kind(), AdKind::Interstitial);
    engine::LogCapture log;
    const int loads = f.requests(AdKind::Rewarded);
    f.facade->ShowRewardedWithTag("USE_HINT");
    f.clock->frames(3);
    EXPECT_TRUE(log.containsError("refused"));
    EXPECT_EQ(f.toast(), f.text("advertisementOpenFail"));
    EXPECT_EQ(f.overlay().kind(), AdKind::Interstitial);
    EXPECT_EQ(f.requests(AdKind::Rewarded), loads + 1);
    EXPECT_TRUE(f.rewards.empty());
  }
}

TEST(RewardedAds, CallbacksFromTheNetworksThreadAreHandledOnTheMainThread) {
  AdNetworkSettings s = quickNetwork();
  s.callbackThread = "worker";
  AdsFixture f(s);
  const std::thread::id main = std::this_thread::get_id();
  // The network's thread answers in real time; frames go on meanwhile.
  auto framesUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      f.clock->frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  f.clock->advance(1.1);
  ASSERT_TRUE(framesUntil([&] { return !f.loadedOn.empty(); }));
  EXPECT_EQ(f.loadedOn[0], main);
  std::thread::id rewardedOn;
  f.subs.push_back(
      f.facade->OnRewardedAdRewardedEvent.subscribe([&](const std::string&) { rewardedOn = std::this_thread::get_id(); }));
  f.facade->ShowRewardedWithTag("USE_HINT");
  f.clock->advance(15);
  ASSERT_TRUE(framesUntil([&] { return !f.rewards.empty(); }));
  EXPECT_EQ(rewardedOn, main);
  EXPECT_EQ(f.rewards.size(), 1u);
}

}  // namespace
}  // namespace klotski::testing
