#pragma once
// The play screen (screen id "game") as a screen of the screen manager: showing it prepares the
// play field and has the game flow controller lay the current level out (or resume the saved
// game, GameManager::LayOutField); hiding it clears the field (which saves an unfinished game)
// and closes the play screen's popups.
//
//   auto& game = playCanvas.addComponent<klotski::GameScreen>();   // values set by the scene
//   game.playingObj = &fieldRoot;  game.playing = &playingManager;  game.popups = &popups;
//   gm.OpenLevel(GAME_MODE_ID::CLASSIC, 3);   // shows it through GameManager::showPlayScreen
#include <functional>

#include "game/ui/screens/stacked_screen.hpp"

namespace engine {
class PopupManager;
}

namespace klotski {

class GameManager;
class PlayingManager;
class BoosterManager;

class GameScreen : public StackedScreen {
 public:
  static constexpr float kShowFieldDelay = 0.04f;
  static constexpr float kLayOutDelay = 0.06f;

  // Values set in the scene.
  engine::GameObject* playingObj = nullptr;  // the play field's root object
  engine::GameObject* boardLevel = nullptr;  // the board under the field
  PlayingManager* playing = nullptr;
  BoosterManager* boosters = nullptr;
  engine::PopupManager* popups = nullptr;
  GameManager* gameManager = nullptr;  // null: GameManager::instance

  GameScreen() {
    id = "game";
    screenName = "GamePlay";
  }
  void Initialize() override;
  void Show(bool back, bool immediate) override;
  void Hide(bool back, bool immediate) override;

 private:
  GameManager* manager() const;
  engine::TaskHandle showField_;
};

}  // namespace klotski
