#pragma once
// The game flow controller. For now it holds the level catalogue; the flow around a level
// (play, win, next level, ad offers) joins it later.
#include <cstdint>
#include <vector>

#include "engine/core/settings_store.hpp"
#include "game/levels/level_catalogue.hpp"

namespace klotski {

class GameManager : public LevelCatalogue {
 public:
  // The one instance, set while a GameManager exists (before the catalogue is built).
  static inline GameManager* instance = nullptr;

  static constexpr std::int32_t gridWidth = 6;
  static constexpr std::int32_t gridHeight = 6;
  static constexpr float speedMoveBlock = 0.5f;
  static constexpr std::int32_t maxWatchInterstitial = 3;
  static constexpr std::int32_t INTER_AD_WATCH_REWARD = 3;

  GameManager(engine::SettingsStore& settings, std::vector<GameModeInfor> modes, bool testMode);
  ~GameManager() override;
};

}  // namespace klotski
