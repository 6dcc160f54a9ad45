/*
 * Makes a page's cards once and refills them for whatever levels the page is given. Initialized
 * must run before Show, which only fills cards that exist.
 */
#include "game/ui/screens/level_page.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/ui/screens/level_list_item.hpp"

namespace klotski {

void LevelPage::Initialized() {
  for (LevelListItem* card : levelListItems) card->gameObject().destroy();
  levelListItems.clear();
  for (int i = 0; i < kCardsPerPage; ++i) {
    engine::GameObject& o = scene().instantiate(cardTemplate, &gameObject());
    auto* card = o.getComponentInChildren<LevelListItem>();
    if (!card) {
      engine::log::error("the level card template has no LevelListItem");
      o.destroy();
      return;
    }
    levelListItems.push_back(card);
  }
}

void LevelPage::Show(std::vector<Level*> levelsOnPage) {
  levels = std::move(levelsOnPage);
  for (std::size_t i = 0; i < levelListItems.size(); ++i) {
    LevelListItem* card = levelListItems[i];
    // With four levels, cards 0 to 3 are set up and the rest hidden; a null entry hides its card
    // too, and levels beyond the last card are not shown.
    const bool used = i < levels.size() && levels[i];
    card->gameObject().setActive(used);
    if (used) card->Setup(*levels[i]);
  }
}

}  // namespace klotski
