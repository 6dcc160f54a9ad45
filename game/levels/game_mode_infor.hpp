#pragma once
// One pack: the values the scene sets (name tag, id, banner, star figures, level texts) and
// the two loaded from the settings store (stars earned, current level).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/settings_store.hpp"
#include "game/levels/game_mode_id.hpp"

namespace klotski {

// The pack banner is drawn at run time: a vertical gradient between two colours (0xRRGGBB).
struct PackBanner {
  std::uint32_t colorTop = 0;
  std::uint32_t colorBottom = 0;
  friend bool operator==(const PackBanner&, const PackBanner&) = default;
};

class GameModeInfor {
 public:
  std::string nameGameMode;  // localisation tag of the pack's name
  GAME_MODE_ID idGameMode = GAME_MODE_ID::CLASSIC;
  PackBanner bannerGameMode;
  std::int32_t GAME_MODE_STAR = 1;  // the denominator of the pack's star count
  std::int32_t starRequest = 1;     // stars over all packs needed before the pack opens
  std::int32_t totalStarInMode = 0;
  std::int32_t currentLevel = 1;   // levelStage of the level to play next
  std::vector<std::string> datas;  // the level texts, in level order
  // Why a level text could not be read, by the position of its text (empty: read); may be
  // shorter than datas.
  std::vector<std::string> dataErrors;
  // Where "Mode_{0}" and "TotalStar_{0}" live; without one, loads give the defaults.
  engine::SettingsStore* settings = nullptr;

  void LoadLevel();
  void SaveLevel();
  void LoadTotalStar();
  void SaveTotalStar();
};

}  // namespace klotski
