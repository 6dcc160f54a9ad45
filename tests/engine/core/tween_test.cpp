/*
 * Checks the easing curves as plain functions, then the tweens a scene runs on its objects,
 * stepped by a virtual clock at 60 frames a second. The tests create tweens through the scene, set
 * delay, curve or time base on the returned handle, and read the object's position, scale and
 * opacity between advances. A tween that ends, or dies with its object, must also leave the
 * scene's count.
 */
#include "engine/core/tween.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"

using engine::Ease;

// Some values by hand: OutQuint at 0.5 is 1 - 0.5^5 = 0.96875, and InOutQuad at 0.25 is 2 * 0.25^2
// = 0.125. OutBack goes past 1 on its way, so only the time may be clamped, not the result.
TEST(Tween, CurvesAtAFewPoints) {
  struct Case {
    Ease ease;
    float t, value;
  };
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},    {Ease::Linear, 0.5f, 0.5f},
      {Ease::OutQuint, 0.5f, 0.96875f}, {Ease::OutQuint, 0.25f, 0.7626953f}, {Ease::OutQuint, 0.75f, 0.9990234f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f},      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::OutBack, 0.5f, 1.0876975f},
  };
  for (const Case& c : cases) EXPECT_NEAR(engine::easeValue(c.ease, c.t), c.value, 1e-5) << static_cast<int>(c.ease) << " " << c.t;
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                 Ease::InOutCubic, Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InSine,
                 Ease::OutSine, Ease::InOutSine, Ease::OutBack}) {
    EXPECT_NEAR(engine::easeValue(e, 0), 0, 1e-6);
    EXPECT_NEAR(engine::easeValue(e, 1), 1, 1e-6);
    EXPECT_NEAR(engine::easeValue(e, 2), 1, 1e-6);  // clamped
  }
}

TEST(Tween, MovesScalesAndFadesOverTime) {
  engine::Scene scene;
  engine::testing::VirtualClock clock(scene);
  engine::GameObject& o = scene.createObject("Block");
  o.setLocalPosition(0, 0, 0);
  int completed = 0;
  scene.tweens().moveTo(o, {4, 8, 0}, 1.0).onComplete([&] { ++completed; });
  scene.tweens().scaleTo(o, {3, 3, 3}, 1.0, Ease::OutQuint);
  // Delay and duration add up to 1 s, so the fade ends together with the other two.
  scene.tweens().fadeTo(o, 0, 0.5).setEase(Ease::InOutQuad).setDelay(0.5);
  clock.advance(0.25);
  EXPECT_NEAR(o.localPosition().x, 1, 1e-4);
  EXPECT_NEAR(o.localPosition().y, 2, 1e-4);
  // The scale goes from 1 to 3, so a quarter of the way in time it has covered 0.7627 of the 2
  // units.
  EXPECT_NEAR(o.localScale().x, 1 + 2 * 0.7626953f, 1e-4);
  EXPECT_FLOAT_EQ(o.opacity(), 1);  // still in its delay
  clock.advance(0.5);               // 0.75 s: the fade is half way
  EXPECT_NEAR(o.opacity(), 0.5f, 1e-4);
  EXPECT_NEAR(o.localPosition().x, 3, 1e-4);
  EXPECT_EQ(completed, 0);
  clock.advance(0.25);
  EXPECT_EQ(o.localPosition(), (engine::Vec3{4, 8, 0}));  // exactly the target at the end
  EXPECT_EQ(o.localScale(), (engine::Vec3{3, 3, 3}));
  EXPECT_FLOAT_EQ(o.opacity(), 0);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(scene.tweens().count(), 0u);
}

TEST(Tween, StartValueIsReadAfterTheDelayAndKillStopsOrCompletes) {
  engine::Scene scene;
  engine::testing::VirtualClock clock(scene);
  engine::GameObject& o = scene.createObject("O");
  engine::TweenHandle t = scene.tweens().moveTo(o, {10, 0, 0}, 1.0).setDelay(0.5);
  clock.advance(0.25);
  o.setLocalPosition(6, 0, 0);  // moved during the delay: the tween starts from here
  clock.advance(0.75);          // 0.5 s into the tween
  // Half way from 6 to 10; a start value read at creation would give 5.
  EXPECT_NEAR(o.localPosition().x, 8, 1e-4);
  t.kill();
  clock.advance(1);
  EXPECT_NEAR(o.localPosition().x, 8, 1e-4);
  EXPECT_FALSE(t.active());

  int completed = 0;
  engine::TweenHandle u = scene.tweens().scaleTo(o, {2, 2, 2}, 1.0).onComplete([&] { ++completed; });
  // Killing with complete set jumps to the target and calls back within the call, with no frame
  // run.
  u.kill(/*complete=*/true);
  EXPECT_EQ(o.localScale(), (engine::Vec3{2, 2, 2}));
  EXPECT_EQ(completed, 1);

  // Killed with its object, without the callback.
  engine::GameObject& gone = scene.createObject("Gone");
  engine::TweenHandle v = scene.tweens().fadeTo(gone, 0, 1.0).onComplete([&] { ++completed; });
  clock.advance(0.5);
  gone.destroy();
  clock.advance(1);
  EXPECT_FALSE(v.active());
  // Still 1 from the scale tween above.
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(scene.tweens().count(), 0u);

  // Game time stops tweens; unscaled ones go on.
  scene.setTimeScale(0);
  engine::TweenHandle g = scene.tweens().fadeTo(o, 0, 0.5);
  engine::TweenHandle r = scene.tweens().moveTo(o, {0, 0, 0}, 0.5).setUnscaled(true);
  clock.advance(0.6);
  EXPECT_TRUE(g.active());
  EXPECT_FALSE(r.active());
}
