#pragma once
// The game's screens, built in code: the main screen, the pack list and the level pages on one
// canvas under the screen manager, and the play screen's canvas as the screen "game". The game
// opens on the main screen; the back key and the screens' back controls go back one screen
// (play → level pages → pack list → main screen).
//
//   klotski::GameScreens& screens = klotski::buildGameScreens(scene, gameManager, playScreen);
//   screens.screens->Show("packs");
//   screens.Back();                      // to the main screen
//
// Sizes are canvas units of the 1080 × 1920 canvas. Every control asks the input gate first.
#include <functional>
#include <string>

#include "engine/core/scene.hpp"
#include "game/levels/game_mode_id.hpp"

namespace engine {
class Button;
class Canvas;
class ScreenManager;
}  // namespace engine

namespace klotski {

class GameManager;
class GameScreen;
class LevelScreen;
class MainScreen;
class PackScreen;
struct PlayScreen;

struct GameScreens {
  engine::Scene* scene = nullptr;
  engine::ScreenManager* screens = nullptr;
  engine::Canvas* canvas = nullptr;
  MainScreen* main = nullptr;
  PackScreen* packs = nullptr;
  LevelScreen* levels = nullptr;
  GameScreen* game = nullptr;

  // The main screen's controls. The leaderboard and settings controls stay hidden until their
  // panels are connected; so does the introduction control.
  engine::Button* startButton = nullptr;
  engine::Button* continueButton = nullptr;
  engine::Button* introButton = nullptr;
  engine::Button* leaderboardButton = nullptr;
  engine::Button* settingsButton = nullptr;
  // The back controls of the pack list and the level pages, and the play screen's way back to
  // the level pages (in its pause popup).
  engine::Button* packBackButton = nullptr;
  engine::Button* levelBackButton = nullptr;
  engine::Button* playBackButton = nullptr;

  // Shows a main-screen control and has it run the action (the panels that arrive later).
  void connectControl(engine::Button& control, std::function<void()> action);
  // One screen back (the back key and the back controls); false on the main screen, where the
  // back key asks whether to quit.
  bool Back();
  const std::string& currentScreen() const;
  void layoutMainControls();
};

// The record lives as long as the scene. The game manager must outlive the scene's objects.
// Build it after the UI controller, so the main screen's name is on its stack from the start.
GameScreens& buildGameScreens(engine::Scene& scene, GameManager& gameManager, PlayScreen& play);

struct UiPanels;
// The back key goes one screen back from the pack list, the level pages and the play screen
// (through the UI controller, which asks whether to quit on the main screen); the introduction
// control opens the introduction panel.
void connectGameScreens(GameScreens& screens, UiPanels& ui);

// Opens a level as a tap on its card would (the program's --pack/--level): resumes the saved
// game when it is that level's, else opens it fresh; the back key then leads to its pack's level
// pages. False (with an error line) when there is no such level.
bool openLevelAsFromList(GameScreens& screens, GameManager& gameManager, GAME_MODE_ID pack, int levelStage);

}  // namespace klotski
