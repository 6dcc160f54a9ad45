// The play screen drawn headless: the laid-out level and the result popup, written as PNG files
// (in the test temp folder) and checked at a few telling pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "game/ui/popup_win.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kClassicBoard;
using testing::PlayFixture;

class PlayScreenLook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Half the canvas in each direction keeps the test quick.
  static constexpr int kScale = 2;

  engine::Image shoot(PlayFixture& fx, engine::RenderSystem& rs, const std::string& name) {
    std::string path = ::testing::TempDir() + name;
    rs.captureNextFrame(path);
    fx.clock->frames(1);
    EXPECT_TRUE(rs.lastCaptureOk()) << path;
    return engine::Image::loadPng(path);
  }
  engine::Color at(PlayFixture& fx, const engine::Image& img, float wx, float wy) {
    float sx, sy;
    fx.screen->toScreen(wx, wy, sx, sy);
    return img.pixel(int(sx) / kScale, int(sy) / kScale);
  }
};

TEST_F(PlayScreenLook, FieldAndResultPopup) {
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 540, 960}};
  PlayFixture fx({boardLevel(kClassicBoard, 25, "横刀立马")}, {}, nullptr, &renderer);
  engine::RenderSystem& rs = *fx.render;
  fx.openAndSettle();

  engine::Image field = shoot(fx, rs, "play_screen.png");
  ASSERT_FALSE(field.empty());
  engine::Color main = at(fx, field, 1.3f, 3.3f);  // red lacquer of the main block
  EXPECT_GT(main.r, 2 * main.g);
  EXPECT_GT(main.r, 120);
  engine::Color soldier = at(fx, field, 0.15f, 0.15f);  // the light wood of a single at (0, 0)
  EXPECT_GT(soldier.r, 150);
  EXPECT_GT(soldier.g, 110);
  engine::Color floor = at(fx, field, 1.5f, 0.5f);  // an empty cell: the dark floor
  EXPECT_LT(floor.r, 80);

  // Win the level by hand with 27 moves: 25 is the minimum, so two stars of three.
  fx.gm->move = 27;
  fx.field().WinGame();
  fx.clock->advance(0.35 * 2 + 0.5 + 0.4);
  engine::Image popup = shoot(fx, rs, "result_popup.png");
  ASSERT_FALSE(popup.empty());
  // The first star slot is filled with gold, the third is an empty slot.
  engine::GameObject* firstStar = fx.screen->popupWin->stars[0];
  engine::GameObject* thirdStar = fx.screen->popupWin->stars[2];
  float ax, ay, cx, cy;
  PlayScreen::centreOf(*firstStar, ax, ay);
  PlayScreen::centreOf(*thirdStar->parent()->parent(), cx, cy);
  engine::Color gold = popup.pixel(int(ax) / kScale, int(ay) / kScale);
  EXPECT_GT(gold.r, 200);
  EXPECT_GT(gold.g, 150);
  EXPECT_LT(gold.b, 120);
  engine::Color empty = popup.pixel(int(cx) / kScale, int(cy) / kScale);
  EXPECT_LT(empty.g, 110);
  EXPECT_FALSE(thirdStar->activeSelf());
  EXPECT_TRUE(thirdStar->parent()->parent()->activeSelf());
}

}  // namespace
}  // namespace klotski
