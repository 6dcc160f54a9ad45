/*
 * Brings the main screen up to date each time it is shown: the continue control and the star total
 * are set first, then the base class does the showing. Pressing continue hands over to the game
 * manager, and without a manager the control stays hidden.
 */
#include "game/ui/screens/main_screen.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/screen_ids.hpp"

namespace klotski {

GameManager* MainScreen::manager() const { return gameManager ? gameManager : GameManager::instance; }

void MainScreen::awake() { scene().setTargetFrameRate(kFrameRate); }

void MainScreen::RefreshContinueButton() {
  GameManager* gm = manager();
  const bool saved = gm && gm->SavedGame();  // a record that cannot be resumed is gone
  if (continueButton) continueButton->setActive(saved);
}

void MainScreen::Show(bool back, bool immediate) {
  // Checked again on each showing, since a saved game may have appeared or gone since the last
  // one.
  RefreshContinueButton();
  if (GameManager* gm = manager(); gm && starText) starText->text = gm->TotalStarInAllMode();
  StackedScreen::Show(back, immediate);
}

void MainScreen::OnContinuePressed() {
  GameManager* gm = manager();
  if (gm) gm->ResumeLevel();
}

}  // namespace klotski
