#pragma once
// The play screen, built in code: camera, board with walls and the exit body, the block container
// with the 12 block templates, the exit marker, the level labels, the controls row, the result
// popup, the ad-offer popup and the pause popup; the play field, booster and flow components
// wired together.
//
//   klotski::GameManager gm(settings, klotski::loadGameModes("assets/levels"), false);
//   klotski::PlayScreen& screen = klotski::buildPlayScreen(scene, gm, settings);
//   klotski::openLevel(screen, klotski::GAME_MODE_ID::CLASSIC, 1);   // blocks slide in
//
// Field coordinates are world coordinates: the block container sits at the origin with scale 1,
// one unit per cell, so a world point (x, y) on the board is cell (x, y). The labels, controls and
// popups are interface elements on a canvas over the field; every control first asks the input
// gate.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/kit/popup_manager.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/canvas.hpp"
#include "game/levels/game_mode_id.hpp"
#include "game/levels/saved_progress_store.hpp"

namespace engine {
class Camera;
class HandPointer;
class InputRouter;
class UiText;
}  // namespace engine

namespace klotski {

class GameManager;
class PlayingManager;
class BoosterManager;
class PopupWin;
class PopupADTips;
class PopupPause;

struct PlayScreenOptions {
  bool testMode = false;  // the booster's test mode (300 starting hints)
};

struct PlayScreen {
  static constexpr float kCameraX = 2.0f;
  static constexpr float kCameraY = 2.55f;
  static constexpr float kCameraSize = 4.5715f;  // 210 canvas pixels a cell
  static constexpr float kPixelsPerCell = 210.0f;

  engine::Scene* scene = nullptr;
  GameManager* gameManager = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* field = nullptr;  // the block container
  PlayingManager* playing = nullptr;
  BoosterManager* boosters = nullptr;
  std::unique_ptr<SavedProgressStore> progressStore;
  engine::Canvas* canvas = nullptr;
  engine::PopupManager* popups = nullptr;
  PopupWin* popupWin = nullptr;
  PopupADTips* popupAdTips = nullptr;
  PopupPause* popupPause = nullptr;
  // The controls row: pause, hint, undo, replay (positions 0..3 of buttonsInGame).
  std::vector<engine::Button*> controls;
  engine::Button* nextButton = nullptr;    // the result popup's next control
  engine::Button* backButton = nullptr;    // the result popup's way back (plays the won level again)
  engine::Button* resumeButton = nullptr;  // the pause popup's continue control
  // The ways back to the level pages (the result popup's and the pause popup's), connected by the
  // screens.
  engine::Button* levelListButton = nullptr;
  engine::Button* pauseLevelListButton = nullptr;
  // The hint panel (over the hint, undo and replay controls while a hint plays), the hand pointer
  // and the credits badge on the hint control.
  engine::GameObject* hintPanel = nullptr;
  engine::UiText* hintStepText = nullptr;
  engine::Button* previousHintButton = nullptr;
  engine::Button* nextHintButton = nullptr;
  engine::HandPointer* handPointer = nullptr;
  engine::UiText* hintBadge = nullptr;

  // A world point as screen pixels (what a pointer injection needs).
  void toScreen(float worldX, float worldY, float& sx, float& sy) const;
  // The screen pixel at the centre of an interface element.
  static void centreOf(const engine::GameObject& element, float& sx, float& sy);
};

// The returned record lives as long as the scene. The game manager and the store must outlive it.
PlayScreen& buildPlayScreen(engine::Scene& scene, GameManager& gameManager, engine::SettingsStore& settings,
                            PlayScreenOptions options = {});

// Opens a level on the play screen as a tap on its card does (GameManager::OpenLevel): its saved
// game when it is this level's, otherwise the level from its start; the blocks slide in after
// 0.06 s. False (with an error line) when there is no such level.
bool openLevel(PlayScreen& screen, GAME_MODE_ID mode, std::int32_t levelStage);

// A tap on a control as the player makes it: refused unless the control is interactable and the
// input gate admits it. True when it ran.
bool tapControl(engine::Button& button);

}  // namespace klotski
