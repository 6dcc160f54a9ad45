// Interstitials and banners through the facade and their managers on the local network, and the
// facade's checks before it forwards anything.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "tests/game/ads/ads_fixture.hpp"

namespace klotski::testing {
namespace {

TEST(Interstitials, ShownOnceReadyThenNotAgainWithinTheDelay) {
  AdsFixture f;
  int shownEvents = 0;
  f.subs.push_back(f.facade->OnInterstitialShownEvent.subscribe([&] { ++shownEvents; }));
  EXPECT_FALSE(f.facade->IsInterstitialAvailable());  // still loading: asking starts no second load
  EXPECT_EQ(f.requests(AdKind::Interstitial), 1);
  f.clock->advance(1.1);
  ASSERT_TRUE(f.facade->IsInterstitialAvailable());

  int closes = 0;
  f.facade->ShowInterstitial([&](bool) { ++closes; });
  f.clock->frames(2);
  ASSERT_TRUE(f.overlay().onScreen());
  EXPECT_EQ(shownEvents, 1);  // the shown callback, one frame later
  const float shownAt = f.facade->lastInterstitialShownTime;
  EXPECT_GT(shownAt, 0);
  f.clock->advance(2.1);
  f.overlay().skipButton()->press();  // skipping is allowed after 2 s
  f.clock->frames(2);
  EXPECT_FALSE(f.overlay().onScreen());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(f.requests(AdKind::Interstitial), 2);  // the close loads the next one at once
  f.clock->advance(1.1);
  ASSERT_TRUE(f.facade->IsInterstitialAvailable());

  // Within delayBetweenIngerstitials (30 s) of the last one: nothing, and no callback.
  f.facade->ShowInterstitial([&](bool) { ++closes; });
  f.clock->frames(2);
  EXPECT_FALSE(f.overlay().onScreen());
  f.clock->advance(30 - (f.scene->time() - shownAt) + 0.1);
  f.facade->ShowInterstitial([&](bool) { ++closes; });
  f.clock->frames(2);
  EXPECT_TRUE(f.overlay().onScreen());
  f.clock->advance(5.1);  // plays to its end card
  f.overlay().closeButton()->press();
  f.clock->frames(2);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(shownEvents, 2);
}

TEST(Interstitials, NotReadyErroredOrAskedWhileLoadingShowNothing) {
  AdNetworkSettings s = quickNetwork();
  AdOutcome errs;
  errs.errorAtSeconds = 1;
  s.interstitial.script = {AdOutcome{}, errs};
  AdsFixture f(s);
  // A request while the first load runs: nothing shown, no second load, no callback.
  engine::LogCapture log;
  int closes = 0;
  f.facade->ShowInterstitial([&](bool) { ++closes; });
  EXPECT_TRUE(log.containsError("OnExpressInterstitial--LoadState.LOADING"));
  EXPECT_EQ(f.requests(AdKind::Interstitial), 1);
  f.clock->advance(1.1);
  EXPECT_FALSE(f.overlay().onScreen());  // the request was dropped, not kept for the load
  // The first one plays and is skipped; the second errors 1 s in: its card, no close callback.
  f.facade->ShowInterstitial([&](bool) { ++closes; });
  f.clock->advance(2.1);
  f.overlay().skipButton()->press();
  f.clock->advance(1.1);
  f.facade->lastInterstitialShownTime = 0;  // past the minimum gap
  f.facade->ShowInterstitial([&](bool) { ++closes; });
  f.clock->advance(1.1);
  EXPECT_EQ(f.overlay().phase(), AdVideoOverlay::Phase::Error);
  f.clock->advance(AdVideoOverlay::kErrorCardSeconds + 0.1);
  EXPECT_FALSE(f.overlay().onScreen());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(f.ads->interstitial->isAdReady());
  const int loads = f.requests(AdKind::Interstitial);
  EXPECT_FALSE(f.facade->IsInterstitialAvailable());  // the question starts the next load
  EXPECT_EQ(f.requests(AdKind::Interstitial), loads + 1);
}

TEST(Interstitials, TheJingleIsSilentWhileTheGamesMusicIsOff) {
  struct Case {
    int music;  // the settings value "Music": 1 or missing means the music is off
    float volume;
  } cases[] = {{1, 0.0f}, {-1, 0.0f}, {0, 0.7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    AdsFixture f(quickNetwork(), nullptr, true, [&](engine::SettingsStore& s) {
      if (c.music >= 0) s.setInt("Music", c.music);
    });
    f.clock->advance(1.1);
    f.audio->clearHistory();
    f.facade->ShowInterstitial(nullptr);
    f.clock->frames(2);
    ASSERT_TRUE(f.overlay().onScreen());
    ASSERT_FALSE(f.audio->history().empty());
    EXPECT_EQ(f.audio->history().back().clip, "houseAd.jingle");
    EXPECT_TRUE(f.audio->history().back().loop);
    EXPECT_NEAR(f.audio->history().back().volume, c.volume, 1e-4);  // the request's volume, 0.7
  }
}

TEST(Banners, RetriedAfter30To90SecondsThenRefreshedEvery180) {
  AdNetworkSettings s = quickNetwork();
  AdOutcome fails;
  fails.fill = false;
  s.banner.script = {fails, fails, fails, fails};
  AdsFixture f(s);
  auto requestsAt = [&](double t) {
    f.clock->advance(t - f.clock->elapsed());
    return f.requests(AdKind::Banner);
  };
  // The first banner is asked for 10 s after the network has started.
  ASSERT_TRUE(f.clock->advanceUntil([&] { return f.requests(AdKind::Banner) == 1; }, 11));
  const double t0 = f.clock->elapsed();
  // Its error comes 1 s later: retries at +31, +92 (60 s after the second error) and +183 (90 s
  // after the third error); the manager's refresh asks at +180 too, and the fourth error is not
  // retried.
  EXPECT_EQ(requestsAt(t0 + 30.5), 1);
  EXPECT_EQ(requestsAt(t0 + 31.5), 2);
  EXPECT_EQ(requestsAt(t0 + 91.5), 2);
  EXPECT_EQ(requestsAt(t0 + 92.5), 3);
  EXPECT_EQ(requestsAt(t0 + 179.5), 3);
  EXPECT_EQ(requestsAt(t0 + 180.5), 4);  // the refresh
  EXPECT_EQ(requestsAt(t0 + 183.5), 5);  // the third retry, from the error at +93
  EXPECT_EQ(f.ads->banner->tryTimes, 3);  // the refresh's error at +181 was not retried
  // The fifth request fills: the banner is on screen, and later refreshes leave it alone.
  f.clock->advance(1);
  EXPECT_TRUE(f.net->bannerOnScreen());
  EXPECT_EQ(requestsAt(t0 + 360.5), 5);
  // The player dismisses it: back 60 s later.
  f.net->bannerStrip()->dislikeButton()->press();
  f.clock->frames(2);
  EXPECT_FALSE(f.net->bannerOnScreen());
  f.clock->advance(59);
  EXPECT_FALSE(f.net->bannerOnScreen());
  f.clock->advance(2.5);
  EXPECT_TRUE(f.net->bannerOnScreen());
}

TEST(AdFacade, EachCheckStopsItsCallsBeforeTheNetwork) {
  struct Case {
    const char* name;
    void (*apply)(AdManager&, engine::SettingsStore&);
    bool banner, interstitial, rewarded;  // what still goes through
  } cases[] = {
      {"ads off", [](AdManager& a, engine::SettingsStore&) { a.settings.adsEnabled = false; }, false, false, false},
      {"ad-free player", [](AdManager&, engine::SettingsStore& s) { s.setInt("isUserAdFree", 1); }, false, false, true},
      {"banners off", [](AdManager& a, engine::SettingsStore&) { a.settings.bannerAdsEnabled = false; }, false, true, true},
      {"interstitials off", [](AdManager& a, engine::SettingsStore&) { a.settings.interstitialAdsEnabled = false; }, true,
       false, true},
      {"rewarded off", [](AdManager& a, engine::SettingsStore&) { a.settings.rewardedAdsEnabled = false; }, true, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsFixture f;
    f.clock->advance(1.1);  // an interstitial and a rewarded video are loaded
    c.apply(*f.facade, f.store);
    f.facade->ShowBanner();
    EXPECT_EQ(f.requests(AdKind::Banner), c.banner ? 1 : 0);
    EXPECT_EQ(f.facade->IsInterstitialAvailable(), c.interstitial);
    EXPECT_EQ(f.facade->IsRewardedAvailable(), c.rewarded);
    f.facade->ShowRewardedWithTag("USE_HINT");
    f.clock->frames(2);
    EXPECT_EQ(f.overlay().onScreen(), c.rewarded);
    EXPECT_EQ(f.facade->rewardedVideoTag, "USE_HINT");  // the tag is kept in every case
  }
}

TEST(AdFacade, BeforeTheNetworkHasStartedNothingIsAvailableAndNothingLoads) {
  AdsFixture f(quickNetwork(), nullptr, /*start=*/false);
  f.clock->advance(2);
  EXPECT_FALSE(AdManager::adobjectInit);
  EXPECT_FALSE(f.facade->IsInterstitialAvailable());
  EXPECT_FALSE(f.facade->IsRewardedAvailable());
  f.facade->ShowBanner();
  f.facade->ShowRewardedWithTag("USE_HINT");
  f.facade->ShowInterstitial(nullptr);
  f.clock->advance(2);
  EXPECT_EQ(f.requests(AdKind::Rewarded) + f.requests(AdKind::Interstitial) + f.requests(AdKind::Banner), 0);
  // Once it reports back the managers exist, loads start and the banner comes 10 s later.
  startAdNetwork(*f.ads);
  f.clock->advance(0.1);
  EXPECT_TRUE(AdManager::adobjectInit);
  EXPECT_EQ(f.requests(AdKind::Rewarded), 1);
  EXPECT_EQ(f.requests(AdKind::Interstitial), 1);
  f.clock->advance(9.8);
  EXPECT_EQ(f.requests(AdKind::Banner), 0);
  f.clock->advance(1.3);
  EXPECT_TRUE(f.net->bannerOnScreen());
}

}  // namespace
}  // namespace klotski::testing
