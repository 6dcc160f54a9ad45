#include "game/ui/game_manager.hpp"

namespace klotski {
namespace {
// Runs before the catalogue base is built, so the instance is set first.
GameManager* registerInstance(GameManager* self) {
  GameManager::instance = self;
  return self;
}
}  // namespace

GameManager::GameManager(engine::SettingsStore& settings, std::vector<GameModeInfor> modes, bool testModeIn)
    : LevelCatalogue((registerInstance(this), settings), std::move(modes), testModeIn) {
  LoadInterAdWatchTime();
}

GameManager::~GameManager() {
  adOffer_.stop();  // its steps refer to this object
  if (instance == this) instance = nullptr;
}

}  // namespace klotski
