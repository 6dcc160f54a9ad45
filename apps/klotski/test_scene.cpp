#include "apps/klotski/test_scene.hpp"

#include <cmath>
#include <memory>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_synth.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/painter.hpp"

namespace klotski {
namespace {

using engine::Color;

const char* const kDemo =
    "0.3 drag 0 @1.5 1.5 @1.5 0.5 0.5\n"
    "1.0 up 0 @1.5 0.5\n";

constexpr Color kBackground = Color::rgb(0x1c2b2d);
constexpr Color kFrame = Color::rgb(0x7a4a22);
constexpr Color kFloor = Color::rgb(0x2e2118);
constexpr Color kGold = Color::rgb(0xf2c94c);
constexpr Color kInk = Color::rgb(0x3b2410);

// A lacquered wooden block: a raised bevel, a slightly darker lower half, a thin inner line.
engine::PicturePtr blockPicture(Color face) {
  return engine::Picture::make(
      [face](engine::Painter& p, int w, int h) {
        float m = std::max(2.0f, float(std::min(w, h)) * 0.02f);  // the gap between neighbours
        float r = float(std::min(w, h)) * 0.12f;
        float b = float(std::min(w, h)) * 0.06f;
        engine::RectF rect{m, m, float(w) - 2 * m, float(h) - 2 * m};
        p.bevelRect(rect, r, b, face, face.scaled(1.45f), face.scaled(0.5f));
        engine::RectF line{rect.x + b * 1.6f, rect.y + b * 1.6f, rect.w - b * 3.2f, rect.h - b * 3.2f};
        p.roundedRectOutline(line, std::max(0.0f, r - b), 2, face.scaled(0.75f));
      },
      false, "block");
}

engine::PicturePtr boardPicture() {
  return engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        // 4.5 × 5.5 units: a 0.25 frame round a 4 × 5 floor, open at the exit (x 1..3 at the bottom).
        float u = float(w) / 4.5f;
        p.bevelRect(engine::RectF{0, 0, float(w), float(h)}, u * 0.2f, u * 0.08f, kFrame, kFrame.scaled(1.4f),
                    kFrame.scaled(0.55f));
        p.gradientRect(engine::RectF{u * 0.25f, u * 0.25f, u * 4, u * 5}, u * 0.05f, kFloor.scaled(1.2f), kFloor);
        p.fillRect(engine::RectF{u * 1.25f, u * 5.25f, u * 2, u * 0.25f}, kFloor);
        p.fillRect(engine::RectF{u * 1.25f, float(h) - u * 0.06f, u * 2, u * 0.06f}, Color::rgb(0xd23c2c));
      },
      false, "board");
}

// Follows the pointer through physics while held and snaps to the nearest cell on release.
class TestDragBlock : public engine::Component {
 public:
  TestDragBlock(TestScene& owner, int w, int h) : owner_(owner), w_(w), h_(h) {}

  void onPointerDown(const engine::PointerEvent&) override {
    if (held_ || anyHeld_) return;
    held_ = anyHeld_ = true;
    start_ = gameObject().localPosition();
    body()->setKind(engine::BodyKind::Dynamic);
  }
  void onPointerDrag(const engine::PointerEvent& e) override {
    // A velocity that covers the finger's movement in one frame (the drag interval).
    if (held_) body()->setVelocity(e.deltaX * kGain, e.deltaY * kGain);
  }
  void onPointerUp(const engine::PointerEvent&) override {
    if (!held_) return;
    held_ = anyHeld_ = false;
    body()->setVelocity(0, 0);
    body()->setKind(engine::BodyKind::Kinematic);
    engine::Vec3 p = gameObject().localPosition();
    float x = std::clamp(std::round(p.x), 0.0f, float(4 - w_));
    float y = std::clamp(std::round(p.y), 0.0f, float(5 - h_));
    gameObject().setLocalPosition(x, y);
    if (std::fabs(x - start_.x) + std::fabs(y - start_.y) > 0.5f) {
      ++owner_.moves;
      if (owner_.counter) owner_.counter->getComponent<engine::Drawable>()->text = "步数 " + std::to_string(owner_.moves);
      if (auto* s = gameObject().scene().find("Sound")) s->getComponent<engine::AudioSource>()->play();
    }
  }
  void onDisable() override {
    if (held_) anyHeld_ = false;
    held_ = false;
  }

 private:
  static constexpr float kGain = 60.0f;
  engine::RigidBody* body() { return gameObject().getComponent<engine::RigidBody>(); }
  static inline bool anyHeld_ = false;
  TestScene& owner_;
  int w_, h_;
  bool held_ = false;
  engine::Vec3 start_{};
};

void addWall(engine::GameObject& field, const char* name, float x, float y, float w, float h) {
  auto& o = field.addChild(name);
  o.setLocalPosition(x, y);
  o.addComponent<engine::BoxCollider>(engine::BoxCollider::Def{.width = w, .height = h, .centerX = w / 2, .centerY = h / 2});
}

}  // namespace

const char* const kTestSceneDemoScript = kDemo;

TestScene& buildTestScene(engine::Scene& scene) {
  // Kept alive by the scene: the drag components refer to it.
  auto& holder = scene.createObject("TestScene");
  struct Holder : engine::Component {
    TestScene data;
  };
  TestScene& ts = holder.addComponent<Holder>().data;

  auto& camObj = scene.createObject("Main Camera");
  camObj.setTag("MainCamera");
  camObj.setLocalPosition(2, 2.6f);
  auto& cam = camObj.addComponent<engine::Camera>(4.8f);
  cam.clearColor = kBackground;

  auto& board = scene.createObject("Board");
  board.setLocalPosition(-0.25f, -0.25f);
  auto& boardArt = board.addComponent<engine::Drawable>(4.5f, 5.5f);
  boardArt.picture = boardPicture();
  boardArt.drawOrder = -10;

  auto& title = scene.createObject("Title");
  title.setLocalPosition(2, 6.6f);
  auto& titleText = title.addComponent<engine::Drawable>(4, 1);
  titleText.pivotX = titleText.pivotY = 0.5f;
  titleText.color.a = 0;
  titleText.text = "华容道";
  titleText.textHeight = 0.75f;
  titleText.textColor = kGold;

  auto& counter = scene.createObject("Counter");
  counter.setLocalPosition(2, -0.85f);
  auto& counterText = counter.addComponent<engine::Drawable>(4, 0.6f);
  counterText.pivotX = counterText.pivotY = 0.5f;
  counterText.color.a = 0;
  counterText.text = "步数 0";
  counterText.textHeight = 0.4f;
  counterText.textColor = Color::rgb(0xe8dcc0);
  ts.counter = &counter;

  auto& field = scene.createObject("Field");
  ts.field = &field;
  engine::PhysicsWorld::of(scene).setSpace(&field);
  addWall(field, "WallLeft", -1, 0, 1, 5);
  addWall(field, "WallRight", 4, 0, 1, 5);
  addWall(field, "WallTop", -1, 5, 6, 1);
  addWall(field, "WallBottomLeft", -1, -1, 2, 1);
  addWall(field, "WallBottomRight", 3, -1, 2, 1);
  addWall(field, "Exit", 1, -1, 2, 1);
  field.findChild("Exit")->setTag("Exit");

  struct BlockDef {
    const char* name;
    int x, y, w, h;
    Color face;
    Color ink;
  };
  const BlockDef defs[] = {
      {"曹操", 1, 3, 2, 2, Color::rgb(0xb3261e), kGold},    {"张飞", 0, 3, 1, 2, Color::rgb(0x3d3f45), kGold},
      {"赵云", 3, 3, 1, 2, Color::rgb(0x5f7d95), kGold},    {"关羽", 1, 2, 2, 1, Color::rgb(0x2e6b4f), kGold},
      {"马超", 0, 1, 1, 2, Color::rgb(0x6a4c93), kGold},    {"黄忠", 3, 1, 1, 2, Color::rgb(0xa8742a), kGold},
      {"兵", 0, 0, 1, 1, Color::rgb(0xd2b079), kInk},       {"兵", 1, 1, 1, 1, Color::rgb(0xd2b079), kInk},
      {"兵", 2, 1, 1, 1, Color::rgb(0xd2b079), kInk},       {"兵", 3, 0, 1, 1, Color::rgb(0xd2b079), kInk},
  };
  int i = 0;
  for (const BlockDef& s : defs) {
    auto& b = field.addChild("Block_" + std::to_string(i));
    b.setLocalPosition(float(s.x), float(s.y));
    if (i == 0) b.setTag("Main Block");
    b.addComponent<engine::RigidBody>(engine::BodyKind::Kinematic);
    b.addComponent<engine::BoxCollider>(engine::BoxCollider::Def{.width = float(s.w), .height = float(s.h),
                                                                 .centerX = s.w * 0.5f, .centerY = s.h * 0.5f,
                                                                 .inset = 0.02f, .bevel = 0.08f});
    auto& art = b.addComponent<engine::Drawable>(float(s.w), float(s.h));
    art.picture = blockPicture(s.face);
    art.text = s.name;
    if (s.h == 2 && s.w == 1) art.text = std::string(s.name, 3) + "\n" + std::string(s.name + 3);  // stacked
    art.textStyle.face = engine::FontFace::Kai;
    art.textStyle.outline = 2;
    art.textHeight = s.w == 2 && s.h == 2 ? 0.62f : 0.42f;
    art.textColor = s.ink;
    art.outlineColor = s.face.scaled(0.45f);
    b.addComponent<TestDragBlock>(ts, s.w, s.h);
    ts.blocks.push_back(&b);
    ++i;
  }

  auto& sound = scene.createObject("Sound");
  sound.addComponent<engine::AudioSource>(engine::synth::knock("place"), 0.8f);
  return ts;
}

}  // namespace klotski
