/*
 * Drives an ObjectPool against a real engine scene: copies of a template are made ahead under a
 * holder, taken out with Get, given back with Put, or destroyed while the pool still knows them.
 * The tests build their own pools on the fixture's scene, and the holder's children show directly
 * what a pool has made. Order is judged by object identity, and availability by Count and the
 * active flag.
 */
#include "game/util/object_pool.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace klotski {
namespace {

// The members are built in this order, and holder is a reference into scene, so scene has to stay
// first. The template's position (1, 2) and its "Face" child are what the tests use to recognise a
// copy.
struct ObjectPoolTest : ::testing::Test {
  engine::Scene scene;
  engine::GameObject& holder = scene.createObject("Pool");
  engine::Template block{"Block", [](engine::GameObject& root) {
                           root.setLocalPosition(1, 2);
                           root.addChild("Face");
                         }};
};

TEST_F(ObjectPoolTest, CopiesComeOutOldestFirstAndGoBackDetached) {
  ObjectPool pool(scene, &holder);
  EXPECT_FALSE(pool.HaveObjectBase());
  pool.CreateObject(block, 3, false);
  EXPECT_TRUE(pool.HaveObjectBase());
  ASSERT_EQ(holder.childCount(), 3u);
  for (const auto& c : holder.children()) {
    EXPECT_FALSE(c->activeSelf());
    EXPECT_NE(c->findChild("Face"), nullptr);
  }
  engine::GameObject* first = &holder.child(0);
  engine::GameObject* second = &holder.child(1);
  engine::GameObject* third = &holder.child(2);

  engine::GameObject* a = pool.Get();
  EXPECT_EQ(a, first);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(pool.Get(), second);
  EXPECT_EQ(pool.Count(), 1u);

  engine::GameObject& board = scene.createObject("Board");
  a->setParent(&board);
  pool.Put(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_FALSE(a->activeSelf());
  pool.Put(a);  // a second put keeps it once
  pool.Put(nullptr);
  // Two Gets left one copy waiting and a came back once, so 1 + 1 = 2; the repeated put and the
  // null add nothing.
  EXPECT_EQ(pool.Count(), 2u);

  // A returned object joins the back of the queue, so third, which has waited longer, comes before
  // a.
  EXPECT_EQ(pool.Get(), third);
  EXPECT_EQ(pool.Get(), a);
  // Empty: a new copy.
  engine::GameObject* fresh = pool.Get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh != first && fresh != second && fresh != third);
  EXPECT_TRUE(fresh->activeSelf());
}

TEST_F(ObjectPoolTest, DestroyedCopiesAreNeverHandedOut) {
  ObjectPool pool(scene, &holder);
  pool.CreateObject(block, 2, false);
  engine::GameObject* first = &holder.child(0);
  engine::GameObject* second = &holder.child(1);

  // Destroyed this frame: still in memory, but gone for the pool.
  first->destroy();
  engine::GameObject* got = pool.Get();
  EXPECT_NE(got, first);
  // A destroyed copy at the front does not make Get move on to the next waiting one.
  EXPECT_NE(got, second);
  // Destroyed and freed at the end of a frame: it leaves the pool by itself.
  second->destroy();
  scene.frame(1.0 / 60);
  EXPECT_EQ(pool.Count(), 0u);
  engine::GameObject* next = pool.Get();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(ObjectPoolTest, WorldPositionOfCopies) {
  holder.setLocalPosition(10, 0);
  ObjectPool local(scene, &holder);
  local.CreateObject(block, 1, false);
  EXPECT_EQ(holder.child(0).worldPosition(), (engine::Vec3{11, 2, 0}));
  ObjectPool world(scene, &holder);
  world.CreateObject(block, 1, true);
  // Both pools share the holder, so this copy is child 1. With true the template's (1, 2) is kept
  // as the world position; with false it is local to the holder, giving 10 + 1 = 11.
  EXPECT_EQ(holder.child(1).worldPosition(), (engine::Vec3{1, 2, 0}));
}

TEST_F(ObjectPoolTest, WithoutATemplateThereIsNothingToMake) {
  ObjectPool pool(scene);
  engine::LogCapture cap;
  EXPECT_EQ(pool.Get(), nullptr);
  EXPECT_TRUE(cap.containsError("ObjectPool"));
  // Objects put in still come back.
  engine::GameObject& loose = scene.createObject("Loose");
  pool.Put(&loose);
  EXPECT_EQ(pool.Get(), &loose);
}

TEST_F(ObjectPoolTest, ThePoolMayGoFirst) {
  {
    ObjectPool pool(scene, &holder);
    pool.CreateObject(block, 2, false);
  }
  holder.child(0).destroy();
  scene.frame(1.0 / 60);  // the member component must not reach the gone pool
  // Both copies outlive the pool under the holder, so destroying one leaves 2 - 1 = 1.
  EXPECT_EQ(holder.childCount(), 1u);
}

}  // namespace
}  // namespace klotski
