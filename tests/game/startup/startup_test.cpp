// The start-up in the game's scene, on the virtual clock: the first launch (privacy panel, the
// anti-addiction service letting the player in, the ads one second in with the configuration the
// network is given, the banner ten seconds after the network reported back), a second launch
// that starts no service and keeps its identifiers, each answer of the service (disabled,
// refused, failed, late, through its window, another code), an ad network that fails to start,
// the consent callback, and the frame rate on focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/kit/toast.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/platform/android_util.hpp"
#include "game/scene/ads_scene.hpp"
#include "game/scene/compliance_panels.hpp"
#include "game/scene/startup_scene.hpp"
#include "game/startup/init_config.hpp"
#include "game/startup/init_setting.hpp"
#include "game/startup/privacy_at_first_start.hpp"
#include "game/ui/ui_panel.hpp"
#include "game/util/debug_ex.hpp"
#include "services/adnetwork/local_ad_network.hpp"
#include "services/hostapp/host_app.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kOpenBoard;
using testing::PlayFixture;

// Answering after half a second puts the service's outcome before the ads' start at one second, so
// a test can check the two apart.
AntiAddictionSettings quickService() {
  AntiAddictionSettings s;
  s.answerSeconds = 0.5f;
  return s;
}

// With 0.3 seconds to start, the network reports at about 1.3 seconds: one second of the game's
// own delay, then this.
AdNetworkSettings quickNetwork() {
  AdNetworkSettings s;
  s.startSeconds = 0.3f;
  s.rewarded.latencySeconds = s.interstitial.latencySeconds = s.banner.latencySeconds = 1;
  return s;
}

// One launch of the game with the start-up on. before: the settings store of an earlier launch.
struct Launch {
  // Everything is set up through the fixture's hooks while fx is built: one fills the settings
  // store, the other switches on the start-up and the ads and supplies the host. The body then
  // only picks up pointers into the finished game. They are borrowed from fx and valid as long as
  // it is.
  explicit Launch(HostAppConfig host = {}, AntiAddictionSettings service = quickService(),
                  AdNetworkSettings network = quickNetwork(), const engine::MemorySettingsStore* before = nullptr)
      : fx({boardLevel(kOpenBoard, 3)}, {},
           [before](engine::SettingsStore& s) {
             // A first launch has no earlier store and starts with nothing remembered. Otherwise
             // each value is copied under its own type, int or string; std::get throws on a value
             // of another type.
             if (!before) return;
             for (const auto& [key, value] : before->values()) {
               if (const int* i = std::get_if<int>(&value)) s.setInt(key, *i);
               else s.setString(key, std::get<std::string>(value));
             }
           },
           nullptr,
           [&](GameSceneOptions& o) {
             o.startup.enabled = true;
             o.startup.cleanUp = false;  // the data folders' clean-up has tests of its own
             o.startup.antiAddiction = service;
             o.ads.enabled = true;
             o.ads.network = network;
             HostAppOptions h;
             h.assetsDir = o.assetsDir;
             // The host writes into the same store as the game, so a test can read the Android ID
             // there and a later launch can inherit it.
             h.settings = &fx.store;
             h.config = host;
             o.host = std::make_shared<HostApp>(std::move(h));
           }) {
    startup = fx.game->startup;
    init = startup->initConfig;
    service_ = startup->antiAddiction;
    net = fx.game->ads->network;
    // Quitting is only counted, so the scene runs on and the test can look at what follows.
    // Whether the service had been told is noted at the moment of the quit, because the order
    // could not be seen afterwards.
    init->quitApplication = [this] {
      ++quits;
      leftBeforeQuit = service_->left();
    };
  }

  bool verified() const { return fx.store.getInt(InitConfig::tapSussVerified, 0) == 1; }
  // An empty string stands for no toast on view, which lets the table of answers compare it
  // directly.
  std::string toast() const {
    engine::Toast* t = engine::Toast::Instance();
    return t && t->IsShowing() ? t->text() : std::string();
  }
  // Counts requests, whether or not a banner came of them, so it also works with a network that
  // did not start.
  int banners() const { return net->requestCount(AdKind::Banner); }
  // Runs until the ad network has reported back; the time of its report.
  double untilNetworkStarted() {
    // The ad object becomes active when the network reports, on failure as on success, so this
    // tells when it reported and not that it started. After 5 seconds without a report the test is
    // marked failed, but the time is still returned.
    EXPECT_TRUE(fx.clock->advanceUntil([this] { return fx.game->ads->adObject->activeSelf(); }, 5));
    return fx.clock->elapsed();
  }

  // Built first, in the initializer list; the members below take their defaults after that and are
  // set in the constructor's body.
  PlayFixture fx;
  StartupScene* startup = nullptr;
  InitConfig* init = nullptr;
  LocalAntiAddiction* service_ = nullptr;
  LocalAdNetwork* net = nullptr;
  int quits = 0;
  bool leftBeforeQuit = false;
};

// Follows one launch along a single clock: the answer at 0.5 seconds, the network's report at 1.3,
// the banner at about 11.3. The steps build on each other, so an advance added in the middle
// shifts the checks after it.
TEST(Startup, AFirstLaunchShowsThePrivacyPanelLetsThePlayerInAndStartsTheAdsThenTheBanner) {
  Launch l;
  l.fx.clock->frames(1);
  UiPanel* privacy = l.fx.game->compliance->privacy;
  EXPECT_TRUE(privacy->IsShowing()) << "the first start opens the privacy panel";

  // The service got the build's client id and the player's identifier: the Android ID and a number.
  ASSERT_EQ(l.service_->initCount(), 1);
  EXPECT_EQ(l.service_->clientId(), "localclient0000000");
  EXPECT_TRUE(l.service_->config().enableTimeLimit);
  EXPECT_FALSE(l.service_->config().enablePaymentLimit);
  EXPECT_FALSE(l.service_->config().showSwitchAccount);
  EXPECT_FALSE(l.service_->usedServiceLogin());
  const std::string player = l.fx.store.getString(InitConfig::taptapAntiAddIdentifier);
  const std::string androidId = l.fx.store.getString(HostApp::kAndroidIdKey);
  ASSERT_EQ(androidId.size(), 16u);
  // rfind with position 0 matches only at the front, so this asks whether the identifier starts
  // with the Android ID. Both asserts must hold before substr(16) below can cut off the 16
  // characters and leave just the number.
  ASSERT_EQ(player.rfind(androidId, 0), 0u) << player;
  const int number = std::stoi(player.substr(16));
  EXPECT_GE(number, 10000);
  EXPECT_LE(number, 10000000);
  EXPECT_EQ(l.init->userIdentifier, player);
  EXPECT_EQ(l.service_->identifierLength(), player.size());

  // 500 half a second in: remembered, and the service told the player is in.
  l.fx.clock->advance(0.4);
  // At 0.4 seconds the answer is still out; the next 0.2 carry the clock past 0.5.
  EXPECT_FALSE(l.verified());
  l.fx.clock->advance(0.2);
  EXPECT_TRUE(l.verified());
  EXPECT_TRUE(l.service_->inGame());

  // The ads start one second in, side by side with the service.
  EXPECT_FALSE(l.net->started());
  EXPECT_FALSE(l.fx.game->ads->adObject->activeSelf());
  const double reported = l.untilNetworkStarted();
  // The tolerance leaves room for the clock moving in whole frames.
  EXPECT_NEAR(reported, 1.0 + 0.3, 0.05);
  const AdNetworkConfig& c = l.net->config();
  EXPECT_EQ(c.appId, "5000000");
  EXPECT_EQ(c.appName, "Qelvora");
  EXPECT_TRUE(c.useMediation);
  EXPECT_FALSE(c.debug);
  EXPECT_EQ(c.directDownloadNetworkTypes, (std::vector<int>{4, 3, 5}));
  EXPECT_EQ(c.mediationLocalConfig, R"({"cypher":2,"message":""})");
  EXPECT_EQ(c.mediationUser.age, 18);
  EXPECT_EQ(c.mediationUser.gender, "male");
  EXPECT_EQ(c.mediationUser.customInfos.at("customKey"), "customValue");
  EXPECT_FALSE(c.privacy.canUsePhoneState);
  EXPECT_TRUE(c.privacy.canUsePermissionRecordAudio);
  EXPECT_FALSE(c.privacy.canUseLocation);
  EXPECT_DOUBLE_EQ(c.privacy.latitude, 39.4);
  EXPECT_DOUBLE_EQ(c.privacy.longitude, 115.7);
  EXPECT_EQ(c.privacy.appList, (std::vector<std::string>{"com.bytedance.csj", "com.bytedance.gromore"}));
  ASSERT_EQ(c.privacy.devImeis.size(), 2u);
  EXPECT_EQ(c.privacy.devImeis[0], l.fx.store.getString(InitConfig::adcustomerIdentifier));
  EXPECT_EQ(c.privacy.devImeis[1], "imei22222");
  // Thirteen digits of milliseconds and at least five of the random number make 18 characters or
  // more.
  EXPECT_GE(c.privacy.devImeis[0].size(), 13u + 5u) << "Unix milliseconds and a random number";

  // The banner ten seconds after the network's report.
  l.fx.clock->advance(9.8);
  EXPECT_EQ(l.banners(), 0);
  l.fx.clock->advance(0.3);
  EXPECT_EQ(l.banners(), 1);

  // Agreeing closes the panel and is remembered.
  EXPECT_TRUE(tapControl(*l.fx.game->compliance->agree));
  l.fx.clock->advance(0.5);
  EXPECT_FALSE(privacy->IsShowing());
  EXPECT_EQ(l.fx.store.getInt(PrivacyAtFirstStart::kAgreedKey, 0), 1);
}

TEST(Startup, ALaunchAfterThePlayerWasLetInStartsNoServiceAndKeepsTheIdentifiers) {
  // Declared outside the block because the first launch and its store are gone before the second
  // one is built; only this copy carries over.
  engine::MemorySettingsStore first;
  {
    Launch l;
    l.fx.clock->frames(1);
    ASSERT_TRUE(tapControl(*l.fx.game->compliance->agree));
    // Two seconds take the launch past both the answer at 0.5 and the ads' start at 1.
    l.fx.clock->advance(2);
    ASSERT_TRUE(l.verified());
    for (const auto& [key, value] : l.fx.store.values()) {
      if (const int* i = std::get_if<int>(&value)) first.setInt(key, *i);
      else first.setString(key, std::get<std::string>(value));
    }
  }
  Launch again({}, quickService(), quickNetwork(), &first);
  again.fx.clock->frames(1);
  EXPECT_EQ(again.service_->initCount(), 0) << "the host still asks for it, but the player was let in";
  EXPECT_FALSE(again.fx.game->compliance->privacy->IsShowing()) << "agreed at the first start";
  again.untilNetworkStarted();
  for (const char* key : {InitConfig::taptapAntiAddIdentifier, InitConfig::adcustomerIdentifier, HostApp::kAndroidIdKey})
    EXPECT_EQ(again.fx.store.getString(key), first.getString(key)) << key;
  // The network is given the remembered identifier again, not a fresh one.
  EXPECT_EQ(again.net->config().privacy.devImeis.at(0), first.getString(InitConfig::adcustomerIdentifier));
}

TEST(Startup, EachAnswerOfTheServiceHasItsOutcomeAndTheAdsStartWhateverItSays) {
  struct Case {
    const char* what;
    int hostSwitch;     // iSTaptapAntiAddiction
    AntiAddictionSettings service;
    // At most one is set in a row, and only where the service shows its window; the other rows are
    // answered without a press.
    bool pressEnter = false, pressClose = false;  // in its window
    int inits;
    bool verified;
    bool quits;
    std::string toast;
  };
  // With dialog set, the service opens its window after the given seconds and the outcome waits
  // for a button.
  auto with = [](const char* answer, float seconds = 0.5f, bool dialog = false) {
    AntiAddictionSettings s;
    s.answer = answer;
    s.answerSeconds = seconds;
    s.dialog = dialog;
    return s;
  };
  // The first row would be let in by its answer, so only the host's switch keeps the service from
  // starting. A refusal and a closed window both quit the game; a failed initialisation and code
  // 1030 neither let the player in nor quit.
  const Case cases[] = {
      {"disabled by the host", 0, with("pass"), false, false, 0, false, false, ""},
      {"let in", 1, with("pass"), false, false, 1, true, false, ""},
      {"refused (9002)", 1, with("refuse"), false, false, 1, false, true, ""},
      {"its initialisation failed", 1, with("initError"), false, false, 1, false, false, "防沉迷初始化失败：初始化参数错误"},
      {"a code that needs nothing (1030)", 1, with("1030"), false, false, 1, false, false, ""},
      {"its window, entered", 1, with("pass", 0.2f, true), true, false, 1, true, false, ""},
      {"its window, closed", 1, with("pass", 0.2f, true), false, true, 1, false, true, ""},
  };
  for (const Case& c : cases) {
    HostAppConfig host;
    host.iSTaptapAntiAddiction = c.hostSwitch;
    Launch l(host, c.service);
    l.fx.clock->frames(1);
    // Late enough for the answers at 0.5 seconds and the windows at 0.2, yet still before the ads'
    // start at one second.
    l.fx.clock->advance(0.7);
    EXPECT_EQ(l.service_->dialogShowing(), c.service.dialog) << c.what;
    if (c.pressEnter) l.service_->enterButton()->press();
    if (c.pressClose) l.service_->closeButton()->press();
    // Gives a press time to take effect before the outcome is read.
    l.fx.clock->advance(0.1);
    EXPECT_EQ(l.service_->initCount(), c.inits) << c.what;
    EXPECT_EQ(l.verified(), c.verified) << c.what;
    EXPECT_EQ(l.service_->inGame(), c.verified) << c.what;
    EXPECT_EQ(l.quits, c.quits ? 1 : 0) << c.what;
    if (c.quits) {
      EXPECT_TRUE(l.leftBeforeQuit) << c.what << ": the service is told before the game quits";
    }
    EXPECT_EQ(l.toast(), c.toast) << c.what;
    EXPECT_FALSE(l.service_->dialogShowing()) << c.what;
    // Holds in the rows that quit as well, since the quit is only counted here and the clock runs
    // on.
    EXPECT_NEAR(l.untilNetworkStarted(), 1.3, 0.05) << c.what;
  }
}

TEST(Startup, ALateAnswerComesWhileTheAdsHaveAlreadyStarted) {
  Launch l({}, [] {
    AntiAddictionSettings s;
    s.answerSeconds = 5;
    return s;
  }());
  l.fx.clock->frames(1);
  l.untilNetworkStarted();
  // From the report at 1.3 this reaches about 4.7 seconds, short of the answer at 5; the next half
  // second passes it.
  l.fx.clock->advance(3.4);
  EXPECT_FALSE(l.verified());
  l.fx.clock->advance(0.5);
  EXPECT_TRUE(l.verified());
}

TEST(Startup, AnAdNetworkThatFailsToStartStillActivatesTheAdObjectAndAsksForTheBanner) {
  AdNetworkSettings network = quickNetwork();
  network.startFails = true;
  // Set up before the launch, so that nothing logged while the game is built or started is missed.
  engine::LogCapture log;
  Launch l({}, quickService(), network);
  l.fx.clock->frames(1);
  l.untilNetworkStarted();
  EXPECT_FALSE(l.net->started());
  EXPECT_TRUE(log.containsError("the ad network did not start"));
  // The ten seconds to the banner run from the failed report just as from a good one.
  l.fx.clock->advance(9.9);
  EXPECT_EQ(l.banners(), 0);
  l.fx.clock->advance(0.2);
  EXPECT_EQ(l.banners(), 1) << "asked for although the network is not there";
}

TEST(Startup, TheConsentCallbackCountsStartsAndRunsTheAdInitialisation) {
  Launch l;
  l.fx.clock->frames(1);
  // The network must have started already: the callback's initialisation then asks a second time,
  // and the logged error about that is the proof that it ran.
  l.untilNetworkStarted();
  DebugEx::SetIsDebugTest([] { return 1; });
  engine::LogCapture log;
  l.init->gdprCallback("ok");
  EXPECT_EQ(l.fx.store.getInt(InitConfig::GameStartCount, 0), 1);
  // The number printed is 1 while the start count is 1, and 0 on the second call, when the count
  // is 2.
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "requestIDFAResult \t1"));  // the first start asks
  EXPECT_TRUE(log.containsError("start asked again")) << "the initialisation ran (the network had started)";
  log.clear();
  l.init->gdprCallback("ok");
  EXPECT_EQ(l.fx.store.getInt(InitConfig::GameStartCount, 0), 2);
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "requestIDFAResult \t0"));
  // The hook is static and would stay set for the tests that follow.
  DebugEx::SetIsDebugTest(nullptr);
}

TEST(Startup, TheFrameRateIsSixtyFromTheStartAndAgainWhenTheFocusComesBack) {
  Launch l;
  engine::LogCapture log;
  // A rate other than 60 is set first, so that finding 60 after one frame shows the start-up set
  // it.
  l.fx.scene->setTargetFrameRate(30);
  l.fx.clock->frames(1);
  EXPECT_EQ(l.fx.scene->targetFrameRate(), 60);
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "targetFrameRate:\t60"));
  l.fx.scene->setTargetFrameRate(30);
  // Losing the focus leaves the rate as it is; only its return sets 60 again, which the 30 set
  // just before makes visible.
  l.fx.scene->applicationFocus(false);
  EXPECT_EQ(l.fx.scene->targetFrameRate(), 30);
  l.fx.scene->applicationFocus(true);
  EXPECT_EQ(l.fx.scene->targetFrameRate(), 60);
  EXPECT_EQ(initSetting::Instance(), l.startup->setting);
  EXPECT_EQ(InitConfig::Instance(), l.init);
  // Asserted because the next line dereferences it.
  ASSERT_NE(LeaderboardHost::current(), nullptr);
  EXPECT_EQ(&LeaderboardHost::current()->routines(), l.startup->setting) << "the leaderboard's routines run on it";
}

}  // namespace
}  // namespace klotski
