// The game's scene with its ads on the local network: the ad offer after wins, the tool-use
// dialog paid by a video, the play screen above the banner strip, and ads turned off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/image.hpp"
#include "engine/kit/toast.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/scene/ads_scene.hpp"
#include "game/scene/compliance_panels.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/popup_ad_tips.hpp"
#include "game/ui/alert_tips_script.hpp"
#include "game/ui/introduce_game_screen.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"
#include "services/adnetwork/ad_video_overlay.hpp"
#include "services/adnetwork/local_ad_network.hpp"
#include "tests/game/scene/play_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kOpenBoard;
using testing::PlayFixture;

AdNetworkSettings quickNetwork() {
  AdNetworkSettings s;
  s.startSeconds = 0;
  s.rewarded.latencySeconds = s.interstitial.latencySeconds = s.banner.latencySeconds = 1;
  return s;
}

void withAds(GameSceneOptions& o) {
  o.ads.enabled = true;
  o.ads.network = quickNetwork();
}

void winWith(PlayFixture& fx, int moves) {
  fx.gm->move = moves;
  fx.field().WinGame();
}

TEST(AdsInTheGame, EveryThirdWinOffersAnInterstitialNotTwiceWithinTheDelay) {
  const std::string t = boardLevel(kOpenBoard, 10);
  PlayFixture fx({t, t}, {}, [](engine::SettingsStore& s) { s.setInt(GameManager::kInterAdWatchTimeKey, 2); },
                 nullptr, withAds);
  AdVideoOverlay& video = *fx.game->ads->network->videoOverlay();
  auto winAndWait = [&](double seconds) {
    fx.openAndSettle(1);
    winWith(fx, 10);
    fx.clock->advance(seconds);
  };
  winAndWait(3.5);
  winAndWait(3.5);
  EXPECT_FALSE(video.onScreen());
  const int hints = BoosterManager::instance->hintNumber;
  engine::LogCapture log;
  winAndWait(1.8);  // the third win: the offer's popup, then the interstitial 1.7 s after the win
  EXPECT_TRUE(fx.screen->popupAdTips->IsShowing());
  EXPECT_EQ(fx.screen->popupAdTips->processTxt->text, "3/3");
  ASSERT_TRUE(video.onScreen());
  EXPECT_EQ(video.kind(), AdKind::Interstitial);
  const float shownAt = fx.game->ads->adManager->lastInterstitialShownTime;
  fx.clock->advance(1.5);
  EXPECT_FALSE(fx.screen->popupAdTips->IsShowing());
  EXPECT_EQ(BoosterManager::instance->hintNumber, hints + 1);
  EXPECT_EQ(fx.store.getInt(GameManager::kInterAdWatchTimeKey, -1), 0);
  fx.clock->advance(0.6);  // skipping is allowed 2 s into the video
  video.skipButton()->press();
  fx.clock->frames(2);
  EXPECT_FALSE(video.onScreen());
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "interAd Close Reward!!"));

  // Three more wins within 30 s of that interstitial: the offer runs, but shows nothing.
  fx.clock->advance(1.2);  // the next interstitial loads
  winAndWait(1);
  winAndWait(1);
  winAndWait(4);
  EXPECT_LT(fx.scene->time() - shownAt, 30);
  EXPECT_FALSE(video.onScreen());
  EXPECT_EQ(fx.store.getInt(GameManager::kInterAdWatchTimeKey, -1), 1);
  // After the delay, the next third win shows one again.
  fx.clock->advance(30 - (fx.scene->time() - shownAt));
  winAndWait(1);
  winAndWait(1);
  winAndWait(1.8);
  EXPECT_TRUE(video.onScreen());
}

TEST(AdsInTheGame, TheToolUseDialogsVideoPaysAndTheVideoCoversTheDialog) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 540, 960}};
  PlayFixture fx({boardLevel(kOpenBoard, 10)}, {}, nullptr, &renderer, withAds);
  fx.render->setEnabled(false);
  fx.openAndSettle();
  ToolUseQueryScript& dialog = *fx.game->ui->toolUse;
  int hintsStarted = 0;
  dialog.hintGame = [&] { ++hintsStarted; };
  dialog.SetToolReason(ToolUseQueryScript::USE_HINT, nullptr, "");
  dialog.Show();
  fx.clock->advance(0.5);
  ASSERT_TRUE(dialog.BtnRescueWithAds->isInteractable());  // a video loaded while the level came in
  ASSERT_TRUE(tapControl(*dialog.BtnRescueWithAds));
  fx.clock->advance(7);
  AdVideoOverlay& video = *fx.game->ads->network->videoOverlay();
  ASSERT_TRUE(video.onScreen());
  // Drawn over the dialog: the middle of the dialog's video button shows the video's picture.
  const test_support::ScratchFolder shots("ads_scene_test");
  const std::string path = shots.str("ads_video_over_dialog.png");
  fx.render->setEnabled(true);
  fx.render->captureNextFrame(path);
  fx.clock->frames(1);
  fx.render->setEnabled(false);
  engine::Image img = engine::Image::loadPng(path);
  ASSERT_FALSE(img.empty());
  engine::RectF r = dialog.BtnRescueWithAds->gameObject().getComponent<engine::RectTransform>()->screenRect();
  engine::Color c = img.pixel(int(r.x + 8) / 2, int(r.centerY()) / 2);
  EXPECT_FALSE(c.g > c.r + 30 && c.g > c.b) << int(c.r) << "," << int(c.g) << "," << int(c.b);  // not the green button
  EXPECT_EQ(hintsStarted, 0);
  fx.clock->advance(7);  // past 13.5 s: the reward
  EXPECT_EQ(hintsStarted, 1);
  EXPECT_FALSE(dialog.IsShowing());
  video.closeButton()->press();
  fx.clock->advance(16);
  EXPECT_EQ(hintsStarted, 1);
}

TEST(AdsInTheGame, TheReplayControlAsksForAnInterstitialAsALevelStartDoes) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)}, {}, nullptr, nullptr, [](GameSceneOptions& o) {
    withAds(o);
    AdOutcome noFill;
    noFill.fill = false;
    o.ads.network->interstitial.script = {noFill};  // the level start's request fails
  });
  fx.openAndSettle();
  fx.clock->advance(2);
  LocalAdNetwork& net = *fx.game->ads->network;
  const int before = net.requestCount(AdKind::Interstitial);
  ASSERT_GE(before, 1);
  ASSERT_TRUE(tapControl(*fx.screen->controls[PlayingManager::kReplayControl]));
  fx.clock->advance(0.1);
  EXPECT_EQ(net.requestCount(AdKind::Interstitial), before + 1);
}

TEST(AdsInTheGame, ThePlayScreenSitsAboveTheBannerStrip) {
  PlayFixture fx({boardLevel(kOpenBoard, 10)}, {}, nullptr, nullptr, withAds);
  PlayScreen& s = *fx.screen;
  const float strip = LocalAdNetwork::kBannerHeight;
  // Interface and field still agree: the title label sits over its field point.
  engine::GameObject* title = fx.scene->find("TitleText");
  ASSERT_NE(title, nullptr);
  engine::RectF tr = title->getComponent<engine::RectTransform>()->screenRect();
  float sx, sy;
  s.toScreen(2.0f, 6.55f, sx, sy);
  EXPECT_NEAR(tr.centerX(), sx, 0.5f);
  EXPECT_NEAR(tr.centerY(), sy, 0.5f);
  for (engine::Button* b : s.controls) {
    engine::RectF r = b->gameObject().getComponent<engine::RectTransform>()->screenRect();
    EXPECT_LT(r.y + r.h, 1920 - strip) << b->gameObject().name();
  }
  EXPECT_GT(tr.y, 0);
  // The field plays as before: a drag moves a block by one cell.
  fx.openAndSettle();
  fx.clock->advance(11);  // the banner is on screen by now
  EXPECT_TRUE(fx.game->ads->network->bannerOnScreen());
  fx.drag(0.5f, 0.5f, 1.5f, 0.5f);
  EXPECT_TRUE(testing::near(fx.pos(3), 1, 0)) << fx.pos(3).x << "," << fx.pos(3).y;
  EXPECT_EQ(fx.gm->move, 1);
}

// Every element of a screen stands above the strip; a clipped view counts by its own rectangle
// (the list it scrolls may run below it).
void expectAbove(engine::GameObject& o, float strip, const std::string& where) {
  if (!o.activeSelf()) return;
  const auto* rt = o.getComponent<engine::RectTransform>();
  if (rt && (o.getComponent<engine::Graphic>() || o.getComponent<engine::RectMask>())) {
    const engine::RectF r = rt->canvasRect();
    EXPECT_GE(r.y, strip - 0.5f) << where << ": " << o.path() << " reaches down to " << r.y;
  }
  if (o.getComponent<engine::RectMask>()) return;
  for (const auto& c : o.children()) expectAbove(*c, strip, where);
}

// The brightness of the middle of the banner strip in a frame drawn now.
int stripBrightness(PlayFixture& fx, const std::string& path) {
  fx.render->setEnabled(true);
  fx.render->captureNextFrame(path);
  fx.clock->frames(1);
  fx.render->setEnabled(false);
  engine::Image img = engine::Image::loadPng(path);
  if (img.empty()) return -1;
  const engine::Color c = img.pixel(img.width / 2 + img.width / 4, img.height - 10);
  return int(c.r) + int(c.g) + int(c.b);
}

// The menu screens and the dialogs stand above the banner strip as the play screen does (the
// strip covered the main screen's frame and touched its bottom controls; the level pages' page
// number lay under it; a tall dialog ran under it), and a dialog's dim covers the whole screen,
// the strip included (the result popup dimmed the screen but not the strip).
TEST(AdsInTheGame, ScreensAndDialogsStandAboveTheBannerStripAndADialogDimsItToo) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 540, 960}};
  const std::string t = boardLevel(kOpenBoard, 10);
  PlayFixture fx({t, t}, {}, nullptr, &renderer, withAds);
  fx.render->setEnabled(false);
  fx.clock->advance(12);
  ASSERT_TRUE(fx.game->ads->network->bannerOnScreen());
  const float strip = LocalAdNetwork::kBannerHeight;
  GameScreens& screens = *fx.game->screens;
  for (const char* id : {"main", "packs", "levels"}) {
    screens.screens->Show(id, false, true);
    fx.clock->advance(0.5);
    engine::GameObject* root = fx.scene->find(std::string(id) == "main"    ? "MainScreen"
                                              : std::string(id) == "packs" ? "PackScreen"
                                                                           : "LevelScreen");
    ASSERT_NE(root, nullptr) << id;
    expectAbove(*root, strip, id);
  }
  screens.screens->Show("main", false, true);
  fx.clock->advance(0.5);

  const test_support::ScratchFolder shots("ads_scene_strip");
  const int open = stripBrightness(fx, shots.str("open.png"));
  UiPanels& ui = *fx.game->ui;
  CompliancePanels& c = *fx.game->compliance;
  const engine::Vec2 canvas = ui.canvas->size();
  struct Dialog {
    const char* name;
    std::function<void()> show, hide;
  };
  const std::vector<Dialog> dialogs = {
      {"AlertTips", [&] { ui.controller->ShowAlertTip("网络连接失败，请稍后再试。"); }, [&] { ui.alert->Hide(); }},
      {"IntroduceGame", [&] { ui.introduce->Show(); }, [&] { ui.introduce->Hide(); }},
      {"AgeTipsPanel", [&] { c.ageTips->Show(); }, [&] { c.ageTips->Hide(); }},
      {"PrivacyPolicyView", [&] { c.privacy->Show(); c.policyView->setActive(true); },
       [&] { c.policyView->setActive(false); c.privacy->Hide(); }},
  };
  for (const Dialog& d : dialogs) {
    d.show();
    fx.clock->advance(0.5);
    engine::GameObject* root = fx.scene->find(d.name);
    ASSERT_NE(root, nullptr) << d.name;
    const engine::RectF panel = root->findChild("Panel")->getComponent<engine::RectTransform>()->canvasRect();
    EXPECT_GE(panel.y, strip) << d.name;
    EXPECT_LE(panel.y + panel.h, canvas.y) << d.name;
    const engine::RectF dim = root->findChild("Backdrop")->getComponent<engine::RectTransform>()->canvasRect();
    EXPECT_TRUE(dim.x <= 0 && dim.y <= 0 && dim.x + dim.w >= canvas.x && dim.y + dim.h >= canvas.y) << d.name;
    EXPECT_LT(stripBrightness(fx, shots.str(std::string(d.name) + ".png")), open * 3 / 4) << d.name;
    d.hide();
    fx.clock->advance(0.5);
  }

  // The result popup on the play screen dims the strip as well.
  fx.openAndSettle();
  fx.clock->advance(1);
  const int playing = stripBrightness(fx, shots.str("playing.png"));
  winWith(fx, 3);
  fx.clock->advance(1);
  EXPECT_LT(stripBrightness(fx, shots.str("won.png")), playing * 3 / 4);
}

// A toast raised while a video is on screen shows over the video (it lay under the ad canvas).
TEST(AdsInTheGame, AToastShowsOverAVideo) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 540, 960}};
  PlayFixture fx({boardLevel(kOpenBoard, 10)}, {}, nullptr, &renderer, withAds);
  fx.render->setEnabled(false);
  fx.openAndSettle();
  ToolUseQueryScript& dialog = *fx.game->ui->toolUse;
  dialog.hintGame = [] {};
  dialog.SetToolReason(ToolUseQueryScript::USE_HINT, nullptr, "");
  dialog.Show();
  fx.clock->advance(0.5);
  ASSERT_TRUE(tapControl(*dialog.BtnRescueWithAds));
  fx.clock->advance(3);
  ASSERT_TRUE(fx.game->ads->network->videoOverlay()->onScreen());
  engine::Toast& toast = *fx.game->ui->toast;
  const test_support::ScratchFolder shots("ads_scene_toast");
  auto frame = [&](const std::string& name) {
    fx.render->setEnabled(true);
    fx.render->captureNextFrame(shots.str(name));
    fx.clock->frames(1);
    fx.render->setEnabled(false);
    return engine::Image::loadPng(shots.str(name));
  };
  engine::Image before = frame("video.png");
  toast.Show("提示已用完", 2);
  fx.clock->advance(0.3);
  engine::Image after = frame("toast.png");
  ASSERT_FALSE(before.empty() || after.empty());
  engine::GameObject* box = toast.gameObject().findChild("Box");
  ASSERT_NE(box, nullptr);
  const engine::RectF r = box->getComponent<engine::RectTransform>()->screenRect();
  // The toast's dark box over the video's picture, a little inside its left end.
  const int x = int(r.x + 12) / 2, y = int(r.centerY()) / 2;
  const engine::Color a = before.pixel(x, y), b = after.pixel(x, y);
  EXPECT_LT(int(b.r) + int(b.g) + int(b.b), int(a.r) + int(a.g) + int(a.b) - 60)
      << "video " << int(a.r) << "," << int(a.g) << "," << int(a.b) << " toast " << int(b.r) << "," << int(b.g) << ","
      << int(b.b);
}

TEST(AdsInTheGame, NoAdsOptionOrSettingLeavesTheFacadeEmptyHanded) {
  struct Case {
    const char* name;
    bool enabled;
    int noAdsKey;
  } cases[] = {{"ads not enabled (--no-ads)", false, 0}, {"NoAds = 1", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture fx(
        {boardLevel(kOpenBoard, 10)}, {}, [&](engine::SettingsStore& st) { st.setInt("NoAds", c.noAdsKey); }, nullptr,
        [&](GameSceneOptions& o) {
          withAds(o);
          o.ads.enabled = c.enabled;
        });
    fx.openAndSettle();
    fx.clock->advance(12);
    EXPECT_EQ(fx.game->ads->network, nullptr);
    EXPECT_EQ(fx.scene->find("AdNetwork"), nullptr);
    AdManager& ads = *fx.game->ads->adManager;
    EXPECT_FALSE(ads.IsRewardedAvailable());
    EXPECT_FALSE(ads.IsInterstitialAvailable());
    // The layout keeps the whole screen.
    EXPECT_FLOAT_EQ(fx.screen->camera->orthographicSize(), PlayScreen::kCameraSize);
  }
}

}  // namespace
}  // namespace klotski
