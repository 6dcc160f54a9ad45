#include "apps/klotski/test_scene.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_synth.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "game/scene/block_art.hpp"

namespace klotski {
namespace {

const char* const kDemo =
    "0.3 drag 0 @1.5 1.5 @1.5 0.5 0.5\n"
    "1.0 up 0 @1.5 0.5\n";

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
  cam.clearColor = palette::kBackground;

  auto& board = scene.createObject("Board");
  board.setLocalPosition(-0.25f, -0.25f);
  auto& boardArt = board.addComponent<engine::Drawable>(4.5f, 5.5f);
  boardArt.picture = boardPicture();
  boardArt.drawOrder = -10;

  auto& title = scene.createObject("Title");
  title.setLocalPosition(2, 6.6f);
  addFieldText(title, 4, 1, "华容道", 0.75f, palette::kGold);

  auto& counter = scene.createObject("Counter");
  counter.setLocalPosition(2, -0.85f);
  addFieldText(counter, 4, 0.6f, "步数 0", 0.4f, palette::kPaper);
  ts.counter = &counter;

  auto& field = scene.createObject("Field");
  ts.field = &field;
  engine::PhysicsWorld::of(scene).setSpace(&field);
  addBoardWalls(field);

  // The classic opening, by template: 曹操, 张飞, 赵云, 关羽, 马超, 黄忠 and four soldiers.
  struct BlockDef {
    int x, y, templateIndex;
  };
  const BlockDef defs[] = {{1, 3, 10}, {0, 3, 6}, {3, 3, 7}, {1, 2, 1}, {0, 1, 8},
                           {3, 1, 9},  {0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
  int i = 0;
  for (const BlockDef& d : defs) {
    auto& b = field.addChild("Block_" + std::to_string(i));
    b.setLocalPosition(float(d.x), float(d.y));
    // The names are short and stacked by hand, so they are not wrapped: a name's texture is only
    // as wide as its glyphs, not the whole block (what the frame benchmark's figures count on).
    addBlockBodyAndArt(b, d.templateIndex).textStyle.wrap = false;
    const BlockShape shape = blockShapeOf(d.templateIndex);
    b.addComponent<TestDragBlock>(ts, shape.width, shape.height);
    ts.blocks.push_back(&b);
    ++i;
  }

  auto& sound = scene.createObject("Sound");
  sound.addComponent<engine::AudioSource>(engine::synth::knock("place"), 0.8f);
  return ts;
}

}  // namespace klotski
