#pragma once
// A play screen on a virtual clock with real physics, fed with packs of hand-made boards, and
// helpers that drive a finger across the field in world (cell) coordinates.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/input/input_router.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/kit/localization.hpp"
#include "engine/render/render_system.hpp"
#include "engine/widgets/graphic.hpp"
#include "game/gameplay/block_obj.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/levels/level_text.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/play_screen.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/game_screen.hpp"

namespace klotski::testing {

// A level text from a 20-character board (top row first, "@" empty).
inline std::string boardLevel(std::string_view board, int mini, const std::string& title = "测试") {
  return writeLevelText(levelDataOfBoard(board, title, mini));
}

inline GameModeInfor packOf(GAME_MODE_ID id, std::vector<std::string> texts) {
  GameModeInfor m;
  m.idGameMode = id;
  m.nameGameMode = "GameMode_" + std::string(gameModeName(id));
  m.GAME_MODE_STAR = 100;
  m.starRequest = 0;
  m.datas = std::move(texts);
  return m;
}

// Main block at (1, 2) with free cells below it; singles N (0, 4), O (3, 4), P (0, 0).
inline constexpr std::string_view kOpenBoard = "N@@O@AA@@AA@@@@@P@@@";
// The classic opening: ten blocks.
inline constexpr std::string_view kClassicBoard = "HAAIHAAIJBBKJNOKP@@Q";

struct PlayFixture {
  // seed: settings stored before the game starts (progress of an earlier run).
  // configure: changes to the scene's options (ads, ...) before the game is built.
  explicit PlayFixture(std::vector<std::string> classicTexts, PlayScreenOptions options = {},
                       const std::function<void(engine::SettingsStore&)>& seed = nullptr,
                       engine::Renderer* renderer = nullptr,
                       const std::function<void(GameSceneOptions&)>& configure = nullptr) {
    if (seed) seed(store);
    scene = std::make_unique<engine::Scene>();
    clock = std::make_unique<engine::testing::VirtualClock>(*scene);
    input = &scene->addSystem<engine::InputRouter>(*scene);
    // The game's own localisation table, wherever the test runs from.
    scene->addSystem<engine::Localization>().loadFile(std::string(KLOTSKI_SOURCE_DIR) + "/assets/i18n/zh.json");
    // Drawing, when asked for, exists before the screen so its canvas draws in a pass of it.
    if (renderer) render = &scene->addSystem<engine::RenderSystem>(*scene, *renderer);
    GameSceneOptions sceneOptions;
    sceneOptions.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
    sceneOptions.testMode = options.testMode;
    sceneOptions.packs = {packOf(GAME_MODE_ID::CLASSIC, std::move(classicTexts))};
    if (configure) configure(sceneOptions);
    game = buildGameScene(*scene, store, std::move(sceneOptions));
    gm = game->gameManager.get();
    screen = game->play;
  }
  ~PlayFixture() {
    scene.reset();  // before the game's records and the store
  }

  PlayingManager& field() { return *screen->playing; }
  BlockObj& block(std::size_t i) { return *field().blockObjsInGame.at(i); }
  engine::Vec3 pos(std::size_t i) { return block(i).gameObject().localPosition(); }

  // Opens level n of the pack and runs until its blocks are in and touch is open (the play screen
  // shows the field 0.04 s after it opens, and the blocks start 0.06 s after that).
  void openAndSettle(int level = 1) {
    ASSERT_TRUE(openLevel(*screen, GAME_MODE_ID::CLASSIC, level));
    clock->advance(GameScreen::kShowFieldDelay + 0.06 + 0.2 * double(gm->CurrentLevel->levelData.blockInfors.size()) +
                   0.5 + 0.05);
    ASSERT_TRUE(BoosterManager::instance->IsMoveBeginGame());
  }

  void down(float x, float y, int id = 0) {
    float sx, sy;
    screen->toScreen(x, y, sx, sy);
    input->pointerDown(id, sx, sy);
    fx_[id] = x;
    fy_[id] = y;
  }
  void moveTo(float x, float y, int id = 0) {
    float sx, sy;
    screen->toScreen(x, y, sx, sy);
    input->pointerMove(id, sx, sy);
    fx_[id] = x;
    fy_[id] = y;
  }
  void up(int id = 0) {
    float sx, sy;
    screen->toScreen(fx_[id], fy_[id], sx, sy);
    input->pointerUp(id, sx, sy);
  }
  // Moves the finger in a straight line over the given time, one step a frame, then lets the
  // block catch up for a few frames.
  void glide(float x, float y, double seconds = 0.3, int id = 0) {
    int frames = std::max(1, int(std::lround(seconds * 60)));
    float x0 = fx_[id], y0 = fy_[id];
    for (int f = 1; f <= frames; ++f) {
      float t = float(f) / float(frames);
      moveTo(x0 + (x - x0) * t, y0 + (y - y0) * t, id);
      clock->frames(1);
    }
    clock->frames(6);
  }
  // A whole drag from a point of a block to another point, released there.
  void drag(float x0, float y0, float x1, float y1, double seconds = 0.3) {
    down(x0, y0);
    clock->frames(1);
    glide(x1, y1, seconds);
    up();
    clock->frames(2);
  }

  engine::MemorySettingsStore store;
  std::unique_ptr<GameScene> game;
  GameManager* gm = nullptr;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<engine::testing::VirtualClock> clock;
  engine::InputRouter* input = nullptr;
  engine::RenderSystem* render = nullptr;
  PlayScreen* screen = nullptr;

 private:
  float fx_[4] = {0, 0, 0, 0};
  float fy_[4] = {0, 0, 0, 0};
};

inline bool near(const engine::Vec3& a, float x, float y, float tol = 1e-4f) {
  return std::fabs(a.x - x) <= tol && std::fabs(a.y - y) <= tol;
}

}  // namespace klotski::testing
