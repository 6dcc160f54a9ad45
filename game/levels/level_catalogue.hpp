#pragma once
// The level catalogue: every pack's levels, numbered within the pack and across all packs, with
// each pack's progress loaded from the settings store. The game flow controller is built on it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/settings_store.hpp"
#include "game/levels/game_mode_infor.hpp"
#include "game/levels/level.hpp"

namespace klotski {

class LevelCatalogue {
 public:
  static constexpr std::int32_t totalLevelInPage = 9;
  static constexpr std::int32_t kTotalStarAllMode = 2934;
  static constexpr std::int32_t kTestModeFigure = 1000;  // stars and completed level in test mode

  // Builds the catalogue at once (see buildCatalogue). The store must outlive the catalogue.
  LevelCatalogue(engine::SettingsStore& settings, std::vector<GameModeInfor> modes, bool testMode);
  virtual ~LevelCatalogue() = default;
  LevelCatalogue(const LevelCatalogue&) = delete;
  LevelCatalogue& operator=(const LevelCatalogue&) = delete;

  std::vector<GameModeInfor> gameModeInfors;
  std::map<GAME_MODE_ID, std::vector<Level>> AllLevels;
  std::int32_t totalStarEarnAllMode = 0;
  std::int32_t totalStarAllMode = kTotalStarAllMode;
  GameModeInfor* CurrentGameMode = nullptr;
  GAME_MODE_ID levelGameMode = GAME_MODE_ID::CLASSIC;
  std::vector<Level>* CurrentLevelsInGameMode = nullptr;  // the list in AllLevels, not a copy
  Level* CurrentLevel = nullptr;
  static inline std::string GAME_MODE;  // name tag of the pack picked last
  bool testMode = false;

  const std::vector<GameModeInfor>& GetAllGameMode() const { return gameModeInfors; }
  std::int32_t GetTotalStarEarnAllMode() const { return totalStarEarnAllMode; }
  void SelectedGameMode(GAME_MODE_ID gameModeId);
  // The pack's levels; null for a pack not in the catalogue.
  std::vector<Level>* GetLevelGameMode(GAME_MODE_ID gameModeId);
  // The pack's current level (1000 in test mode); 0 for a pack not in the catalogue.
  std::int32_t GetLevelCompleteMode(GAME_MODE_ID gameModeId) const;
  // Levels 9·position .. 9·position + 8 of the selected pack, fewer at its end.
  std::vector<Level*> GetListLevelPage(std::int32_t position) const;
  std::int32_t GetTotalPageMode() const;
  std::string TotalStarInGameMode(GAME_MODE_ID gameModeId) const;  // "{earned}/{GAME_MODE_STAR}"
  std::string TotalStarInAllMode() const;                          // "{earned}/2934"

  // The level list's and pack list's rules.
  bool isLevelLocked(const Level& level) const;
  bool isLevelCompleted(const Level& level) const;
  bool isLevelCurrent(const Level& level) const;
  bool isGameModeLocked(const GameModeInfor& mode) const;

  GameModeInfor* findGameMode(GAME_MODE_ID gameModeId);
  const GameModeInfor* findGameMode(GAME_MODE_ID gameModeId) const;

  engine::SettingsStore& settings() const { return settings_; }

 private:
  void buildCatalogue();
  engine::SettingsStore& settings_;
};

}  // namespace klotski
