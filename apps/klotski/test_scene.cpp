#include "apps/klotski/test_scene.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_synth.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "game/gameplay/block_obj.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/gameplay_hooks.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/levels/level_catalogue.hpp"
#include "game/levels/level_text.hpp"
#include "game/scene/block_art.hpp"

namespace klotski {
namespace {

const char* const kDemo =
    "0.3 drag 0 @1.5 1.5 @1.5 0.5 0.5\n"
    "1.0 up 0 @1.5 0.5\n";

// The classic opening, as a level lists it (main block first).
constexpr const char* kOpening = "HAAIHAAIJBBKJNOKP@@Q";

// Keeps the scene's record and is the play field's game flow: the moves the field counts go to
// the counter.
struct TestSceneHolder : engine::Component, GameFlow {
  TestScene data;
  engine::MemorySettingsStore settings;
  LevelCatalogue levels{settings, {}, false};

  LevelCatalogue& catalogue() override { return levels; }
  void PlayGame(std::int32_t movestep) override { data.moves = movestep; }
  void RePlayGame(std::int32_t movestep) override { data.moves = movestep; }
  void UpdateMove(bool undo) override {
    data.moves += undo ? -1 : 1;
    if (data.counter) data.counter->getComponent<engine::Drawable>()->text = "步数 " + std::to_string(data.moves);
  }
  void WinGame() override {}
  std::int32_t moveCount() const override { return data.moves; }
};

}  // namespace

const char* const kTestSceneDemoScript = kDemo;

TestScene& buildTestScene(engine::Scene& scene) {
  // Kept alive by the scene: the play field refers to it.
  auto& holder = scene.createObject("TestScene").addComponent<TestSceneHolder>();
  TestScene& ts = holder.data;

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

  auto& sound = scene.createObject("Sound");
  engine::AudioSource* knock = &sound.addComponent<engine::AudioSource>(engine::synth::knock("place"), 0.8f);

  // The play field's own blocks and rules: its templates, dragging, snapping and move counting.
  auto& boosterObject = scene.createObject("BoosterManager");
  boosterObject.addComponent<BoosterManager>().IsMoveBeginGame(true);
  auto& playObject = scene.createObject("PlayingManager");
  playObject.setActive(false);
  PlayingManager& play = playObject.addComponent<PlayingManager>();
  for (const engine::Template& t : blockTemplates()) play.blockTemplates.push_back(&t);
  play.blockContainer = &field;
  play.gridInGame.assign(PlayingManager::kGridTableSize,
                         GridContainer{std::vector<engine::GameObject*>(PlayingManager::kGridTableSize, nullptr)});
  play.gameFlow = &holder;
  play.sounds.secondCollisionSound = [knock] { knock->play(); };
  playObject.setActive(true);

  // 曹操, 张飞, 赵云, 关羽, 马超, 黄忠 and four soldiers, handed out as the field hands them out.
  LevelData level = levelDataOfBoard(kOpening, "华容道", 81);
  for (std::size_t i = 0; i < level.blockInfors.size(); ++i) {
    const BlockInfor& r = level.blockInfors[i];
    BlockObj* b = play.GetBlockObj(r.width, r.height, i == 0, false, 0, 0, false);
    if (!b) continue;
    b->width = r.width;
    b->height = r.height;
    b->blockMain = i == 0;
    b->charName = r.charName;
    b->blockStyle = r.blockStyle;
    engine::GameObject& o = b->gameObject();
    o.setName("Block_" + std::to_string(i));
    o.setActive(true);
    b->SetUp(engine::Vec3{float(r.x), float(r.y), 0}, 0, false);
    // The names are short and stacked by hand, so they are not wrapped: a name's texture is only
    // as wide as its glyphs, not the whole block (what the frame benchmark's figures count on).
    if (b->image) b->image->textStyle.wrap = false;
    play.blockObjsInGame.push_back(b);
    ts.blocks.push_back(&o);
  }
  return ts;
}

}  // namespace klotski
