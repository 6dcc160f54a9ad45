#pragma once
// The level screen (screen id "levels"): the selected pack's levels as swipeable pages of nine
// cards, with the pack's title, its stars and the page number. Each pack has its own paged
// scroll view; its three page objects are made on the pack's first showing and moved between the
// page on view and its two neighbours as the player swipes.
//
//   auto& screen = root.addComponent<klotski::LevelScreen>();     // values set by the scene
//   screen.pageTemplate = ...;  screen.levelsScrollRect = {...};  screen.scrollSnapRects = {...};
//   screens.Show("levels");                                        // after SelectedGameMode
#include <vector>

#include "engine/core/scene.hpp"
#include "game/ui/screens/stacked_screen.hpp"

namespace engine {
class ScrollSnapRect;
class UiText;
}  // namespace engine

namespace klotski {

class GameManager;
class LevelPage;
class ScrollRectEx;

struct LevelPageContainer {
  std::vector<LevelPage*> pages;  // the pack's three page objects
};

class LevelScreen : public StackedScreen {
 public:
  static constexpr int kPageObjects = 3;

  // Values set in the scene.
  engine::Template pageTemplate;
  std::vector<ScrollRectEx*> levelsScrollRect;           // one per pack, tagged with its id
  std::vector<engine::ScrollSnapRect*> scrollSnapRects;  // their paged views, same order
  engine::UiText* title = nullptr;
  engine::UiText* pageText = nullptr;
  engine::UiText* starInGameMode = nullptr;
  GameManager* gameManager = nullptr;  // null: GameManager::instance

  std::vector<LevelPageContainer> levelPageContainers;  // one per scroll view; filled on first showing
  int currentPositionMode = -1;

  LevelScreen() {
    id = "levels";
    screenName = "SelectLevel";
  }
  void Initialize() override;
  void Show(bool back, bool immediate) override;

  void ShowCurrentLevelPage(int position);
  void ResetAllPage();
  void ResetPage();
  void HideAllScrollRect();

  // The page object in a page's slot of the pack on view (null: the slot is empty).
  LevelPage* pageInSlot(int page) const;
  engine::ScrollSnapRect* currentPages() const;

 private:
  GameManager* manager() const;
  void showPage(LevelPage& pageObject, int page);
  void refreshPageText();
};

// "初出茅庐_64" → the text before the first "_" and the font size after it (0 when none).
void splitSizedText(const std::string& localized, std::string& text, float& fontSize);

}  // namespace klotski
