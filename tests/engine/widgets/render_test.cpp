/*
 * Draws small widget scenes off screen and reads the pixels back to check where things land, what
 * covers what, and how often texts and pictures are rebuilt. The fixture tests drive one canvas by
 * hand: begin a frame, draw, read, end the frame. The others put a render system in the scene, so
 * one scene frame does the drawing and the pixels are read afterwards. Canvas units have y going
 * up from the bottom left, while pixels have y going down from the top, which is why the expected
 * coordinates look flipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/scene.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/settled_scale.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "tests/engine/render/headless_env.hpp"

namespace engine {
namespace {

// A 270 × 480 canvas (a quarter of the reference): the canvas scales everything by 0.25.
class WidgetRenderTest : public ::testing::Test {
 protected:
  // Runs before the first fixture object exists, so SDL is set up by the time the renderer member
  // is constructed. Tests without this fixture must make the same call themselves, ahead of their
  // renderer.
  static void SetUpTestSuite() { testing::useHeadlessSdl(); }
  HeadlessRenderer renderer{HeadlessRenderer::Options{270, 480, 0, 0}};
  Scene scene;
  Canvas& canvas = scene.createObject("Canvas").addComponent<Canvas>();

  // The rectangle is in canvas units from the parent's bottom left corner, so a child's offset
  // adds to its parent's: 200 inside a parent at 100 starts at canvas x 300, pixel 75.
  GameObject& image(GameObject& parent, const char* name, RectF r, Color c) {
    GameObject& o = parent.addChild(name);
    o.addComponent<RectTransform>().setFixed({0, 0}, {0, 0}, {r.w, r.h}, {r.x, r.y});
    o.addComponent<UiImage>(c);
    return o;
  }
  Color at(int x, int y) { return renderer.readPixels(RectI{x, y, 1, 1}).pixel(0, 0); }
  // Leaves the frame open so that the caller can read pixels; the caller then ends it. Clearing to
  // opaque black first wipes what an earlier draw left.
  void draw() {
    renderer.beginFrame(Color{0, 0, 0, 255});
    canvas.draw(renderer);
  }
};

// Compares colour only and ignores alpha; the tolerance applies to each channel separately.
bool near(Color a, Color b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST_F(WidgetRenderTest, ImagesLandScaledWithOpacityAndMasksClipChildren) {
  ASSERT_TRUE(renderer.ok());
  // Canvas (0, 0) is the bottom left; a 400 × 400 box at (100, 100) is pixels 25..125, y 355..455.
  image(canvas.gameObject(), "Red", RectF{100, 100, 400, 400}, Color::rgb(0xff0000));
  // Covers pixels 150..250 across. At half opacity over black its green is 255 × 0.5, about 128,
  // at the centre (200, 405).
  GameObject& half = image(canvas.gameObject(), "Half", RectF{600, 100, 400, 400}, Color::rgb(0x00ff00));
  half.setOpacity(0.5f);
  // The mask covers pixels x 25..125, y 130..230. Its white child would reach x 75..275, y
  // 180..205, so (140, 192) is black only because of the clipping, and (40, 200) lies left of the
  // child and shows the mask's own blue.
  GameObject& mask = image(canvas.gameObject(), "Mask", RectF{100, 1000, 400, 400}, Color::rgb(0x0000ff));
  mask.addComponent<RectMask>();
  // A child sticking out to the right of its mask is cut at the mask's edge.
  image(mask, "Inside", RectF{200, 100, 800, 100}, Color::rgb(0xffffff));
  draw();
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.25f);  // taken from the renderer at the first draw
  EXPECT_TRUE(near(at(75, 405), Color::rgb(0xff0000)));
  EXPECT_TRUE(near(at(20, 405), Color::rgb(0x000000)));
  EXPECT_TRUE(near(at(200, 405), Color{0, 128, 0, 255}, 4));
  EXPECT_TRUE(near(at(100, 192), Color::rgb(0xffffff)));  // inside the mask
  EXPECT_TRUE(near(at(140, 192), Color::rgb(0x000000)));  // beyond the mask's right edge (125)
  EXPECT_TRUE(near(at(40, 200), Color::rgb(0x0000ff)));
  renderer.endFrame();
}

TEST_F(WidgetRenderTest, TextDrawsInItsBoxAndAHiddenObjectDrawsNothing) {
  GameObject& label = canvas.gameObject().addChild("Label");
  // Centred, 1000 × 200 units become 250 × 50 pixels around (135, 240), hence the strip of rows
  // 215 to 264 read below.
  label.addComponent<RectTransform>().setFixed({0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 200});
  auto& t = label.addComponent<UiText>("华容道 Klotski", 120, Color::rgb(0xffffff));
  draw();
  Image img = renderer.readPixels(RectI{0, 215, 270, 50});
  int lit = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) lit += img.pixel(x, y).r > 128;
  renderer.endFrame();
  EXPECT_GT(lit, 100);
  t.color.a = 0;
  label.setActive(false);
  draw();
  Image none = renderer.readPixels(RectI{0, 215, 270, 50});
  int still = 0;
  for (int y = 0; y < none.height; ++y)
    for (int x = 0; x < none.width; ++x) still += none.pixel(x, y).r > 128;
  renderer.endFrame();
  EXPECT_EQ(still, 0);
}

// A label too long for its button (a word in another language) is set smaller, inside the button.
TEST_F(WidgetRenderTest, AShrinkingLabelStaysInsideItsBox) {
  GameObject& label = canvas.gameObject().addChild("Label");
  label.addComponent<RectTransform>().setFixed({0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});  // x 340..740 of 1080
  auto& t = label.addComponent<UiText>("Resume game", 120, Color::rgb(0xffffff));
  // Draws afresh on each call, so a setting changed on the text between two calls shows in the
  // second count.
  auto litOutside = [&] {
    draw();
    Image img = renderer.readPixels(RectI{0, 215, 270, 50});
    renderer.endFrame();
    int outside = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if ((x < 85 || x > 185) && img.pixel(x, y).r > 128) ++outside;  // 340 / 4, 740 / 4
    return outside;
  };
  // Proves that the text really overflows unshrunk; otherwise the zero below would hold for any
  // short label.
  EXPECT_GT(litOutside(), 0) << "at full size the text runs past its box";
  t.shrinkToFit = true;
  EXPECT_EQ(litOutside(), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(CanvasOrder, AnOrderSetAfterTheCanvasWasAddedDecidesWhichDrawsOnTop) {
  testing::useHeadlessSdl();
  HeadlessRenderer renderer{HeadlessRenderer::Options{270, 480, 0, 0}};
  ASSERT_TRUE(renderer.ok());
  Scene scene;
  scene.addSystem<RenderSystem>(scene, renderer);
  // Each canvas filled by one colour; the first made is to draw over the second.
  auto filled = [&scene](const char* name, Color c) -> Canvas& {
    GameObject& o = scene.createObject(name);
    Canvas& canvas = o.addComponent<Canvas>();
    GameObject& fill = o.addChild("Fill");
    fill.addComponent<RectTransform>().stretch();
    fill.addComponent<UiImage>(c);
    return canvas;
  };
  Canvas& overlay = filled("Overlay", Color::rgb(0xff0000));
  Canvas& screens = filled("Screens", Color::rgb(0x0000ff));
  // Set only after both canvases exist. By creation order alone the blue one, made second, would
  // cover the red.
  overlay.order = 50;
  screens.order = 1;
  scene.frame(1.0 / 60);
  const Color top = renderer.readPixels(RectI{135, 240, 1, 1}).pixel(0, 0);
  EXPECT_EQ(top.r, 255) << int(top.r) << "," << int(top.g) << "," << int(top.b);
  EXPECT_EQ(top.b, 0);

  // And again when the orders change later.
  overlay.order = 0;
  // The overlay's 0 is now below the other's 1, so blue has to come out on top without any canvas
  // being added again.
  scene.frame(1.0 / 60);
  EXPECT_EQ(renderer.readPixels(RectI{135, 240, 1, 1}).pixel(0, 0).b, 255);
}


// A panel popping in (its scale animated towards the scale it settles at), drawn at the full
// 1080 × 1920 canvas: a wood-like picture, a wrapped text and an outlined title.
struct PoppingPanel {
  // Declaration order matters: the references below are initialised from the scene, and the scene,
  // destroyed before the renderer, never outlives what its render system was given.
  HeadlessRenderer renderer{HeadlessRenderer::Options{1080, 1920, 0, 0}};
  Scene scene;
  RenderSystem& render = scene.addSystem<RenderSystem>(scene, renderer);
  Canvas& canvas = scene.createObject("Canvas").addComponent<Canvas>();
  GameObject& panel = canvas.gameObject().addChild("Panel");

  PoppingPanel() {
    panel.addComponent<RectTransform>().setFixed({0.5f, 0.5f}, {0.5f, 0.5f}, {900, 700});
    // One picture shared by every panel in the process, while builds are counted per renderer, so
    // each new panel still starts its own count.
    static const PicturePtr wood = Picture::make([](Painter& p, int w, int h) {
      p.roundedRect(RectF{0, 0, float(w), float(h)}, 40, Color::rgb(0x8a5a2b));
      // Inset by 8, with radius 32 = 40 - 8, so the outline's corners run parallel to the panel's.
      p.roundedRectOutline(RectF{8, 8, float(w) - 16, float(h) - 16}, 32, 6, Color::rgb(0xe0b050));
    });
    panel.addComponent<UiImage>(Color::rgb(0xffffff)).picture = wood;
    GameObject& title = panel.addChild("Title");
    title.addComponent<RectTransform>().setFixed({0.5f, 1}, {0.5f, 1}, {800, 120}, {0, -90});
    auto& t = title.addComponent<UiText>("提示 Notice", 72, Color::rgb(0xffffff));
    t.outline = 4;
    GameObject& body = panel.addChild("Body");
    // Spans 160..460 above the panel's bottom; the title spans 490..610, so the two boxes don't
    // overlap.
    body.addComponent<RectTransform>().setFixed({0.5f, 0.5f}, {0.5f, 0.5f}, {760, 300}, {0, -40});
    // 25 full-width characters at 56 need about 1400 units, so in a 760 box the text must wrap.
    body.addComponent<UiText>("网络连接失败，请稍后再试。把曹操移到出口就过关了。", 56, Color::rgb(0x301808)).wrap = true;
  }
  void frame(float scale) {
    panel.setLocalScale(scale);
    scene.frame(1.0 / 60);
  }
  Image pixels() { return renderer.readPixels(RectI{0, 0, 1080, 1920}); }
};

// Exact equality, alpha included: a settled panel may not differ from a fresh one by even a
// rounding step.
bool samePixels(const Image& a, const Image& b) {
  return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

// Any red at all counts, so the dark body text (red 0x30) is included along with the wood.
int litPixels(const Image& img) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += img.pixel(x, y).r > 0;
  return n;
}

TEST(PoppingPanelTest, FramesOfAScaleAnimationSetNoTextAnewAndTheSettledFrameIsAFreshDrawing) {
  testing::useHeadlessSdl();
  PoppingPanel fresh;
  ASSERT_TRUE(fresh.renderer.ok());
  fresh.frame(1);
  const Image settled = fresh.pixels();

  PoppingPanel popping;
  // Added before the first frame, so that even the first build is made for the settled size and
  // not for 0.85.
  popping.panel.addComponent<SettledScale>();
  popping.frame(0.85f);
  const RenderStats first = popping.renderer.stats();
  const Image small = popping.pixels();
  // Overshoots 1 and comes back, so stretching is tried in both directions.
  for (float s : {0.9f, 0.97f, 1.04f, 1.02f}) popping.frame(s);
  // Texts and the picture were set and painted once, at the settled size, and stretched since.
  EXPECT_EQ(popping.renderer.stats().textBuilds, first.textBuilds);
  EXPECT_EQ(popping.renderer.stats().pictureBuilds, first.pictureBuilds);
  const Image grown = popping.pixels();
  // At 0.85 the panel covers about 900 × 700 × 0.7225 = 455,000 pixels, well over the 315,000
  // asked for.
  EXPECT_GT(litPixels(small), 900 * 700 / 2);  // the panel is drawn, smaller
  EXPECT_LT(litPixels(small), litPixels(grown));
  popping.frame(1);
  EXPECT_TRUE(samePixels(popping.pixels(), settled));

  // Without the mark, each scale sets the texts again (what the mark saves).
  PoppingPanel plain;
  plain.frame(0.85f);
  const uint64_t builds = plain.renderer.stats().textBuilds;
  plain.frame(0.9f);
  EXPECT_GT(plain.renderer.stats().textBuilds, builds);
}

TEST(PoppingPanelTest, APreparedClosedPanelOpensWithItsTextsAndPictureReady) {
  testing::useHeadlessSdl();
  PoppingPanel fresh;
  fresh.frame(1);
  const Image settled = fresh.pixels();

  PoppingPanel closed;
  closed.panel.addComponent<SettledScale>();
  closed.panel.setLocalScale(0.85f);  // as a closing animation leaves it
  closed.panel.setOpacity(0);
  closed.panel.setActive(false);
  // The panel is inactive, so this frame gives the bare background to compare with later.
  closed.frame(0.85f);
  const Image empty = closed.pixels();
  // Works on the panel while it is still inactive, transparent and scaled to 0.85; the settled
  // scale mark is what makes the results fit the opening at 1.
  closed.canvas.prepare(closed.panel);
  const RenderStats prepared = closed.renderer.stats();
  EXPECT_GT(prepared.textBuilds, 0u);
  EXPECT_GT(prepared.pictureBuilds, 0u);
  closed.scene.frame(1.0 / 60);
  EXPECT_TRUE(samePixels(closed.pixels(), empty));  // preparing draws nothing

  closed.panel.setActive(true);
  closed.panel.setOpacity(1);
  // Goes straight to full scale. Equal counts show that nothing was built on opening, and equal
  // pixels that the prepared texts and picture were the right ones.
  closed.frame(1);
  EXPECT_EQ(closed.renderer.stats().textBuilds, prepared.textBuilds);
  EXPECT_EQ(closed.renderer.stats().pictureBuilds, prepared.pictureBuilds);
  EXPECT_TRUE(samePixels(closed.pixels(), settled));
}

}  // namespace
}  // namespace engine
