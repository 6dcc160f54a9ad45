// The play screen drawn headless: the laid-out level and the result popup, written as PNG files
// (in the test temp folder) and checked at a few telling pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "game/ui/popup_win.hpp"
#include "tests/game/scene/play_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kClassicBoard;
using testing::PlayFixture;

class PlayScreenLook : public ::testing::Test {
 protected:
  const test_support::ScratchFolder shots_{"play_screen_look"};
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Half the canvas in each direction keeps the test quick.
  static constexpr int kScale = 2;

  engine::Image shoot(PlayFixture& fx, engine::RenderSystem& rs, const std::string& name) {
    std::string path = shots_.str(name);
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

TEST_F(PlayScreenLook, ResultPopupStarsFitInsideTheFrameForAnyCount) {
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 540, 960}};
  const float cell = PlayScreen::kPixelsPerCell;
  for (int k : {1, 7, 9, 14}) {
    SCOPED_TRACE(std::to_string(k) + " stars");
    PlayFixture fx({boardLevel(kClassicBoard, 10 * k, "横刀立马")}, {}, nullptr, &renderer);
    fx.openAndSettle();
    fx.gm->move = 10 * k;  // the minimum: every star
    fx.field().WinGame();
    fx.clock->advance(0.35 * k + 0.5 + 0.4);
    engine::Image img = shoot(fx, *fx.render, "result_popup_" + std::to_string(k) + ".png");
    ASSERT_FALSE(img.empty());
    PopupWin& win = *fx.screen->popupWin;
    auto rectOf = [](const engine::GameObject& o) { return o.getComponent<engine::RectTransform>()->screenRect(); };
    const engine::GameObject& panel = *win.stars[0]->parent()->parent()->parent()->parent();
    const engine::RectF frame = rectOf(panel);
    // Inside the gilt line, which runs 0.16 cells in from the panel's edge.
    const float inset = 0.2f * cell;
    float lowest = 0, highest = 1e9f;
    std::vector<engine::RectF> slots;
    for (int i = 0; i < int(win.stars.size()); ++i) {
      const engine::GameObject& slot = *win.stars[std::size_t(i)]->parent()->parent();
      EXPECT_EQ(slot.activeSelf(), i < k) << i;
      if (i >= k) continue;
      const engine::RectF r = rectOf(slot);
      EXPECT_GE(r.x, frame.x + inset) << i;
      EXPECT_LE(r.x + r.w, frame.x + frame.w - inset) << i;
      EXPECT_GE(r.w, 0.4f * cell) << i;
      for (const engine::RectF& o : slots)
        EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h) << i;
      slots.push_back(r);
      lowest = std::max(lowest, r.y + r.h);
      highest = std::min(highest, r.y);
      // A full star is drawn in its slot.
      engine::Color c = img.pixel(int(r.centerX()) / kScale, int(r.centerY()) / kScale);
      EXPECT_GT(c.r, 200) << i;
      EXPECT_LT(c.b, 120) << i;
    }
    // Rows sit between the title and the figures, with no empty band under them.
    const engine::RectF title = rectOf(panel.child(0));
    const engine::RectF figures = rectOf(win.moveText->gameObject());
    EXPECT_GE(highest, title.y + title.h);
    EXPECT_LE(lowest, figures.y);
    EXPECT_LT(figures.y - lowest, 0.25f * cell);
    EXPECT_LT(highest - (title.y + title.h), 0.2f * cell);
    // The controls stay inside the frame.
    const engine::GameObject& buttons = win.buttonsGroup->gameObject();
    ASSERT_GT(buttons.childCount(), 0u);
    for (std::size_t i = 0; i < buttons.childCount(); ++i) {
      const engine::RectF b = rectOf(buttons.child(i));
      EXPECT_GE(b.x, frame.x + inset) << buttons.child(i).name();
      EXPECT_LE(b.x + b.w, frame.x + frame.w - inset) << buttons.child(i).name();
      EXPECT_LE(b.y + b.h, frame.y + frame.h - inset) << buttons.child(i).name();
    }
  }
}

}  // namespace
}  // namespace klotski
