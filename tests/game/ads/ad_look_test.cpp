// The local network's ads drawn headless (at half size): a rewarded video mid-play, its close
// control and the question before losing the reward, the end card, an interstitial with its skip
// control, and the banner strip. Written as PNG files in the test temp folder and checked at a few
// telling pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/headless_renderer.hpp"
#include "engine/render/image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_text.hpp"
#include "tests/game/ads/ads_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace klotski::testing {
namespace {

class AdLook : public ::testing::Test {
 protected:
  const test_support::ScratchFolder shots_{"ad_look"};
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Frames are drawn only for the pictures taken, so the test stays quick.
  engine::Image shoot(AdsFixture& f, const std::string& name) {
    const std::string path = shots_.str(name);
    f.render->setEnabled(true);
    f.render->captureNextFrame(path);
    f.clock->frames(1);
    f.render->setEnabled(false);
    EXPECT_TRUE(f.render->lastCaptureOk()) << path;
    return engine::Image::loadPng(path);
  }
  // The share of the element's pixels for which the test holds.
  template <class Test>
  static double share(const engine::Image& img, const engine::GameObject& o, Test test) {
    engine::RectF r = o.getComponent<engine::RectTransform>()->screenRect();
    int hits = 0, all = 0;
    for (int y = int(r.y) / kScale; y < int(r.y + r.h) / kScale; ++y)
      for (int x = int(r.x) / kScale; x < int(r.x + r.w) / kScale; ++x, ++all) hits += test(img.pixel(x, y)) ? 1 : 0;
    return all ? double(hits) / all : 0;
  }
  static bool gold(engine::Color c) { return c.r > 200 && c.g > 150 && c.b < 120; }
  // Half the canvas in each direction keeps the test quick.
  static constexpr int kScale = 2;
  static engine::Color centre(const engine::Image& img, const engine::GameObject& o) {
    engine::RectF r = o.getComponent<engine::RectTransform>()->screenRect();
    return img.pixel(int(r.centerX()) / kScale, int(r.centerY()) / kScale);
  }
  static bool whiteish(engine::Color c) { return c.r > 200 && c.g > 200 && c.b > 200; }
};

TEST_F(AdLook, RewardedVideoInterstitialAndBanner) {
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 540, 960}};
  AdsFixture f(quickNetwork(), &renderer);
  f.render->setEnabled(false);
  f.clock->advance(1.1);
  f.facade->ShowRewardedWithTag("USE_HINT");
  f.clock->advance(3);
  engine::Image early = shoot(f, "ad_rewarded_3s.png");
  ASSERT_FALSE(early.empty());
  // The close control counts down to the moment it may be used (5 s).
  const engine::GameObject& close = f.overlay().closeButton()->gameObject();
  EXPECT_EQ(close.getComponentInChildren<engine::UiText>()->text, "2");
  EXPECT_FALSE(f.overlay().closeAvailable());
  EXPECT_EQ(f.overlay().countdownText(), "12秒后获得奖励");
  const engine::GameObject* title = f.overlay().gameObject().find("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_GT(share(early, *title, gold), 0.05);  // the gold title over the dark backdrop

  f.clock->advance(4);
  engine::Image mid = shoot(f, "ad_rewarded_7s_close.png");
  ASSERT_TRUE(f.overlay().closeAvailable());
  EXPECT_EQ(close.getComponentInChildren<engine::UiText>()->text, "×");
  EXPECT_TRUE(whiteish(centre(mid, close)));  // the cross at the middle of the close control

  f.overlay().closeButton()->press();
  engine::Image ask = shoot(f, "ad_rewarded_confirm.png");
  EXPECT_TRUE(f.overlay().keepWatchingButton()->gameObject().activeInHierarchy());
  f.overlay().keepWatchingButton()->press();
  f.clock->advance(9);
  engine::Image end = shoot(f, "ad_rewarded_end_card.png");
  EXPECT_EQ(f.overlay().phase(), AdVideoOverlay::Phase::EndCard);
  EXPECT_TRUE(f.overlay().playAgainOffered());  // the worker's controller allows one more
  f.overlay().closeButton()->press();
  f.clock->frames(2);

  f.clock->advance(1.1);
  f.facade->ShowInterstitial(nullptr);
  f.clock->advance(2.5);
  engine::Image inter = shoot(f, "ad_interstitial.png");
  EXPECT_EQ(f.overlay().countdownText(), "3秒 | 跳过");  // skipping is allowed after 2 s
  f.overlay().skipButton()->press();
  f.clock->frames(2);
  EXPECT_FALSE(f.overlay().onScreen());

  f.facade->ShowBanner();
  f.clock->advance(1.1);
  engine::Image banner = shoot(f, "ad_banner.png");
  ASSERT_TRUE(f.net->bannerOnScreen());
  engine::Color strip = banner.pixel(270, 960 - 10);  // the lacquer strip along the bottom edge
  EXPECT_GT(strip.r, 2 * strip.g);
  EXPECT_FALSE(f.net->bannerStrip()->message().empty());
}

// Each of the banner's messages stands on one line of the strip ("提示用完了？看一段视频就能再得一次
// 提示" wrapped its last character onto a second line): the rows that hold the message's light
// strokes span no more than one line's height.
TEST_F(AdLook, EveryBannerMessageStandsOnOneLine) {
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 540, 960}};
  AdNetworkSettings settings = quickNetwork();
  ASSERT_GE(settings.bannerMessages.size(), 2u);
  const std::size_t n = settings.bannerMessages.size();
  AdsFixture f(settings, &renderer);
  f.render->setEnabled(false);
  f.clock->advance(1.1);
  f.facade->ShowBanner();
  f.clock->advance(1.1);
  ASSERT_TRUE(f.net->bannerOnScreen());
  const engine::GameObject* message = f.net->bannerStrip()->gameObject().find("Message");
  ASSERT_NE(message, nullptr);
  const engine::UiText& text = *message->getComponent<engine::UiText>();
  const engine::RectF r = message->getComponent<engine::RectTransform>()->screenRect();
  for (std::size_t i = 0; i < n; ++i) {
    engine::Image img = shoot(f, "ad_banner_" + std::to_string(i) + ".png");
    ASSERT_FALSE(img.empty());
    int top = -1, bottom = -1;
    for (int y = int(r.y) / kScale; y < int(r.y + r.h) / kScale; ++y)
      for (int x = int(r.x) / kScale; x < int(r.x + r.w) / kScale; ++x)
        if (engine::Color c = img.pixel(x, y); c.r > 200 && c.g > 190) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    ASSERT_GE(top, 0) << "no message drawn: '" << text.text << "'";
    EXPECT_LE(float(bottom - top + 1) * kScale, text.fontSize * 1.3f) << "'" << text.text << "'";
    f.clock->advance(30);  // the next message
  }
}

}  // namespace
}  // namespace klotski::testing
