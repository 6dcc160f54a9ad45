/*
 * Tests the way from raw pointer, key and text input to the objects and listeners that receive it.
 * The tests queue input on the router and run a frame of the virtual clock, which delivers it. A
 * press goes to the interface element under it or else to the topmost collider, and that object
 * then holds the pointer until release. A camera turns world points into the screen positions to
 * press, and a logging component shows what arrived.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/input/input_router.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"

namespace engine {
namespace {

// Writes every pointer event it gets as "down", "drag" or "up" with the event.
class PointerLog : public Component {
 public:
  std::vector<std::string> kinds;
  std::vector<PointerEvent> events;
  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerDrag(const PointerEvent& e) override { note("drag", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }

 private:
  // Keeps both lists in step, so kinds[i] names events[i].
  void note(const char* k, const PointerEvent& e) {
    kinds.push_back(k);
    events.push_back(e);
  }
};

// An interface layer of screen rectangles that take raycasts, topmost last in the list.
class FakeInterface : public PointerRaycaster {
 public:
  struct Element {
    GameObject* object;
    RectF rect;
  };
  std::vector<Element> elements;
  // Walks the list backwards, so hits come out topmost first.
  void raycast(float x, float y, std::vector<GameObject*>& hits) override {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
      if (it->rect.contains(x, y)) hits.push_back(it->object);
  }
};

// Members are built in this order: the clock, the router and the camera all need the scene, and
// the constructor then registers the interface layer.
class InputTest : public ::testing::Test {
 protected:
  Scene scene;
  testing::VirtualClock clock{scene};
  InputRouter& input = scene.addSystem<InputRouter>(scene);
  // 10 world units high over 1920 pixels: 192 px a unit; the camera looks at (2, 2.5).
  Camera& camera = [this]() -> Camera& {
    GameObject& o = scene.createObject("Main Camera");
    // The orthographic size of 5 is half the visible height.
    o.setLocalPosition(2, 2.5f);
    return o.addComponent<Camera>(5.0f);
  }();
  FakeInterface ui;

  InputTest() { input.addRaycaster(&ui); }

  // x and y give the lower left corner: the collider's centre is shifted by half its size, so a
  // block at (0, 0) of size 1 by 1 covers 0 to 1 both ways.
  GameObject& block(const std::string& name, float x, float y, float w, float h, int order = 0) {
    GameObject& o = scene.createObject(name);
    o.setLocalPosition(x, y);
    o.addComponent<RigidBody>(BodyKind::Kinematic);
    o.addComponent<BoxCollider>(BoxCollider::Def{.width = w, .height = h, .centerX = w / 2, .centerY = h / 2});
    o.addComponent<Drawable>(w, h).drawOrder = order;
    o.addComponent<PointerLog>();
    return o;
  }
  void screenOf(float wx, float wy, float& sx, float& sy) { camera.worldToScreen(Vec3{wx, wy, 0}, sx, sy); }
  // The object must carry a PointerLog.
  std::vector<std::string>& kinds(GameObject& o) { return o.getComponent<PointerLog>()->kinds; }
};

TEST_F(InputTest, ScreenAndWorldRoundTrip) {
  struct Case {
    float size, camX, camY;
    int w, h;
  } cases[] = {{5, 2, 2.5f, 1080, 1920}, {6.6f, 0, 0, 1080, 1920}, {3, -1, 4, 1920, 1080}, {10, 0.5f, -3, 750, 1334}};
  for (const auto& c : cases) {
    camera.setOrthographicSize(c.size);
    camera.gameObject().setLocalPosition(c.camX, c.camY);
    camera.setScreenSize(c.w, c.h);
    // The screen's centre is the camera's position; the top edge is size units above it.
    Vec3 centre = camera.screenToWorld(float(c.w) / 2, float(c.h) / 2);
    EXPECT_NEAR(centre.x, c.camX, 1e-4);
    EXPECT_NEAR(centre.y, c.camY, 1e-4);
    // Screen y grows downwards, so pixel 0 is the top edge. Half the visible width is size * w /
    // h: for the first case 5 * 1080 / 1920 = 2.8125, which puts the left edge at 2 - 2.8125 =
    // -0.8125.
    EXPECT_NEAR(camera.screenToWorld(0, 0).y, c.camY + c.size, 1e-4);
    EXPECT_NEAR(camera.screenToWorld(0, 0).x, c.camX - c.size * float(c.w) / float(c.h), 1e-4);
    for (float sx : {0.0f, 123.5f, float(c.w)})
      for (float sy : {0.0f, 777.25f, float(c.h)}) {
        Vec3 w = camera.screenToWorld(sx, sy);
        float bx = 0, by = 0;
        camera.worldToScreen(w, bx, by);
        EXPECT_NEAR(bx, sx, 1e-2);
        EXPECT_NEAR(by, sy, 1e-2);
      }
  }
}

TEST_F(InputTest, InterfaceElementOverAColliderTakesThePointer) {
  GameObject& b = block("Block", 1, 1, 2, 2);
  GameObject& button = scene.createObject("Button");
  button.addComponent<PointerLog>();
  float sx = 0, sy = 0;
  screenOf(1.5f, 1.5f, sx, sy);
  ui.elements.push_back({&button, RectF{sx - 10, sy - 10, 20, 20}});
  EXPECT_EQ(input.interfaceElementsAt(sx, sy), 1);
  // The collider query looks past the interface; only delivery puts the button first.
  EXPECT_EQ(input.colliderAt(sx, sy), &b);
  input.pointerDown(0, sx, sy);
  input.pointerUp(0, sx, sy);
  // Input waits in the router until a frame runs, so down and up both arrive here, in order.
  clock.frames(1);
  EXPECT_EQ(kinds(button), (std::vector<std::string>{"down", "up"}));
  EXPECT_TRUE(kinds(b).empty());
  // Beside the button the block gets it.
  screenOf(2.5f, 2.5f, sx, sy);
  // One world unit from the button's centre is 192 pixels, far outside its 10 pixel reach, yet
  // still inside the block, which covers 1 to 3.
  EXPECT_EQ(input.interfaceElementsAt(sx, sy), 0);
  input.pointerDown(0, sx, sy);
  clock.frames(1);
  EXPECT_EQ(kinds(b), (std::vector<std::string>{"down"}));
  EXPECT_EQ(input.pressedObject(0), &b);
}

TEST_F(InputTest, TheObjectThatGotDownGetsEveryDragAndTheUp) {
  GameObject& a = block("A", 0, 0, 1, 1);
  GameObject& other = block("B", 2, 0, 1, 1);
  float sx = 0, sy = 0, ex = 0, ey = 0;
  screenOf(0.5f, 0.5f, sx, sy);
  screenOf(2.5f, 0.5f, ex, ey);  // ends over the other block
  input.pointerDown(0, sx, sy);
  clock.frames(1);
  input.pointerMove(0, sx + 96, sy);  // half a unit right
  input.pointerMove(0, sx + 192, sy);  // coalesced: one drag a frame
  clock.frames(1);
  clock.frames(2);  // held still: a drag each frame with no movement
  // Move and release in the same frame still give a drag before the up. The pointer stood at world
  // x 1.5, so this last drag covers 2.5 - 1.5 = 1 unit.
  input.pointerMove(0, ex, ey);
  input.pointerUp(0, ex, ey);
  clock.frames(1);
  auto& log = *a.getComponent<PointerLog>();
  EXPECT_EQ(log.kinds, (std::vector<std::string>{"down", "drag", "drag", "drag", "drag", "up"}));
  EXPECT_NEAR(log.events[0].worldX, 0.5f, 1e-3);
  // The moves to 96 and 192 pixels are both measured from the press, so together they make 192
  // pixels, or 1 unit, and not 1.5.
  EXPECT_NEAR(log.events[1].deltaX, 1.0f, 1e-3);
  EXPECT_EQ(log.events[2].deltaX, 0.0f);
  EXPECT_EQ(log.events[3].deltaX, 0.0f);
  EXPECT_NEAR(log.events[4].deltaX, 1.0f, 1e-3);
  EXPECT_NEAR(log.events[5].worldX, 2.5f, 1e-3);
  EXPECT_EQ(log.events[5].screenX, ex);
  EXPECT_TRUE(kinds(other).empty());
  EXPECT_FALSE(input.isDown(0));
  clock.frames(2);
  EXPECT_EQ(log.kinds.size(), 6u);  // nothing after the up
}

TEST_F(InputTest, TopmostColliderByDrawOrderGetsTheDown) {
  GameObject& low = block("Low", 0, 0, 2, 2, 1);
  GameObject& high = block("High", 1, 1, 2, 2, 5);
  GameObject& later = block("Later", 1, 1, 2, 2, 1);  // same place, drawn under High
  float sx = 0, sy = 0;
  screenOf(1.5f, 1.5f, sx, sy);
  EXPECT_EQ(input.colliderAt(sx, sy), &high);
  // At 0 it falls below the other two, which share order 1.
  high.getComponent<Drawable>()->drawOrder = 0;
  EXPECT_EQ(input.colliderAt(sx, sy), &later);  // tie between Low and Later: the later one
  // Only Low reaches here: it covers 0 to 2, while the other two start at 1.
  screenOf(0.5f, 0.5f, sx, sy);
  EXPECT_EQ(input.colliderAt(sx, sy), &low);
  screenOf(3.5f, 3.5f, sx, sy);
  EXPECT_EQ(input.colliderAt(sx, sy), nullptr);
  input.pointerDown(3, sx, sy);  // down on nothing: tracked, nothing delivered
  input.pointerUp(3, sx, sy);
  clock.frames(1);
  for (GameObject* o : {&low, &high, &later}) EXPECT_TRUE(kinds(*o).empty());
}

TEST_F(InputTest, DestroyedOrHiddenHolderGetsNothingMore) {
  GameObject& a = block("A", 0, 0, 1, 1);
  GameObject& b = block("B", 2, 0, 1, 1);
  float ax = 0, ay = 0, bx = 0, by = 0;
  screenOf(0.5f, 0.5f, ax, ay);
  screenOf(2.5f, 0.5f, bx, by);
  input.pointerDown(1, ax, ay);
  input.pointerDown(2, bx, by);  // a second finger on the other block
  clock.frames(1);
  a.destroy();
  b.setActive(false);  // the win hides the held block: its release is not processed
  clock.frames(1);
  input.pointerMove(1, ax + 50, ay);
  input.pointerUp(1, ax + 50, ay);
  input.pointerUp(2, bx, by);
  clock.frames(2);
  EXPECT_EQ(kinds(b), (std::vector<std::string>{"down"}));
  // The router must have dropped the destroyed object, or this would hand out a dangling pointer.
  EXPECT_EQ(input.pressedObject(1), nullptr);
  // The release still ends the press, though the hidden block was not told.
  EXPECT_FALSE(input.isDown(2));
}

TEST_F(InputTest, KeysReachListenersWhileSubscribed) {
  std::vector<Key> got;
  KeySubscription sub = input.onKey([&](Key k) { got.push_back(k); });
  input.key(Key::Back);
  input.key(Key::Left);
  input.key(Key::Enter);
  clock.frames(1);
  EXPECT_EQ(got, (std::vector<Key>{Key::Back, Key::Left, Key::Enter}));
  // Ending the subscription stops delivery, so the Back below leaves the count at 3.
  sub.reset();
  input.key(Key::Back);
  clock.frames(1);
  EXPECT_EQ(got.size(), 3u);
  // Typed text goes to text listeners; one failing listener does not stop the others.
  std::vector<std::string> typed;
  // The exception must be caught for this listener alone: its text is logged, and the other
  // listener still gets both strings.
  auto bad = input.onText([](const std::string&) { throw std::runtime_error("broken field"); });
  auto good = input.onText([&](const std::string& t) { typed.push_back(t); });
  LogCapture cap;
  input.text("张");
  input.text("");  // nothing typed: no event
  input.text("飞");
  clock.frames(1);
  EXPECT_EQ(typed, (std::vector<std::string>{"张", "飞"}));
  EXPECT_TRUE(cap.containsError("broken field"));
  bool opened = false;
  input.setTextInputHandler([&](bool on) { opened = on; });
  input.setTextInputActive(true);
  // No frame runs in between, so the handler is called from within setTextInputActive.
  EXPECT_TRUE(opened);
  EXPECT_TRUE(input.textInputActive());
}

}  // namespace
}  // namespace engine
