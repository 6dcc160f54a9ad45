#pragma once
// The main screen (screen id "main"): the title, the way to the pack list, the continue control
// (shown only while a saved game exists: it resumes that game), the stars over all packs, and the
// places of the leaderboard, settings and introduction controls.
//
//   auto& main = root.addComponent<klotski::MainScreen>();   // values set by the scene
//   main.continueButton = &continueObject;  main.starText = &stars;
//   screens.Show("main");
#include "game/ui/screens/stacked_screen.hpp"

namespace engine {
class UiText;
}

namespace klotski {

class GameManager;

class MainScreen : public StackedScreen {
 public:
  static constexpr int kFrameRate = 60;

  // Values set in the scene.
  engine::GameObject* continueButton = nullptr;
  engine::UiText* starText = nullptr;  // the stars over all packs ("{earned}/{total}")
  GameManager* gameManager = nullptr;  // null: GameManager::instance

  MainScreen() {
    id = "main";
    screenName = "HomeScreen";
  }
  void awake() override;
  void Show(bool back, bool immediate) override;
  // The continue control: resumes the saved game on the play screen.
  void OnContinuePressed();
  // Shows the continue control exactly while a saved game exists.
  void RefreshContinueButton();

 private:
  GameManager* manager() const;
};

}  // namespace klotski
