#pragma once
// One page of the level screen: nine level cards made from the card template, showing up to nine
// levels. A pack's three page objects are moved between the pages next to the one on view.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/scene.hpp"
#include "game/levels/level.hpp"

namespace klotski {

class LevelListItem;

class LevelPage : public engine::Component {
 public:
  static constexpr int kCardsPerPage = 9;

  engine::Template cardTemplate;              // set in the scene
  std::vector<Level*> levels;                 // the levels on view
  std::vector<LevelListItem*> levelListItems;  // the nine cards

  // Drops the cards and makes nine new ones inside the page.
  void Initialized();
  // Card i shows level i; cards without a level are hidden.
  void Show(std::vector<Level*> levelsOnPage);
};

}  // namespace klotski
