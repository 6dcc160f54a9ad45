#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/log.hpp"
#include "engine/render/canvas_pixels.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/text_cache.hpp"
#include "tests/engine/render/headless_env.hpp"
#include "tests/support/scratch_folder.hpp"

namespace engine {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::useHeadlessSdl(); }
  // A small canvas keeps these tests fast; the logic is the same at 1080 × 1920.
  HeadlessRenderer renderer{HeadlessRenderer::Options{200, 100, 0, 0}};

  Color at(int x, int y) {
    Image img = renderer.readPixels(RectI{x, y, 1, 1});
    return img.pixel(0, 0);
  }
};

::testing::AssertionResult near(Color got, Color want, int tolerance = 2) {
  auto d = [](int a, int b) { return std::abs(a - b); };
  if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                       << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b)
                                       << ")";
}

TEST_F(RendererTest, ClearFillAndBlendLandOnTheirPixels) {
  ASSERT_TRUE(renderer.ok());
  renderer.beginFrame(Color::rgb(0x102030));
  renderer.fillRect(RectF{10, 10, 20, 20}, Color::rgb(0xff0000));
  renderer.fillRect(RectF{10, 10, 20, 20}, Color::rgb(0x0000ff, 128));  // half over the red
  renderer.endFrame();
  EXPECT_TRUE(near(at(0, 0), Color::rgb(0x102030)));
  EXPECT_TRUE(near(at(15, 15), Color{127, 0, 128, 255}, 3));
  EXPECT_TRUE(near(at(30, 30), Color::rgb(0x102030)));  // the rectangle ends before x = 30
}

TEST_F(RendererTest, PicturePaintsOncePerSizeAndTintsAtDrawTime) {
  int paints = 0;
  auto picture = Picture::make(
      [&](Painter& p, int w, int h) {
        ++paints;
        p.fillRect(RectF{0, 0, float(w), float(h)}, Color::rgb(0xffffff));
        p.circle(float(w) / 2, float(h) / 2, float(w) / 4, Color::rgb(0x00ff00));
      },
      true);
  for (int frame = 0; frame < 3; ++frame) {
    renderer.beginFrame(Color::rgb(0));
    renderer.drawPicture(*picture, RectF{0, 0, 40, 40});
    renderer.drawPicture(*picture, RectF{100, 0, 40, 40}, Color::rgb(0xff0000));  // tint: only red stays
    renderer.endFrame();
  }
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(renderer.stats().pictureBuilds, 1u);
  EXPECT_TRUE(near(at(2, 2), Color::rgb(0xffffff)));
  EXPECT_TRUE(near(at(20, 20), Color::rgb(0x00ff00)));
  EXPECT_TRUE(near(at(102, 2), Color::rgb(0xff0000)));
  EXPECT_TRUE(near(at(120, 20), Color::rgb(0x000000)));
  // Another size is painted at that size.
  renderer.beginFrame(Color::rgb(0));
  renderer.drawPicture(*picture, RectF{0, 0, 80, 80});
  renderer.endFrame();
  EXPECT_EQ(paints, 2);
}

TEST_F(RendererTest, TextIsCachedAcrossFramesAndColours) {
  TextStyle style;
  style.size = 30;
  for (int frame = 0; frame < 5; ++frame) {
    renderer.beginFrame(Color::rgb(0));
    renderer.drawText(style, "曹操", RectF{0, 0, 200, 100}, frame % 2 ? Color::rgb(0xffff00) : Color::rgb(0xffffff));
    renderer.endFrame();
  }
  RenderStats s = renderer.stats();
  EXPECT_EQ(s.textBuilds, 1u);
  EXPECT_GE(s.textHits, 4u);
  // Drawn centred: some lit pixels in the middle of the box, none at its edges.
  Image img = renderer.readPixels(RectI{0, 0, 200, 100});
  int lit = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (img.pixel(x, y).r > 128) {
        ++lit;
        EXPECT_GT(x, 60);
        EXPECT_LT(x, 140);
      }
  EXPECT_GT(lit, 50);
  TextSize size = renderer.measureText(style, "曹操");
  EXPECT_GT(size.width, 50);
  EXPECT_LT(size.width, 70);
  TextStyle kai = style;
  kai.face = FontFace::Kai;
  renderer.drawText(kai, "曹操", RectF{0, 0, 200, 100}, Color::rgb(0xffffff));
  EXPECT_EQ(renderer.stats().textBuilds, 2u);  // another face is another texture
}

TEST_F(RendererTest, TextsLookTheSameWhateverSizesWereSetBefore) {
  // The fonts change size in place: a text set after texts of other sizes (plain, outlined,
  // wrapped, both faces) has the very pixels of the same text set first in a fresh renderer.
  struct Case {
    FontFace face;
    int size;
    int outline;
    bool wrap;
    const char* text;
  };
  const Case cases[] = {{FontFace::Interface, 30, 0, false, "曹操 Cao Cao 123"}, {FontFace::Interface, 12, 0, false, "曹操 Cao Cao 123"},
                        {FontFace::Kai, 44, 2, false, "关羽张飞"},           {FontFace::Interface, 30, 0, false, "网络连接失败"},
                        {FontFace::Interface, 19, 1, true, "拖动方块，把曹操移到出口。Drag the blocks."},
                        {FontFace::Kai, 20, 2, false, "关羽张飞"},           {FontFace::Interface, 12, 0, false, "曹操 Cao Cao 123"}};
  auto draw = [](HeadlessRenderer& r, const Case& c) {
    TextStyle style;
    style.face = c.face;
    style.size = c.size;
    style.outline = c.outline;
    style.wrap = c.wrap;
    r.beginFrame(Color::rgb(0x203040));
    r.drawText(style, c.text, RectF{0, 0, 200, 100}, Color::rgb(0xffe0a0), Color::rgb(0x401000));
    r.endFrame();
    return r.readPixels(RectI{0, 0, 200, 100});
  };
  HeadlessRenderer shared{HeadlessRenderer::Options{200, 100, 0, 0}};
  for (const Case& c : cases) {
    HeadlessRenderer fresh{HeadlessRenderer::Options{200, 100, 0, 0}};
    EXPECT_EQ(draw(shared, c).rgba, draw(fresh, c).rgba) << c.text << " at " << c.size;
  }
}

TEST_F(RendererTest, TextCacheStaysWithinItsByteBudget) {
  TextCache& cache = renderer.textCache();
  TextStyle style;
  style.size = 60;
  // On the full-size canvas a text in another colour is drawn from the same white pixels: no
  // coloured copy is held.
  renderer.beginFrame(Color::rgb(0));
  renderer.drawText(style, "步数", RectF{0, 0, 200, 100}, Color::rgb(0xffffff));
  renderer.endFrame();
  const size_t one = cache.bytes();
  renderer.beginFrame(Color::rgb(0));
  renderer.drawText(style, "步数", RectF{0, 0, 200, 100}, Color::rgb(0xff0000));
  renderer.endFrame();
  EXPECT_GT(one, size_t(60 * 40 * 4));
  EXPECT_EQ(cache.bytes(), one);
  const Image drawn = renderer.readPixels(RectI{0, 0, 200, 100});
  int red = 0, other = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const Color c = drawn.pixel(x, y);
      red += c.r > 200 && c.g == 0 && c.b == 0;
      other += c.g > 0 || c.b > 0;
    }
  EXPECT_GT(red, 100);  // drawn in red, and only in red
  EXPECT_EQ(other, 0);
  // A counter with a new number every frame, as the move count after every move.
  const size_t budget = 40 * one;
  cache.setByteBudget(budget);
  size_t most = 0;
  for (int n = 1; n <= 400; ++n) {
    renderer.beginFrame(Color::rgb(0));
    renderer.drawText(style, std::to_string(n * 7919), RectF{0, 0, 200, 100}, Color::rgb(0xffffff));
    renderer.endFrame();
    most = std::max(most, cache.bytes());
  }
  EXPECT_LE(most, budget + 4 * one);  // past the budget by at most what one frame drew
  EXPECT_LT(cache.size(), 100u);
  EXPECT_GT(cache.size(), 0u);
  // What the last frame drew is still cached.
  const uint64_t builds = renderer.stats().textBuilds;
  renderer.beginFrame(Color::rgb(0));
  renderer.drawText(style, std::to_string(400 * 7919), RectF{0, 0, 200, 100}, Color::rgb(0xffffff));
  renderer.endFrame();
  EXPECT_EQ(renderer.stats().textBuilds, builds);
}

TEST_F(RendererTest, PicturesOfScreensPassedThroughAreDroppedPastTheBudget) {
  // Twelve large pictures, each drawn for a few frames and then never again (screens left).
  std::vector<PicturePtr> art;
  for (int i = 0; i < 12; ++i)
    art.push_back(Picture::make([i](Painter& p, int w, int h) { p.fillRect(RectF{0, 0, float(w), float(h)}, Color::rgb(0x102030 * (i + 1))); }, true));
  const size_t one = 1500u * 1500u * 4;
  size_t most = 0;
  for (int i = 0; i < 12; ++i)
    for (int frame = 0; frame < 3; ++frame) {
      renderer.beginFrame(Color::rgb(0));
      renderer.drawPicture(*art[std::size_t(i)], RectF{0, 0, 1500, 1500});
      renderer.endFrame();
      most = std::max(most, renderer.stats().pictureBytes);
    }
  EXPECT_GT(most, one);
  EXPECT_LE(most, SdlRenderer::kPictureByteBudget + 2 * one);
  // The picture on the canvas now is kept: drawing it again paints nothing.
  const uint64_t builds = renderer.stats().pictureBuilds;
  renderer.beginFrame(Color::rgb(0));
  renderer.drawPicture(*art.back(), RectF{0, 0, 1500, 1500});
  renderer.endFrame();
  EXPECT_EQ(renderer.stats().pictureBuilds, builds);
}

TEST_F(RendererTest, WhatWasPreparedAheadOutlastsTheBudgetsUntilItIsFirstDrawn) {
  // A closed dialog's text and picture, set and painted ahead, stay while screens passing
  // through push the caches past their budgets; once drawn they age like everything else.
  TextStyle style;
  style.size = 40;
  int paints = 0;
  auto panel = Picture::make([&](Painter& p, int w, int h) {
    ++paints;
    p.roundedRect(RectF{0, 0, float(w), float(h)}, 6, Color::rgb(0x805020));
  });
  std::vector<PicturePtr> art;
  for (int i = 0; i < 6; ++i)
    art.push_back(Picture::make([i](Painter& p, int w, int h) { p.fillRect(RectF{0, 0, float(w), float(h)}, Color::rgb(0x102030 * (i + 1))); }, true));
  renderer.prepareText(style, "确定", RectF{0, 0, 200, 100});
  renderer.preparePicture(*panel, RectF{0, 0, 60, 40});
  ASSERT_EQ(paints, 1);
  renderer.textCache().setByteBudget(renderer.textCache().bytes() * 6);
  int counter = 0;
  auto passThrough = [&] {
    for (const PicturePtr& big : art)
      for (int frame = 0; frame < 3; ++frame) {
        renderer.beginFrame(Color::rgb(0));
        renderer.drawPicture(*big, RectF{0, 0, 1500, 1500});
        renderer.drawText(style, std::to_string(++counter * 7919), RectF{0, 0, 200, 100}, Color::rgb(0xffffff));
        renderer.endFrame();
      }
    EXPECT_LE(renderer.textCache().size(), 7u);  // the budgets held
    EXPECT_LE(renderer.stats().pictureBytes, SdlRenderer::kPictureByteBudget + size_t(2 * 1500 * 1500 * 4));
  };
  auto openDialog = [&] {
    renderer.beginFrame(Color::rgb(0));
    renderer.drawPicture(*panel, RectF{0, 0, 60, 40});
    renderer.drawText(style, "确定", RectF{0, 0, 200, 100}, Color::rgb(0xffffff));
    renderer.endFrame();
  };
  passThrough();
  uint64_t texts = renderer.stats().textBuilds;
  openDialog();
  EXPECT_EQ(renderer.stats().textBuilds, texts);  // both still there at the first opening
  EXPECT_EQ(paints, 1);
  passThrough();
  texts = renderer.stats().textBuilds;
  openDialog();
  EXPECT_EQ(renderer.stats().textBuilds, texts + 1);  // drawn once, they went as the oldest
  EXPECT_EQ(paints, 2);
}

TEST_F(RendererTest, PicturesInUseOrUnderTheBudgetAreKept) {
  // A picture not drawn for a long while is kept while the budget allows (a panel shown again
  // after a long video); one in every frame is kept whatever passes through, even where the
  // frame redraws only another part of the canvas.
  HeadlessRenderer wide{HeadlessRenderer::Options{300, 100, 0, 0}};
  int panelPaints = 0, keptPaints = 0;
  auto panel = Picture::make([&](Painter& p, int w, int h) {
    ++panelPaints;
    p.roundedRect(RectF{0, 0, float(w), float(h)}, 6, Color::rgb(0x805020));
  });
  auto kept = Picture::make([&](Painter& p, int w, int h) {
    ++keptPaints;
    p.fillRect(RectF{0, 0, float(w), float(h)}, Color::rgb(0x208040));
  }, true);
  auto frame = [&](auto&& draw) {
    wide.beginFrame(Color::rgb(0));
    draw();
    wide.endFrame();
  };
  frame([&] { wide.drawPicture(*panel, RectF{20, 20, 60, 40}); });
  for (int i = 0; i < 1000; ++i) frame([&] { wide.fillRect(RectF{float(i % 200), 0, 10, 10}, Color::rgb(0xffffff)); });
  frame([&] { wide.drawPicture(*panel, RectF{20, 20, 60, 40}); });
  EXPECT_EQ(panelPaints, 1);

  std::vector<PicturePtr> passing;
  for (int i = 0; i < 8; ++i)
    passing.push_back(Picture::make([i](Painter& p, int w, int h) { p.fillRect(RectF{0, 0, float(w), float(h)}, Color::rgb(0x101010 * (i + 1))); }, true));
  for (const PicturePtr& big : passing)
    for (int f = 0; f < 2; ++f)
      frame([&] {
        wide.drawPicture(*kept, RectF{250, 0, 50, 50});
        wide.drawPicture(*big, RectF{-1400, -1400, 1500, 1500});  // shows only in the left hundred pixels
      });
  EXPECT_GT(wide.stats().partialFrames, 0u);
  wide.beginFrame(Color::rgb(0x202020));  // a full redraw
  wide.drawPicture(*kept, RectF{250, 0, 50, 50});
  wide.endFrame();
  EXPECT_EQ(keptPaints, 1);
  EXPECT_LE(wide.stats().pictureBytes, SdlRenderer::kPictureByteBudget + 2u * 1500u * 1500u * 4u);
}

TEST_F(RendererTest, APictureSharedByManyPanelsIsPaintedAtEachSizeThatStays) {
  // One panel picture behind dialogs of six sizes, each opening with a few frames of a growing
  // size: a size that stays is painted at that size (never drawn scaled from another panel's),
  // while the growing frames are scaled from a painted one; frame by frame the canvas equals
  // full frames, and once a dialog has settled it equals the panel painted afresh at its size.
  HeadlessRenderer tracked{HeadlessRenderer::Options{240, 200, 0, 0}};
  HeadlessRenderer full{HeadlessRenderer::Options{240, 200, 0, 0}};
  full.setDamageTracking(false);
  int paints = 0;
  auto panel = Picture::make([&](Painter& p, int w, int h) {
    ++paints;
    p.fillRect(RectF{0, 0, float(w), float(h)}, Color::rgb(0x603010));
    p.fillRect(RectF{3, 3, float(w) - 6, float(h) - 6}, Color::rgb(0xc08040));  // a rim 3 pixels wide
    p.fillRect(RectF{float(w / 2), 0, 1, float(h)}, Color::rgb(0xffffff));
  });
  auto frame = [&](HeadlessRenderer& r, const RectF& at) {
    r.beginFrame(Color::rgb(0x102030));
    r.fillRect(RectF{0, 0, 240, 200}, Color{0, 0, 0, 120});
    r.drawPicture(*panel, at);
    r.endFrame();
    return r.readPixels(RectI{0, 0, 240, 200});
  };
  const RectF sizes[] = {{10, 10, 100, 60}, {20, 30, 150, 80}, {5, 5, 220, 120}, {40, 40, 90, 90},
                         {15, 60, 200, 50}, {30, 20, 180, 160}};
  for (const RectF& settled : sizes) {
    for (int f = 0; f < 8; ++f) {
      const float grow = f < 4 ? 0.8f + 0.05f * float(f) : 1.0f;  // four frames of the opening
      const RectF at{settled.x, settled.y, std::round(settled.w * grow), std::round(settled.h * grow)};
      Image a = frame(tracked, at), b = frame(full, at);
      ASSERT_EQ(a.rgba, b.rgba) << "panel " << settled.w << "x" << settled.h << " frame " << f;
    }
    HeadlessRenderer fresh{HeadlessRenderer::Options{240, 200, 0, 0}};
    EXPECT_EQ(frame(tracked, settled).rgba, frame(fresh, settled).rgba)
        << "panel " << settled.w << "x" << settled.h << " drawn scaled";
  }
  // The growing frames of the later dialogs were scaled, not painted.
  EXPECT_LT(paints, 2 * 6 * 4);
}

TEST_F(RendererTest, MeasuringALongTextKeepsOnlyItsSize) {
  TextCache& cache = renderer.textCache();
  TextStyle style;
  style.size = 40;
  std::string agreement;
  for (int i = 0; i < 60; ++i) agreement += "第" + std::to_string(i) + "条：本协议的条款与说明，请仔细阅读。";
  const TextSize size = cache.measure(style, agreement, 900);
  EXPECT_GT(size.height, 400);
  EXPECT_LE(cache.bytes(), TextCache::kMeasureKeepBytes);  // no picture of it is held yet
  EXPECT_EQ(cache.measure(style, agreement, 900).height, size.height);
  // Drawn, it is cached at the size measured.
  renderer.beginFrame(Color::rgb(0));
  renderer.drawText(style, agreement, RectF{0, 0, 900, float(size.height)}, Color::rgb(0xffffff));
  renderer.endFrame();
  EXPECT_GT(cache.bytes(), TextCache::kMeasureKeepBytes);
  EXPECT_EQ(cache.get(style, agreement, 900, false).height, size.height);
  // A short text measured keeps its picture: drawing it builds nothing more.
  cache.measure(style, "继续", 0);
  const uint64_t builds = renderer.stats().textBuilds;
  renderer.beginFrame(Color::rgb(0));
  renderer.drawText(style, "继续", RectF{0, 0, 200, 100}, Color::rgb(0xffffff));
  renderer.endFrame();
  EXPECT_EQ(renderer.stats().textBuilds, builds);
}

TEST_F(RendererTest, RenderTargetReadsBackItsOwnPixelsAndLeavesTheCanvas) {
  auto target = renderer.createTarget(50, 20);
  ASSERT_TRUE(target);
  renderer.beginFrame(Color::rgb(0x000000));
  renderer.setTarget(target.get());
  renderer.clearTarget(Color::rgb(0x00ff00));
  renderer.fillRect(RectF{0, 0, 10, 20}, Color::rgb(0xff0000));
  Image strip = renderer.readPixels(RectI{0, 0, 50, 20});
  renderer.setTarget(nullptr);
  ASSERT_EQ(strip.width, 50);
  ASSERT_EQ(strip.height, 20);
  EXPECT_TRUE(near(strip.pixel(5, 5), Color::rgb(0xff0000)));
  EXPECT_TRUE(near(strip.pixel(40, 5), Color::rgb(0x00ff00)));
  EXPECT_TRUE(near(at(5, 5), Color::rgb(0x000000)));  // the canvas was untouched
  renderer.drawTarget(*target, RectF{100, 50, 50, 20});
  EXPECT_TRUE(near(at(105, 55), Color::rgb(0xff0000)));
  // A rectangle partly outside is clipped; wholly outside is empty.
  EXPECT_EQ(renderer.readPixels(RectI{190, 90, 50, 50}).width, 10);
  EXPECT_TRUE(renderer.readPixels(RectI{300, 0, 5, 5}).empty());
}

TEST_F(RendererTest, CaptureWritesAPngThatReadsBackTheSame) {
  renderer.beginFrame(Color::rgb(0x336699));
  renderer.fillRect(RectF{0, 0, 100, 50}, Color::rgb(0xffcc00));
  renderer.endFrame();
  const test_support::ScratchFolder shots("engine_render_capture_test");
  std::string path = shots.str("capture.png");
  ASSERT_TRUE(renderer.capture(path));
  Image png = Image::loadPng(path);
  std::remove(path.c_str());
  ASSERT_EQ(png.width, 200);
  ASSERT_EQ(png.height, 100);
  EXPECT_EQ(png.pixel(10, 10), Color::rgb(0xffcc00));
  EXPECT_EQ(png.pixel(150, 80), Color::rgb(0x336699));
  LogCapture cap;
  EXPECT_FALSE(renderer.capture("/nonexistent-folder/x.png"));
  EXPECT_TRUE(cap.containsError("cannot write"));
}

// An opaque backdrop: a gradient from top to bottom.
PicturePtr groundPicture() {
  return Picture::make(
      [](Painter& p, int w, int h) { p.gradientRect(RectF{0, 0, float(w), float(h)}, 0, Color::rgb(0x304050), Color::rgb(0x806040)); },
      true);
}

// Two canvases of one size: `tracked` draws with every shortcut (kept frames, damage, its own
// loops), `reference` clears and draws everything through SDL every frame.
struct TrackedAndReference {
  TrackedAndReference(int w, int h) : tracked{HeadlessRenderer::Options{w, h, 0, 0}}, reference{HeadlessRenderer::Options{w, h, 0, 0}} {
    reference.setDamageTracking(false);
    reference.setCanvasShortcuts(false);
  }
  HeadlessRenderer tracked, reference;
};

TEST_F(RendererTest, CanvasFastPathDrawsWhatTheRendererDrawsInATarget) {
  // Pictures and texts go straight onto the headless canvas; inside a render target they go
  // through the SDL renderer. Both must give the same picture.
  auto picture = Picture::make([](Painter& p, int w, int h) {
    p.roundedRect(RectF{0, 0, float(w), float(h)}, 12, Color::rgb(0x2060a0));
    p.circle(float(w) / 2, float(h) / 2, 10, Color::rgb(0xffffff, 128));
  });
  TextStyle style;
  style.size = 24;
  style.outline = 2;
  auto scene = [&] {
    renderer.clearTarget(Color::rgb(0x404040));
    renderer.drawPicture(*picture, RectF{10, 10, 60, 60});
    renderer.drawPicture(*picture, RectF{80, 10, 60, 60}, Color{255, 255, 255, 100});  // faded
    RectF clip{150, 0, 20, 100};
    renderer.setClip(&clip);
    renderer.drawPicture(*picture, RectF{130, 10, 60, 60});  // only x 150..170 shows
    renderer.setClip(nullptr);
    renderer.drawText(style, "兵 1", RectF{0, 70, 200, 30}, Color::rgb(0xffcc00), Color::rgb(0x000080));
  };
  auto target = renderer.createTarget(200, 100);
  renderer.beginFrame(Color::rgb(0));
  renderer.setTarget(target.get());
  scene();
  Image viaRenderer = renderer.readPixels(RectI{0, 0, 200, 100});
  renderer.setTarget(nullptr);
  scene();
  Image direct = renderer.readPixels(RectI{0, 0, 200, 100});
  renderer.endFrame();
  ASSERT_EQ(direct.width, viaRenderer.width);
  int worst = 0, differing = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      Color a = direct.pixel(x, y), b = viaRenderer.pixel(x, y);
      int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      worst = std::max(worst, d);
      differing += d > 2;
    }
  EXPECT_LE(worst, 8);          // blending rounds differently by a few levels at most
  EXPECT_LT(differing, 40);     // and only on a few edge pixels
  EXPECT_TRUE(near(direct.pixel(20, 40), Color::rgb(0x2060a0)));
  EXPECT_TRUE(near(direct.pixel(140, 40), Color::rgb(0x404040)));  // clipped away
  EXPECT_TRUE(near(direct.pixel(160, 20), Color::rgb(0x2060a0)));
}

TEST_F(RendererTest, RedrawingOnlyWhatChangedGivesTheSamePixelsAsFullFrames) {
  // Two canvases get the same random frames; one redraws only what changed (or nothing), in
  // one or several rectangles, from the last thing that hides what lies under it; the other
  // draws everything, translucent fills through the SDL renderer. After every frame they must
  // match exactly. A few sequences (seeds) that once showed faults.
  auto pic = Picture::make([](Painter& p, int w, int h) {
    p.roundedRect(RectF{0, 0, float(w), float(h)}, 8, Color::rgb(0xc04020));
    p.star(float(w) / 2, float(h) / 2, float(w) / 3, float(w) / 7, Color::rgb(0xffe080, 200));
  });
  auto solid = Picture::make([](Painter& p, int w, int h) { p.fillRect(RectF{0, 0, float(w), float(h)}, Color::rgb(0x3070c0)); },
                             true);
  struct Item {
    int kind;  // 0 fill, 1 picture, 2 opaque picture, 3 text, 4 opaque cover of (nearly) all the canvas
    RectF rect;
    Color color;
    bool clipped;
    RectF clip;
    std::string text;
  };
  for (unsigned seed : {7u, 4u, 50u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TrackedAndReference canvases(200, 150);
    HeadlessRenderer& tracked = canvases.tracked;
    HeadlessRenderer& reference = canvases.reference;
    std::mt19937 rng(seed);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomItem = [&] {
      Item it{uni(0, 3), RectF{float(uni(-20, 180)), float(uni(-20, 130)), float(uni(10, 70)), float(uni(10, 50))},
              Color{uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), uint8_t(uni(0, 1) ? 255 : 140)},
              false, RectF{}, uni(0, 1) ? "兵 7" : "曹操"};
      if (uni(0, 9) == 0) {
        // A backdrop: some leave an edge of a pixel or a fraction of one showing.
        it.kind = 4;
        it.rect = RectF{float(uni(-3, 1)) * 0.75f, float(uni(-3, 1)), float(200 + uni(-1, 6)), float(150 + uni(0, 6))};
      }
      return it;
    };
    std::vector<Item> items;
    for (int i = 0; i < 12; ++i) items.push_back(randomItem());
    TextStyle style;
    style.size = 18;
    auto drawAll = [&](HeadlessRenderer& r, Color clear) {
      r.beginFrame(clear);
      for (const Item& it : items) {
        if (it.clipped) r.setClip(&it.clip);
        switch (it.kind) {
          case 0: r.fillRect(it.rect, it.color); break;
          case 1: r.drawPicture(*pic, it.rect, Color{255, 255, 255, it.color.a}); break;
          case 2: r.drawPicture(*solid, it.rect, Color{255, 255, 255, it.color.a}); break;
          case 4:
            if (it.color.a == 255) r.drawPicture(*solid, it.rect);
            else r.fillRect(it.rect, Color{it.color.r, it.color.g, it.color.b, 255});
            break;
          default: {
            TextStyle s = style;
            s.outline = it.color.a == 255 ? 2 : 0;
            r.drawText(s, it.text, it.rect, it.color, Color::rgb(0x202020));
          }
        }
        if (it.clipped) r.setClip(nullptr);
      }
      r.endFrame();
    };
    Color clear = Color::rgb(0x101418);
    for (int frame = 0; frame < 240; ++frame) {
      int op = uni(0, 99);
      Item& it = items[size_t(uni(0, int(items.size()) - 1))];
      if (op < 30) {
        // unchanged frame
      } else if (op < 75) {
        it.rect.x += float(uni(-15, 15));
        it.rect.y += float(uni(-15, 15));
      } else if (op < 85) {
        it.color.r = uint8_t(uni(0, 255));
        it.text = it.text == "曹操" ? "兵 7" : "曹操";
      } else if (op < 90) {
        it.clipped = !it.clipped;
        it.clip = RectF{float(uni(0, 150)), float(uni(0, 100)), float(uni(5, 60)), float(uni(5, 60))};
      } else if (op < 95) {
        if (items.size() > 3 && uni(0, 1)) items.pop_back(); else items.push_back(randomItem());
      } else {
        clear = Color{uint8_t(uni(0, 60)), uint8_t(uni(0, 60)), uint8_t(uni(0, 60)), 255};
      }
      drawAll(tracked, clear);
      drawAll(reference, clear);
      Image a = tracked.readPixels(RectI{0, 0, 200, 150});
      Image b = reference.readPixels(RectI{0, 0, 200, 150});
      ASSERT_EQ(a.rgba, b.rgba) << "frame " << frame << " after op " << op;
    }
    RenderStats st = tracked.stats();
    EXPECT_GT(st.skippedFrames, 30u);  // the unchanged frames were kept, not drawn
    EXPECT_GT(st.partialFrames, 30u);
    EXPECT_EQ(reference.stats().skippedFrames + reference.stats().partialFrames, 0u);
  }
}

TEST_F(RendererTest, AFadeOverAStillScreenStartsFromTheKeptCanvasWithTheSamePixels) {
  // A dialog opening over a still screen: a dim fading in and a panel on top, in full redraws
  // whose first commands repeat the last frame's. The canvas kept after those commands (and the
  // dim blended from it) must give exactly the pixels of a canvas that clears and draws
  // everything through SDL: also when a command of the screen changes mid-fade, when the fill
  // does not cover the whole canvas or is clipped, and after the copy was freed. The screen's
  // backdrop leaves a strip of background that the panel covers in part: the copy must not hold
  // what the panel hid.
  TrackedAndReference canvases(200, 150);
  HeadlessRenderer& tracked = canvases.tracked;
  HeadlessRenderer& reference = canvases.reference;
  auto ground = groundPicture();
  auto card = Picture::make([](Painter& p, int w, int h) {
    p.roundedRect(RectF{2, 2, float(w) - 4, float(h) - 4}, 6, Color::rgb(0xc08040));
    p.star(float(w) / 2, float(h) / 2, float(w) / 3, float(w) / 7, Color::rgb(0xffe080, 200));
  });
  auto panel = Picture::make([](Painter& p, int w, int h) { p.fillRect(RectF{0, 0, float(w), float(h)}, Color::rgb(0xd0b080)); },
                             true);
  TextStyle style;
  style.size = 16;
  style.outline = 2;
  struct Frame {
    bool dialog = false;
    uint8_t dim = 0;
    RectF dimRect{0, 0, 200, 150};
    bool dimClipped = false;
    float cardX = 20;
    float groundX = 0;
    RectF panelRect{150, 40, 50, 70};  // over the strip the backdrop leaves (x 180..200), in part
  } f;
  auto draw = [&](HeadlessRenderer& r) {
    r.beginFrame(Color::rgb(0x101418));
    r.drawPicture(*ground, RectF{f.groundX, 0, 180, 150});
    for (int i = 0; i < 3; ++i) r.drawPicture(*card, RectF{f.cardX + float(i) * 50, 30, 45, 60});
    r.drawText(style, "横刀立马", RectF{10, 100, 160, 30}, Color::rgb(0xffffff), Color::rgb(0x202020));
    if (f.dialog) {
      const RectF clip{30, 20, 120, 90};
      if (f.dimClipped) r.setClip(&clip);
      r.fillRect(f.dimRect, Color{0, 0, 0, f.dim});
      if (f.dimClipped) r.setClip(nullptr);
      r.drawPicture(*panel, f.panelRect);
      r.drawText(style, "确定", f.panelRect, Color::rgb(0x402010), Color::rgb(0xffffff));
    }
    r.endFrame();
  };
  int frame = 0;
  auto both = [&](const char* what) {
    draw(tracked);
    draw(reference);
    ASSERT_EQ(tracked.readPixels(RectI{0, 0, 200, 150}).rgba, reference.readPixels(RectI{0, 0, 200, 150}).rgba)
        << what << ", frame " << frame;
    ++frame;
  };
  auto kept = [&] { return tracked.stats().keptPrefixFrames; };
  auto held = [&] { return tracked.stats().keptPrefixBytes; };
  both("still screen");
  both("still screen, kept");
  f.dialog = true;
  for (int a = 20; a <= 140; a += 20) {
    f.dim = uint8_t(a);
    f.panelRect.x = 150 - float(a) / 10;  // the panel moves a little as the dim fades in
    both("fading in");
  }
  EXPECT_EQ(kept(), 6u);  // the dim's first frame kept the canvas; all the others began from it
  EXPECT_GT(held(), 0u);
  uint64_t before = kept();
  for (int step = 0; step < 4; ++step) {
    f.dim = uint8_t(150 + step * 10);
    f.cardX += 6;  // the screen under the dim changes: its commands no longer match the copy
    f.panelRect.x -= 2;  // and the strip the panel hid shows in part
    both("a card under the dim moves");
  }
  EXPECT_GT(kept(), before);  // from a copy of what lies under the cards
  before = kept();
  for (int step = 0; step < 4; ++step) {
    f.dim = uint8_t(200 + step * 10);
    f.dimRect = RectF{0.5f, 0, 199, 150};  // misses the last column: blended on its own
    both("a fill short of the canvas");
  }
  EXPECT_GT(kept(), before);
  before = kept();
  for (int step = 0; step < 3; ++step) {
    f.dim = uint8_t(100 + step * 10);
    f.dimRect = RectF{0, 0, 200, 150};
    f.dimClipped = true;
    both("a clipped fill");
  }
  f.dimClipped = false;
  EXPECT_GT(kept(), before);  // its first frame (the others redraw only the clip)
  for (int step = 0; step < 5; ++step) both("the dialog stays open");
  EXPECT_GT(held(), 0u);  // kept for its closing
  f.dialog = false;
  f.groundX = 1;
  both("the dialog closes and the screen moves");
  EXPECT_EQ(held(), 0u);
  const uint64_t beforeRelease = kept();
  f.dialog = true;
  for (int a = 30; a <= 150; a += 30) {
    f.dim = uint8_t(a);
    both("fading in after the copy was freed");
  }
  EXPECT_EQ(kept(), beforeRelease + 4);
  for (int step = 0; step < 130; ++step) both("the dialog stays open for a long time");
  EXPECT_EQ(held(), 0u);
  for (int a = 120; a >= 0; a -= 40) {
    f.dim = uint8_t(a);
    both("fading out");
  }
  EXPECT_EQ(reference.stats().keptPrefixFrames, 0u);
}

TEST_F(RendererTest, ScreensSlidingPastEachOtherCoverTheBackgroundWithTheSamePixels) {
  // Two screens' opaque backdrops, side by side (touching, overlapping, or a pixel or a fraction
  // of one apart), with translucent cards, a text and a bar over them: the canvas fills the
  // background only where neither covers it, in full frames and in the rectangles of partial
  // ones, and must match a canvas that clears and draws everything every frame.
  TrackedAndReference canvases(240, 160);
  HeadlessRenderer& tracked = canvases.tracked;
  HeadlessRenderer& reference = canvases.reference;
  auto ground = groundPicture();
  auto card = Picture::make([](Painter& p, int w, int h) {
    p.roundedRect(RectF{2, 2, float(w) - 4, float(h) - 4}, 6, Color::rgb(0xc08040));
    p.roundedRect(RectF{2, 2, float(w) - 4, float(h) - 4}, 6, Color{0, 0, 0, 150});
  });
  std::mt19937 rng(3);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  float slide = 0, gap = 0, cardX = 100, barY = 60;
  bool bar = false;
  Color clear = Color::rgb(0x101418);
  TextStyle style;
  style.size = 16;
  auto drawAll = [&](HeadlessRenderer& r) {
    r.beginFrame(clear);
    for (int screen = 0; screen < 2; ++screen) {
      const float x = slide + float(screen) * (240 + gap);
      r.drawPicture(*ground, RectF{x, 0, 240, 160});
      for (int i = 0; i < 3; ++i) r.drawPicture(*card, RectF{x + 20 + float(i) * 70, 40, 60, 80});
      r.drawText(style, "曹操", RectF{x + 10, 5, 100, 30}, Color::rgb(0xffffff));
    }
    r.drawPicture(*card, RectF{cardX, 100, 50, 40}, Color{255, 255, 255, 200});  // moves over the seam
    if (bar) r.fillRect(RectF{0, barY, 240, 12}, Color::rgb(0x402010));
    r.endFrame();
  };
  for (int frame = 0; frame < 200; ++frame) {
    const int op = uni(0, 99);
    if (op < 40) {
      slide = -float(uni(0, 240)) - (uni(0, 1) ? 0.0f : 0.5f);
    } else if (op < 70) {
      cardX = float(uni(0, 200));  // the backdrops stay: a partial frame
    } else if (op < 80) {
      gap = float(uni(-3, 2)) * (uni(0, 1) ? 1.0f : 0.4f);
    } else if (op < 90) {
      bar = !bar;
      barY = float(uni(-6, 150));
    } else if (op < 95) {
      clear = Color{uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), 255};
    }
    drawAll(tracked);
    drawAll(reference);
    ASSERT_EQ(tracked.readPixels(RectI{0, 0, 240, 160}).rgba, reference.readPixels(RectI{0, 0, 240, 160}).rgba)
        << "frame " << frame << " after op " << op;
  }
  const RenderStats st = tracked.stats();
  EXPECT_GT(st.trimmedClears, 40u);
  EXPECT_GT(st.partialFrames, 20u);
  EXPECT_EQ(reference.stats().trimmedClears, 0u);
}

TEST_F(RendererTest, AHalfSizeCanvasKeepsFramesAndHiddenFillsWithTheSamePixels) {
  // At half output size a canvas keeps unchanged frames, copies opaque pictures from tinted
  // copies, scales and blends texts itself and fills only the rows of a fill that opaque
  // pictures drawn after it leave showing.
  // A second canvas draws every frame in full through the SDL renderer: they must match.
  HeadlessRenderer fast{HeadlessRenderer::Options{400, 300, 200, 150}};
  HeadlessRenderer plain{HeadlessRenderer::Options{400, 300, 200, 150}};
  plain.setDamageTracking(false);
  plain.setCanvasShortcuts(false);
  auto row = Picture::make(
      [](Painter& p, int w, int h) {
        p.fillRect(RectF{0, 0, float(w), float(h)}, Color::rgb(0xd0e0f0));
        p.circle(float(h) / 2, float(h) / 2, float(h) / 3, Color::rgb(0x205080));
      },
      true);
  auto pic = Picture::make([](Painter& p, int w, int h) {
    p.roundedRect(RectF{0, 0, float(w), float(h)}, 8, Color::rgb(0xc04020, 200));
  });
  std::mt19937 rng(11);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto rgb = [&] { return Color{uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), 255}; };
  RectF view{40, 20, 320, 260};
  RectF clip = view;
  bool bgClipped = false;
  float scroll = 0, gap = 8;
  Color bg{0, 0, 0, 90}, tint = rgb();
  RectF stray{100, 100, 60, 40};
  TextStyle style;
  style.size = 20;
  auto drawAll = [&](HeadlessRenderer& r) {
    r.beginFrame(Color::rgb(0x203040));
    if (bgClipped) r.setClip(&clip);
    r.fillRect(view, bg);
    r.setClip(&clip);
    for (int i = 0; i < 9; ++i) {
      RectF rr{view.x, view.y - 30 + scroll + float(i) * (32 + gap), view.w, 32};
      r.drawPicture(*row, rr, i % 3 ? tint : Color{255, 255, 255, 255});
      r.drawText(style, i % 2 ? "兵 7" : "曹操", rr, Color::rgb(0x101010));
    }
    r.setClip(nullptr);
    r.drawPicture(*pic, stray, Color{255, 255, 255, 160});
    r.fillRect(RectF{stray.x + 30, stray.y, 50, 50}, Color{40, 200, 40, 120});
    TextStyle outlined = style;
    outlined.outline = 2;  // a faded, outlined text too
    r.drawText(outlined, "兵 1", RectF{stray.x, stray.y + 30, 120, 40}, Color{255, 220, 0, bg.a}, Color::rgb(0x000080));
    r.endFrame();
  };
  for (int frame = 0; frame < 300; ++frame) {
    int op = uni(0, 99);
    if (op < 20) {
      // unchanged frame
    } else if (op < 70) {
      scroll += float(uni(-40, 40)) * (uni(0, 1) ? 0.5f : 0.37f);
    } else if (op < 78) {
      gap = float(uni(0, 3) * 3);  // rows touching, or bands of fill between them
    } else if (op < 84) {
      tint = rgb();
      bg.a = uint8_t(uni(40, 255));
    } else if (op < 90) {
      // the mask on whole output pixels, or not; the fill inside it or not
      const float m = float(uni(1, 2));
      clip = RectF{view.x + m * float(uni(-2, 2)), view.y + m * float(uni(-2, 2)), view.w + m * float(uni(-2, 2)),
                   view.h + m * float(uni(-2, 2))};
      bgClipped = uni(0, 1);
    } else if (op < 95) {
      view.x = float(uni(0, 20) * 2 + uni(0, 3) / 3);
      view.y = float(uni(0, 20) * 2);
    } else {
      stray = RectF{float(uni(0, 300)), float(uni(0, 250)), float(uni(10, 90)), float(uni(10, 60))};
    }
    drawAll(fast);
    drawAll(plain);
    Image a = fast.readPixels(RectI{0, 0, 200, 150});
    Image b = plain.readPixels(RectI{0, 0, 200, 150});
    ASSERT_EQ(a.rgba, b.rgba) << "frame " << frame << " after op " << op;
  }
  RenderStats st = fast.stats();
  EXPECT_GT(st.skippedFrames, 30u);
  EXPECT_GT(st.trimmedFills, 40u);
  RenderStats ps = plain.stats();
  EXPECT_EQ(ps.skippedFrames + ps.partialFrames + ps.trimmedFills, 0u);
}

TEST_F(RendererTest, TranslucentFillsOnTheFullSizeCanvasBlendAsTheSdlRendererDoes) {
  // The canvas blends translucent fills itself; with its shortcuts off the SDL renderer does.
  // Every channel value under every opacity, and the rectangles' edges (fractions, negative
  // sizes, clips, the canvas's edges), must give the very same pixels.
  HeadlessRenderer fast{HeadlessRenderer::Options{256, 256, 0, 0}};
  HeadlessRenderer plain{HeadlessRenderer::Options{256, 256, 0, 0}};
  plain.setCanvasShortcuts(false);
  plain.setDamageTracking(false);
  struct Case {
    RectF rect;
    bool clipped;
    RectF clip;
  };
  const Case edges[] = {
      {{10.7f, 20.2f, 30.9f, 5.99f}, false, {}},  // position and size truncated separately
      {{-3.5f, -7.f, 20.f, 12.f}, false, {}},     // off the top left
      {{240.f, 250.f, 40.f, 40.f}, false, {}},    // off the bottom right
      {{50.f, 60.f, 0.3f, -4.f}, false, {}},      // sizes under one pixel fill one
      {{0, 0, 256, 256}, true, {30.5f, 40.2f, 100.4f, 50.f}},
      {{100, 100, 50, 50}, true, {300, 0, 10, 10}},  // clipped away
  };
  for (bool wide : {true, false}) {
    if (wide && !canvas_pixels::wideLoopsAvailable()) continue;
    canvas_pixels::useWideLoops(wide);
    SCOPED_TRACE(wide ? "eight pixels at a time" : "four pixels at a time");
    for (Color c : {Color{0, 0, 0, 0}, Color{255, 255, 255, 0}, Color{200, 120, 30, 0}}) {
      auto frame = [&](HeadlessRenderer& r) {
        r.beginFrame(Color::rgb(0x102030));
        // Columns of every value in every channel, then rows of every opacity over them.
        for (int x = 0; x < 256; ++x)
          r.fillRect(RectF{float(x), 0, 1, 256}, Color{uint8_t(x), uint8_t(255 - x), uint8_t(x * 37), 255});
        for (int y = 0; y < 254; ++y) r.fillRect(RectF{0, float(y), 256, 1}, Color{c.r, c.g, c.b, uint8_t(y + 1)});
        for (const Case& e : edges) {
          if (e.clipped) r.setClip(&e.clip);
          r.fillRect(e.rect, Color{uint8_t(255 - c.r), c.g, uint8_t(255 - c.b), 100});
          r.setClip(nullptr);
        }
        r.endFrame();
        return r.readPixels(RectI{0, 0, 256, 256});
      };
      Image a = frame(fast), b = frame(plain);
      ASSERT_EQ(a.width, 256);
      ASSERT_EQ(a.rgba, b.rgba) << "colour " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
  }
  canvas_pixels::useWideLoops(true);
}

TEST_F(RendererTest, PicturesDrawnOverTheCanvasBlendAsSdlsCodedBlitDoes) {
  // Every source value under every alpha over every canvas value, in each channel (the other two
  // channels varying too, since SDL blends red and blue in one word), then clipped rows: the
  // canvas's own loops against SDL's blits of the same picture.
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(canvas, nullptr);
  std::vector<uint32_t> picture(256 * 256), before(256 * 256), ours(256 * 256);
  // SDL's coded blit of the whole picture over `before`, then of the clipped part again: the
  // pixels each loop must give. Empty when SDL cannot wrap the picture.
  auto sdlBlit = [&](SDL_BlendMode mode, SDL_Rect part) {
    std::vector<uint32_t> out;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), 256, 256, 32, 256 * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!src) return out;
    SDL_SetSurfaceBlendMode(src, mode);
    SDL_SetSurfaceRLE(src, 1);
    for (int y = 0; y < 256; ++y)
      std::memcpy(static_cast<uint8_t*>(canvas->pixels) + size_t(y) * size_t(canvas->pitch), &before[size_t(y * 256)], 1024);
    SDL_BlitSurface(src, nullptr, canvas, nullptr);
    SDL_Rect at = part;
    SDL_BlitSurface(src, &part, canvas, &at);
    SDL_FreeSurface(src);
    out.resize(256 * 256);
    for (int y = 0; y < 256; ++y)
      std::memcpy(&out[size_t(y * 256)], static_cast<uint8_t*>(canvas->pixels) + size_t(y) * size_t(canvas->pitch), 1024);
    return out;
  };
  for (bool wide : {true, false}) {
    if (wide && !canvas_pixels::wideLoopsAvailable()) continue;
    canvas_pixels::useWideLoops(wide);
    SCOPED_TRACE(wide ? "eight pixels at a time" : "four pixels at a time");
    for (int channel = 0; channel < 3; ++channel)
      for (int d = 0; d < 256; ++d) {
        for (int a = 0; a < 256; ++a)
          for (int v = 0; v < 256; ++v) {
            uint32_t p = uint32_t(a) << 24;
            for (int c = 0; c < 3; ++c) p |= uint32_t(c == channel ? v : (0x5a + 37 * c + v / 3 + a) & 0xff) << (8 * c);
            picture[size_t(a * 256 + v)] = p;
          }
        for (int y = 0; y < 256; ++y)
          for (int x = 0; x < 256; ++x) {
            uint32_t p = 0;
            for (int c = 0; c < 3; ++c) p |= uint32_t(c == channel ? d : (0x33 + 71 * c + x / 5 + y) & 0xff) << (8 * c);
            before[size_t(y * 256 + x)] = p;
          }
        ours = before;
        for (int y = 0; y < 256; ++y) canvas_pixels::drawOver(&ours[size_t(y * 256)], &picture[size_t(y * 256)], 256);
        // Clipped rows: odd starts and lengths through the four-pixel steps.
        canvas_pixels::drawOver(&ours[size_t(7 * 256 + 3)], &picture[size_t(7 * 256 + 3)], 5);
        const std::vector<uint32_t> sdl = sdlBlit(SDL_BLENDMODE_BLEND, SDL_Rect{3, 7, 5, 1});
        ASSERT_EQ(sdl.size(), ours.size());
        for (int y = 0; y < 256; ++y)
          for (int x = 0; x < 256; ++x)
            ASSERT_EQ(ours[size_t(y * 256 + x)], sdl[size_t(y * 256 + x)])
                << "channel " << channel << " canvas " << d << " alpha " << y << " value " << x;
      }
    // Pictures whose pixels mix clear, opaque and translucent ones in every way, blended (over the
    // coded blit) and opaque (over SDL's plain copy, which drops the alpha).
    std::mt19937 rng(11);
    for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
      for (uint32_t& p : picture) {
        const uint32_t kind = rng() % 3;
        p = (rng() & 0x00ffffffu) | (kind == 0 ? 0u : kind == 1 ? 0xff000000u : (rng() & 0xff000000u));
      }
      for (uint32_t& p : before) p = rng() & 0x00ffffffu;
      ours = before;
      for (int y = 0; y < 256; ++y) {
        uint32_t* to = &ours[size_t(y * 256)];
        const uint32_t* from = &picture[size_t(y * 256)];
        if (mode == SDL_BLENDMODE_BLEND) canvas_pixels::drawOver(to, from, 256);
        else canvas_pixels::copyRow(to, from, 256);
      }
      // A clipped row through the eight-, four- and one-pixel steps, drawn again over itself.
      if (mode == SDL_BLENDMODE_BLEND) canvas_pixels::drawOver(&ours[size_t(7 * 256 + 3)], &picture[size_t(7 * 256 + 3)], 13);
      else canvas_pixels::copyRow(&ours[size_t(7 * 256 + 3)], &picture[size_t(7 * 256 + 3)], 13);
      const std::vector<uint32_t> sdl = sdlBlit(mode, SDL_Rect{3, 7, 13, 1});
      ASSERT_EQ(sdl.size(), ours.size());
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
          ASSERT_EQ(ours[size_t(y * 256 + x)], sdl[size_t(y * 256 + x)])
              << (mode == SDL_BLENDMODE_BLEND ? "blended" : "opaque") << " at " << x << "," << y;
    }
  }
  canvas_pixels::useWideLoops(true);
  SDL_FreeSurface(canvas);
}

TEST_F(RendererTest, TintedAndFadingPicturesBlendAsSdlsBlitWithColourAndAlphaApplied) {
  // A picture (clear, opaque and translucent pixels mixed) blitted by SDL with a colour and an
  // opacity applied, against the canvas's own loop: every pixel the same, at every opacity over a
  // whole row of them, with tints, and in a clipped row through the eight- and one-pixel steps.
  constexpr int kW = 256, kH = 64;
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(canvas, nullptr);
  std::mt19937 rng(5);
  std::vector<uint32_t> picture(kW * kH), before(kW * kH);
  for (uint32_t& p : picture) {
    const uint32_t kind = rng() % 4;
    p = (rng() & 0x00ffffffu) | (kind == 0 ? 0u : kind == 1 ? 0xff000000u : (rng() & 0xff000000u));
  }
  for (int x = 0; x < kW; ++x) picture[size_t(x)] = 0x00a0c0e0u | (uint32_t(x) << 24);  // every alpha in row 0
  for (uint32_t& p : before) p = rng() & 0x00ffffffu;
  auto sdlBlit = [&](Color mod, SDL_Rect part) {
    std::vector<uint32_t> out(kW * kH);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!src) return std::vector<uint32_t>{};
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(src, mod.r, mod.g, mod.b);
    SDL_SetSurfaceAlphaMod(src, mod.a);
    for (int y = 0; y < kH; ++y)
      std::memcpy(static_cast<uint8_t*>(canvas->pixels) + size_t(y) * size_t(canvas->pitch), &before[size_t(y * kW)], kW * 4);
    SDL_BlitSurface(src, nullptr, canvas, nullptr);
    SDL_Rect at = part;
    SDL_BlitSurface(src, &part, canvas, &at);
    SDL_FreeSurface(src);
    for (int y = 0; y < kH; ++y)
      std::memcpy(&out[size_t(y * kW)], static_cast<uint8_t*>(canvas->pixels) + size_t(y) * size_t(canvas->pitch), kW * 4);
    return out;
  };
  const Color mods[] = {{255, 255, 255, 128}, {255, 255, 255, 1}, {255, 255, 255, 254}, {110, 110, 110, 255},
                        {200, 50, 10, 77},    {0, 255, 128, 255}, {255, 255, 255, 0}};
  for (bool wide : {true, false}) {
    if (wide && !canvas_pixels::wideLoopsAvailable()) continue;
    canvas_pixels::useWideLoops(wide);
    SCOPED_TRACE(wide ? "eight pixels at a time" : "one pixel at a time");
    for (const Color& mod : mods) {
      SCOPED_TRACE(::testing::Message() << "mod " << int(mod.r) << "," << int(mod.g) << "," << int(mod.b) << "," << int(mod.a));
      std::vector<uint32_t> ours = before;
      for (int y = 0; y < kH; ++y) canvas_pixels::drawModulated(&ours[size_t(y * kW)], &picture[size_t(y * kW)], kW, mod);
      canvas_pixels::drawModulated(&ours[size_t(9 * kW + 5)], &picture[size_t(9 * kW + 5)], 13, mod);
      const std::vector<uint32_t> sdl = sdlBlit(mod, SDL_Rect{5, 9, 13, 1});
      ASSERT_EQ(sdl.size(), ours.size());
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(ours[size_t(y * kW + x)], sdl[size_t(y * kW + x)]) << "at " << x << "," << y;
    }
    // A white text drawn in a colour gives the pixels its coloured copy gives.
    std::vector<uint32_t> white(picture), coloured(picture), viaCopy = before, direct = before;
    for (uint32_t& p : white) p |= 0x00ffffffu;
    for (uint32_t& p : coloured) p = (p & 0xff000000u) | 0x00c08040u;
    for (int y = 0; y < kH; ++y) {
      canvas_pixels::drawOver(&viaCopy[size_t(y * kW)], &coloured[size_t(y * kW)], kW - y);
      canvas_pixels::drawOverTinted(&direct[size_t(y * kW)], &white[size_t(y * kW)], kW - y, 0x00c08040u);
    }
    EXPECT_EQ(direct, viaCopy);
  }
  canvas_pixels::useWideLoops(true);
  SDL_FreeSurface(canvas);
}

TEST_F(RendererTest, APanelGrowingInIsStretchedOntoTheCanvasAsTheSdlRendererStretchesIt) {
  // A picture and a text set for their settled rectangles, shown smaller, larger and faded, within
  // a clip: the canvas's own stretching against the SDL renderer's (shortcuts off). Blending
  // rounds differently by a level or two; each pixel is sampled from the same source pixel.
  auto picture = Picture::make([](Painter& p, int w, int h) {
    p.roundedRect(RectF{0, 0, float(w), float(h)}, 10, Color::rgb(0x8a5a2b));
    p.fillRect(RectF{8, 8, float(w) - 16, 6}, Color::rgb(0xf0e0b0));
    p.circle(float(w) / 2, float(h) / 2, 12, Color::rgb(0xffffff, 140));
  });
  TextStyle style;
  style.size = 20;
  style.outline = 2;
  const RectF settled{20, 10, 120, 70};
  auto draw = [&](bool shortcuts, float scale, uint8_t alpha, bool clipped) {
    HeadlessRenderer renderer{HeadlessRenderer::Options{200, 100, 0, 0}};
    renderer.setCanvasShortcuts(shortcuts);
    const RectF shown{80 - 60 * scale, 45 - 35 * scale, 120 * scale, 70 * scale};
    renderer.beginFrame(Color::rgb(0x203040));
    const RectF clip{30, 0, 120, 100};
    if (clipped) renderer.setClip(&clip);
    renderer.drawPictureScaled(*picture, settled, shown, Color{255, 255, 255, alpha});
    renderer.drawTextScaled(style, "关羽 2", settled, shown, Color{255, 220, 120, alpha}, Color{40, 20, 0, 255});
    renderer.setClip(nullptr);
    renderer.endFrame();
    return renderer.readPixels(RectI{0, 0, 200, 100});
  };
  for (float scale : {0.85f, 0.93f, 1.04f})
    for (uint8_t alpha : {uint8_t(255), uint8_t(120)})
      for (bool clipped : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale << " alpha " << int(alpha) << (clipped ? " clipped" : ""));
        const Image sdl = draw(false, scale, alpha, clipped);
        const Image ours = draw(true, scale, alpha, clipped);
        int far = 0;
        for (int y = 0; y < 100; ++y)
          for (int x = 0; x < 200; ++x) {
            // The SDL renderer's pixel must appear among ours at this pixel or a neighbour.
            const Color want = sdl.pixel(x, y);
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx) {
                if (x + dx < 0 || x + dx >= 200 || y + dy < 0 || y + dy >= 100) continue;
                const Color got = ours.pixel(x + dx, y + dy);
                best = std::min(best, std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)}));
              }
            far += best > 3;
          }
        // Cut by a clip, SDL samples the part that shows afresh from where the clip starts, so a few
        // pixels at the edges of features come from a source pixel one further on.
        if (clipped) {
          EXPECT_LE(far, 20);
        } else {
          EXPECT_EQ(far, 0);
        }
        if (clipped) {
          EXPECT_TRUE(near(ours.pixel(28, 45), Color::rgb(0x203040)));  // left of the clip
        }
        const int body = 45 + int(20 * scale);  // the panel's plain wood, below the circle
        EXPECT_TRUE(near(ours.pixel(80, body), sdl.pixel(80, body)));
        EXPECT_FALSE(near(ours.pixel(80, body), Color::rgb(0x203040), 8));
      }
}

TEST_F(RendererTest, PicturesDrawnByTheirRunsGiveTheSamePixelsAsDrawnOverOrCopied) {
  // Rows of stretches of every kind (clear, opaque, one opaque colour, one translucent colour,
  // random pixels) and of lengths round the shortest runs taken whole, drawn whole and through
  // clips over random canvas pixels: drawing by runs must leave every word as drawOver and
  // copyRow (both checked against SDL above) leave it.
  constexpr int kW = 1001, kH = 48;
  std::mt19937 rng(5);
  std::vector<uint32_t> picture(size_t(kW) * kH);
  const int lengths[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 63, 64, 70, 399, 400, 450};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW;) {
      const int n = std::min(kW - x, lengths[rng() % std::size(lengths)]);
      const uint32_t kind = rng() % 5, colour = (rng() & 0x00ffffffu) | ((1 + rng() % 254) << 24);
      const uint32_t solid = rng() | 0xff000000u;
      for (int i = 0; i < n; ++i, ++x) {
        uint32_t& p = picture[size_t(y * kW + x)];
        if (kind == 0) p = rng() & 0x00ffffffu;  // clear, with colour bits left in
        else if (kind == 1) p = rng() | 0xff000000u;
        else if (kind == 2) p = colour;
        else if (kind == 3) p = solid;
        else p = rng();
      }
    }
  std::vector<uint32_t> canvas(size_t(kW) * kH);
  for (uint32_t& p : canvas) p = rng() & 0x00ffffffu;
  const std::pair<int, int> windows[] = {{0, kW}, {0, 5}, {3, 170}, {13, 14}, {150, 150}, {200, kW}, {kW - 9, kW}, {401, 977}};
  for (bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "copied" : "drawn over");
    const canvas_pixels::PixelRuns runs = canvas_pixels::findRuns(picture.data(), kW, kH, kW, copied);
    ASSERT_EQ(runs.rowStart.size(), size_t(kH) + 1);
    std::set<canvas_pixels::PixelRun::Kind> kinds;
    for (int y = 0; y < kH; ++y) {
      int at = 0;  // the runs tile the row
      for (uint32_t r = runs.rowStart[size_t(y)]; r < runs.rowStart[size_t(y) + 1]; ++r) {
        ASSERT_EQ(runs.runs[r].begin, at) << "row " << y;
        ASSERT_GT(runs.runs[r].end, at);
        at = runs.runs[r].end;
        kinds.insert(runs.runs[r].kind);
      }
      ASSERT_EQ(at, kW) << "row " << y;
    }
    if (canvas_pixels::wideLoopsAvailable()) {  // the narrow scan finds the same runs
      canvas_pixels::useWideLoops(false);
      const canvas_pixels::PixelRuns narrow = canvas_pixels::findRuns(picture.data(), kW, kH, kW, copied);
      canvas_pixels::useWideLoops(true);
      ASSERT_EQ(narrow.rowStart, runs.rowStart);
      for (size_t r = 0; r < runs.runs.size(); ++r) {
        ASSERT_EQ(narrow.runs[r].begin, runs.runs[r].begin);
        ASSERT_EQ(narrow.runs[r].end, runs.runs[r].end);
        ASSERT_EQ(narrow.runs[r].kind, runs.runs[r].kind);
      }
    }
    // Every kind of run was found, so each loop was checked.
    EXPECT_EQ(kinds.size(), copied ? 2u : 5u);
    for (bool wide : {true, false}) {
      if (wide && !canvas_pixels::wideLoopsAvailable()) continue;
      canvas_pixels::useWideLoops(wide);
      SCOPED_TRACE(wide ? "eight pixels at a time" : "four pixels at a time");
      for (auto [from, to] : windows) {
        std::vector<uint32_t> ours = canvas, theirs = canvas;
        for (int y = 0; y < kH; ++y) {
          const size_t at = size_t(y * kW + from);
          if (copied) {
            canvas_pixels::copyRuns(&ours[at], &picture[at], runs, y, from, to);
            canvas_pixels::copyRow(&theirs[at], &picture[at], to - from);
          } else {
            canvas_pixels::drawOverRuns(&ours[at], &picture[at], runs, y, from, to);
            canvas_pixels::drawOver(&theirs[at], &picture[at], to - from);
          }
        }
        ASSERT_EQ(ours, theirs) << "columns " << from << ".." << to;
      }
    }
  }
  // One translucent colour over every canvas value, in every alpha.
  for (bool wide : {true, false}) {
    if (wide && !canvas_pixels::wideLoopsAvailable()) continue;
    canvas_pixels::useWideLoops(wide);
    std::vector<uint32_t> row(256), flat(256);
    for (uint32_t a = 1; a < 255; ++a)
      for (int k = 0; k < 8; ++k) {
        const uint32_t s = (a << 24) | (rng() & 0x00ffffffu);
        std::fill(flat.begin(), flat.end(), s);
        const canvas_pixels::PixelRuns one = canvas_pixels::findRuns(flat.data(), 256, 1, 256);
        ASSERT_EQ(one.runs.size(), 1u);
        ASSERT_EQ(one.runs[0].kind, canvas_pixels::PixelRun::Kind::Uniform);
        for (uint32_t v = 0; v < 256; ++v) row[v] = (v << 16) | ((255 - v) << 8) | ((v * 37 + uint32_t(k)) & 0xff);
        std::vector<uint32_t> ours = row, theirs = row;
        canvas_pixels::drawOverRuns(ours.data(), flat.data(), one, 0, 0, 256);
        canvas_pixels::drawOver(theirs.data(), flat.data(), 256);
        ASSERT_EQ(ours, theirs) << "alpha " << a << " colour " << std::hex << s;
      }
  }
  canvas_pixels::useWideLoops(true);
}

TEST_F(RendererTest, SmallerOutputScalesTheCanvas) {
  HeadlessRenderer half{HeadlessRenderer::Options{200, 100, 100, 50}};
  half.beginFrame(Color::rgb(0));
  half.fillRect(RectF{100, 0, 100, 100}, Color::rgb(0xffffff));  // the right half of the canvas
  half.endFrame();
  Image img = half.readPixels(RectI{0, 0, 100, 50});
  ASSERT_EQ(img.width, 100);
  EXPECT_TRUE(near(img.pixel(25, 25), Color::rgb(0)));
  EXPECT_TRUE(near(img.pixel(75, 25), Color::rgb(0xffffff)));
}

TEST_F(RendererTest, TranslucentFillsAndFramesUnderAWholeCanvasPictureMatchTheSdlRenderer) {
  // The canvas blends translucent fills into its pixels itself, and skips the clear of a frame
  // that an opaque picture covers whole; a second canvas draws everything through SDL.
  HeadlessRenderer fast{HeadlessRenderer::Options{400, 300, 200, 150}};
  HeadlessRenderer plain{HeadlessRenderer::Options{400, 300, 200, 150}};
  for (HeadlessRenderer* r : {&fast, &plain}) r->setDamageTracking(false);
  plain.setCanvasShortcuts(false);
  auto ground = groundPicture();
  std::mt19937 rng(5);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int frame = 0; frame < 80; ++frame) {
    const bool covered = frame % 3 != 0;
    const Color clear{uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), 255};
    // Fills on whole output pixels and off them, clipped or not, of every alpha.
    const RectF fill{float(uni(-40, 360)), float(uni(-40, 260)), float(uni(1, 200)), float(uni(1, 150))};
    const Color colour{uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), uint8_t(uni(1, 254))};
    const RectF clip{float(uni(0, 200)), float(uni(0, 150)), float(uni(10, 200)), float(uni(10, 150))};
    const bool clipped = uni(0, 1) == 1;
    for (HeadlessRenderer* r : {&fast, &plain}) {
      r->beginFrame(clear);
      if (covered) r->drawPicture(*ground, RectF{0, 0, 400, 300}, Color{255, 255, 255, 255});
      r->fillRect(RectF{0, 0, 400, 300}, Color{0, 0, 0, 150});  // a dialog's dim layer
      if (clipped) r->setClip(&clip);
      r->fillRect(fill, colour);
      r->setClip(nullptr);
      r->endFrame();
    }
    ASSERT_EQ(fast.readPixels(RectI{0, 0, 200, 150}).rgba, plain.readPixels(RectI{0, 0, 200, 150}).rgba) << "frame " << frame;
  }
}

}  // namespace
}  // namespace engine
