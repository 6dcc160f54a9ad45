#pragma once
// The game flow controller: the level catalogue, and the flow around a level: its texts on the
// play screen, the move count, the win (stars, best moves, the pack's progress, the result popup),
// the next level, and after every third win an interstitial offer that earns a hint credit every
// third time. (The flow operations are in game_manager_flow.cpp.)
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/kit/popup_manager.hpp"
#include "game/gameplay/gameplay_hooks.hpp"
#include "game/levels/level_catalogue.hpp"

namespace engine {
class UiText;
class Scene;
}  // namespace engine

namespace klotski {

class GameManager : public LevelCatalogue, public GameFlow {
 public:
  // The one instance, set while a GameManager exists (before the catalogue is built).
  static inline GameManager* instance = nullptr;

  static constexpr std::int32_t gridWidth = 6;
  static constexpr std::int32_t gridHeight = 6;
  static constexpr float speedMoveBlock = 0.5f;
  static constexpr std::int32_t maxWatchInterstitial = 3;
  static constexpr std::int32_t INTER_AD_WATCH_REWARD = 3;
  static constexpr const char* kInterAdWatchTimeKey = "InterAdWatchTime";

  GameManager(engine::SettingsStore& settings, std::vector<GameModeInfor> modes, bool testMode);
  ~GameManager() override;

  // Flow fields; the labels, ads and scene are set by the scene. Popups are the popup manager's.
  engine::UiText* levelText = nullptr;
  engine::UiText* moveText = nullptr;
  engine::UiText* bestMoveText = nullptr;
  engine::UiText* blockTitleText = nullptr;
  std::int32_t move = 0;
  std::int32_t bestMove = 0;
  Level* winReplayCurrentLevel = nullptr;
  engine::PopupValues datasSend;  // stars, moves, best moves, last-level flag
  std::int32_t countInterstitial = 0;
  std::int32_t interAdWatchTime = 0;
  bool isReward = false;
  bool isResumeGame = false;
  InterstitialAds* ads = &NoInterstitialAds::shared();
  engine::Scene* scene = nullptr;  // runs the ad offer

  void PlayGame(std::int32_t movestep);
  void RePlayGame(std::int32_t movestep);
  void UpdateMove(bool undo) override;
  void SetBestMove();
  std::int32_t CaculatorStarLevel();
  void WinGame() override;
  void NextLevel();
  Level* getNextLevel();
  void LoadInterAdWatchTime();
  void SaveInterAdWatchTime();

  LevelCatalogue& catalogue() override { return *this; }
  std::int32_t moveCount() const override { return move; }

 private:
  void showLevelTexts();
  engine::Routine adOfferRoutine();
  engine::RoutineHandle adOffer_;
};

}  // namespace klotski
