#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"

namespace engine {
namespace {

// Counts the contacts that begin and end on its object, by the other object's tag.
class ContactLog : public Component {
 public:
  std::vector<std::string> begins, ends;
  std::vector<float> beginY;  // the object's y (space units) when each contact began
  void onContactBegin(GameObject& other) override {
    begins.push_back(other.tag());
    beginY.push_back(gameObject().localPosition().y);
  }
  void onContactEnd(GameObject& other) override { ends.push_back(other.tag()); }
};

// A 4 × 5 field under a container scaled to 100 world units a cell, so that every test also checks
// that bodies work in field units while objects live in world units.
class FieldTest : public ::testing::Test {
 protected:
  Scene scene;
  testing::VirtualClock clock{scene};
  GameObject& field = scene.createObject("Field");
  PhysicsWorld& physics = PhysicsWorld::of(scene);

  FieldTest() {
    field.setLocalPosition(-200, -250);
    field.setLocalScale(Vec3{100, 100, 1});
    physics.setSpace(&field);
    wall("WallLeft", -1, 0, 1, 5);
    wall("WallRight", 4, 0, 1, 5);
    wall("WallTop", -1, 5, 6, 1);
    wall("WallBottomLeft", -1, -1, 2, 1);
    wall("WallBottomRight", 3, -1, 2, 1);
    wall("Exit", 1, -1, 2, 1).setTag("Exit");
  }

  GameObject& wall(const std::string& name, float x, float y, float w, float h) {
    GameObject& o = field.addChild(name);
    o.setLocalPosition(x, y);
    o.addComponent<BoxCollider>(BoxCollider::Def{.width = w, .height = h, .centerX = w / 2, .centerY = h / 2});
    return o;
  }

  // A block as the play field makes them: lower-left pivot, inset and bevelled collider, kinematic.
  GameObject& block(const std::string& name, float x, float y, float w, float h) {
    GameObject& o = field.addChild(name);
    o.setLocalPosition(x, y);
    o.addComponent<RigidBody>(BodyKind::Kinematic);
    o.addComponent<BoxCollider>(
        BoxCollider::Def{.width = w, .height = h, .centerX = w / 2, .centerY = h / 2, .inset = 0.02f, .bevel = 0.08f});
    return o;
  }

  // Drives the body like a finger: each frame the velocity that covers the frame's share of the
  // path at `speed` cells/s. Returns the largest overlap seen between touching shapes.
  float drive(GameObject& o, float dx, float dy, float speed, float seconds) {
    auto& rb = *o.getComponent<RigidBody>();
    rb.setKind(BodyKind::Dynamic);
    float worst = 0;
    int frames = int(std::ceil(seconds * 60));
    for (int i = 0; i < frames; ++i) {
      rb.setVelocity(dx * speed, dy * speed);
      clock.frames(1);
      worst = std::max(worst, physics.maxOverlap());
    }
    rb.setVelocity(0, 0);
    rb.setKind(BodyKind::Kinematic);
    return worst;
  }
};

TEST_F(FieldTest, DrivenBlockStopsAgainstKinematicBlocksAndWallsAtEverySpeed) {
  for (float speed : {0.5f, 3.0f, 20.0f, 100.0f, 400.0f}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    GameObject& mover = block("Mover", 0, 0, 1, 1);
    GameObject& stop = block("Stop", 3, 0, 1, 2);
    GameObject& above = block("Above", 1, 1, 2, 1);
    float seconds = std::max(0.5f, 6.0f / speed);
    // Right along the bottom row into the 1 × 2 block at x = 3.
    EXPECT_LT(drive(mover, 1, 0, speed, seconds), 0.011f);
    EXPECT_NEAR(mover.localPosition().x, 2.0f, 0.05f);
    EXPECT_LE(mover.localPosition().x, 2.0f + 0.03f);
    EXPECT_NEAR(mover.localPosition().y, 0.0f, 0.03f);
    // Up into the 2 × 1 block above.
    drive(mover, 0, 1, speed, seconds);
    EXPECT_NEAR(mover.localPosition().y, 0.0f, 0.05f);
    // Left into the wall.
    drive(mover, -1, 0, speed, seconds * 2);
    EXPECT_NEAR(mover.localPosition().x, 0.0f, 0.05f);
    EXPECT_GE(mover.localPosition().x, -0.03f);
    // The kinematic blocks did not move.
    EXPECT_EQ(stop.localPosition(), (Vec3{3, 0, 0}));
    EXPECT_EQ(above.localPosition(), (Vec3{1, 1, 0}));
    for (GameObject* o : {&mover, &stop, &above}) o->destroy();
    clock.frames(1);
  }
  EXPECT_EQ(physics.bodyCount(), 6u);  // only the walls are left
}

TEST_F(FieldTest, SlowDriftingDragSlidesPastTheSeamsOfNeighbours) {
  // A 1 × 1 block slides along row 2 between rows of 1 × 1 blocks whose seams could catch its
  // corners; the finger drifts a little towards one row, as a real finger does.
  for (GameObject* o : {&block("B0", 1, 1, 1, 1), &block("B1", 2, 1, 1, 1), &block("B2", 3, 1, 1, 1),
                        &block("T0", 1, 3, 1, 1), &block("T1", 2, 3, 1, 1), &block("T2", 3, 3, 1, 1)})
    (void)o;
  int caught = 0;
  for (float speed : {0.25f, 0.5f, 0.75f, 1.0f, 1.5f})
    for (float drift : {-0.3f, -0.1f, 0.1f, 0.3f}) {
      GameObject& mover = block("Mover", 0, 2, 1, 1);
      auto& rb = *mover.getComponent<RigidBody>();
      rb.setKind(BodyKind::Dynamic);
      int frames = int(3.4f / speed * 60);
      for (int i = 0; i < frames && mover.localPosition().x < 2.95f; ++i) {
        rb.setVelocity(speed, drift * speed);
        clock.frames(1);
      }
      if (mover.localPosition().x < 2.95f) ++caught;
      EXPECT_NEAR(mover.localPosition().y, 2.0f, 0.03f) << speed << " " << drift;
      mover.destroy();
      clock.frames(1);
    }
  EXPECT_EQ(caught, 0);
}

TEST_F(FieldTest, BlockTurnsACornerInOneDrag) {
  // A 1 × 1 block boxed in above by a 1 × 2 block: right one cell, then up two cells.
  GameObject& mover = block("Mover", 0, 0, 1, 1);
  block("Lid", 0, 1, 1, 2);
  block("Side", 2, 0, 1, 3);
  auto& rb = *mover.getComponent<RigidBody>();
  rb.setKind(BodyKind::Dynamic);
  // The finger moves right one cell and then up two, at 4 cells/s.
  for (int i = 0; i < 15; ++i) {
    rb.setVelocity(4, 0);
    clock.frames(1);
  }
  for (int i = 0; i < 30; ++i) {
    rb.setVelocity(0, 4);
    clock.frames(1);
  }
  rb.setVelocity(0, 0);
  EXPECT_NEAR(mover.localPosition().x, 1.0f, 0.06f);
  EXPECT_NEAR(mover.localPosition().y, 2.0f, 0.06f);
  EXPECT_LT(physics.maxOverlap(), 0.011f);
}

TEST_F(FieldTest, ContactBeginFiresOnceWhenTheMainBlockArrivesAtTheExit) {
  GameObject& main = block("Main", 1, 2, 2, 2);
  main.setTag("Main Block");
  auto& mainLog = main.addComponent<ContactLog>();
  auto& exitLog = field.findChild("Exit")->addComponent<ContactLog>();
  drive(main, 0, -1, 5, 1.0f);
  EXPECT_NEAR(main.localPosition().y, 0.0f, 0.03f);
  ASSERT_EQ(std::count(mainLog.begins.begin(), mainLog.begins.end(), "Exit"), 1);
  EXPECT_EQ(std::count(exitLog.begins.begin(), exitLog.begins.end(), "Main Block"), 1);
  // It began on arrival, not while still travelling.
  auto at = std::find(mainLog.begins.begin(), mainLog.begins.end(), "Exit") - mainLog.begins.begin();
  EXPECT_NEAR(mainLog.beginY[size_t(at)], 0.0f, 0.08f);
  // Switching to kinematic ends the contact (delivered after the next step); grabbing it again
  // begins it again.
  clock.frames(2);  // 1/60 s frames: two make sure a 0.02 s step ran
  EXPECT_EQ(std::count(mainLog.ends.begin(), mainLog.ends.end(), "Exit"), 1);
  main.getComponent<RigidBody>()->setKind(BodyKind::Dynamic);
  main.getComponent<RigidBody>()->setVelocity(0, -1);
  clock.frames(2);
  EXPECT_EQ(std::count(mainLog.begins.begin(), mainLog.begins.end(), "Exit"), 2);
}

TEST_F(FieldTest, ObjectAndBodyStayInStepBothWays) {
  GameObject& b = block("Block", 0, 0, 1, 2);
  // Setting the object's position moves the body (a teleport, even through walls).
  b.setLocalPosition(2, 3);
  auto hits = physics.objectsAt(2.5f, 4.5f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], &b);
  EXPECT_TRUE(physics.objectsAt(0.5f, 0.5f).empty());
  // Moving the container moves nothing in field units.
  field.setLocalPosition(0, 0);
  EXPECT_EQ(physics.objectsAt(2.5f, 4.5f).size(), 1u);
  // A moving body writes its position back into the object, in the object's own units.
  auto& rb = *b.getComponent<RigidBody>();
  rb.setVelocity(-1, 0);  // kinematic: moves by velocity, through walls if driven so
  clock.advance(0.5);
  float x = b.localPosition().x;
  EXPECT_LT(x, 1.7f);
  EXPECT_GT(x, 1.3f);
  EXPECT_NEAR(b.worldPosition().x, 100 * x, 1e-3);
  EXPECT_EQ(b.localPosition().y, 3.0f);
  rb.setVelocity(0, 0);
}

TEST_F(FieldTest, DisabledColliderAndInactiveObjectHaveNoBody) {
  GameObject& b = block("Block", 1, 1, 1, 1);
  auto& collider = *b.getComponent<BoxCollider>();
  EXPECT_EQ(physics.objectsAt(1.5f, 1.5f).size(), 1u);
  collider.setEnabled(false);
  EXPECT_TRUE(physics.objectsAt(1.5f, 1.5f).empty());
  collider.setEnabled(true);
  EXPECT_EQ(physics.objectsAt(1.5f, 1.5f).size(), 1u);
  size_t bodies = physics.bodyCount();
  b.setActive(false);
  EXPECT_EQ(physics.bodyCount(), bodies - 1);
  EXPECT_TRUE(physics.objectsAt(1.5f, 1.5f).empty());
  b.setLocalPosition(2, 2);
  b.setActive(true);  // comes back where its object now is
  EXPECT_EQ(physics.objectsAt(2.5f, 2.5f).size(), 1u);
  EXPECT_TRUE(b.getComponent<RigidBody>()->isKinematic());
}

TEST_F(FieldTest, ContactHandlerMayDeactivateTheObjects) {
  // The win hides every block from inside a contact handler; that must be safe.
  class HideOnContact : public Component {
   public:
    void onContactBegin(GameObject&) override { gameObject().setActive(false); }
  };
  GameObject& main = block("Main", 1, 1, 2, 2);
  main.addComponent<HideOnContact>();
  auto& log = field.findChild("Exit")->addComponent<ContactLog>();
  drive(main, 0, -1, 10, 0.5f);
  EXPECT_FALSE(main.activeSelf());
  EXPECT_LE(log.begins.size(), 1u);
  clock.frames(3);
}

}  // namespace
}  // namespace engine
