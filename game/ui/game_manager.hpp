#pragma once
// The game flow controller: the level catalogue, and the flow around a level: its texts on the
// play screen, the move count, the win (stars, best moves, the pack's progress, the result popup),
// the next level, and after every third win an interstitial offer that earns a hint credit every
// third time. (The flow operations are in game_manager_flow.cpp.)
//
// Opening, resuming and replaying a level are one operation each, for the level list, the main
// screen, the play screen and the result popup alike:
//
//   gm.OpenLevel(GAME_MODE_ID::CLASSIC, 3);   // a tap on a level card: its saved game, or from its start
//   gm.ResumeLevel();                         // the saved game, whichever level it is (continue)
//   gm.ReplayLevel();                         // the level on the field (or just won) from its start
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/kit/popup_manager.hpp"
#include "game/gameplay/gameplay_hooks.hpp"
#include "game/levels/level_catalogue.hpp"
#include "game/levels/progress_data.hpp"

namespace engine {
class UiText;
class Scene;
}  // namespace engine

namespace klotski {

class SavedProgressStore;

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
  SavedProgressStore* progressStore = nullptr;  // the saved game (set by the scene)
  // Brings the play screen up when another screen is showing, and answers true: its showing then
  // lays the field out (LayOutField). False when the play screen is up already (set by the scene;
  // without it the operations below lay the field out themselves).
  std::function<bool()> showPlayScreen;

  // Level `levelStage` of the pack, as a tap on its card opens it: its saved game when it is this
  // level's (and still fits it), otherwise the level from its start, whose set-up deletes any
  // saved game. False, with an error line, when there is no such playable level.
  bool OpenLevel(GAME_MODE_ID mode, std::int32_t levelStage);
  // The level from its start whatever is saved (the next level, an unlocked level).
  bool StartLevel(Level& level);
  // The saved game, on its own level (the main screen's continue). False when there is none that
  // can be resumed.
  bool ResumeLevel();
  // The level on the field, or the one just won, from its start (the blocks slide in again).
  void ReplayLevel();
  // What the play screen does when it shows: after `delay` the saved game is laid out when
  // isResumeGame is set (which it clears), otherwise the current level.
  void LayOutField(float delay);
  // The saved game when one can be resumed: a stored record that is damaged or no longer fits the
  // catalogue (its level gone, its blocks changed, positions off the board) is deleted with the
  // reason in the error log, and there is none. For the main screen's continue control too.
  std::optional<ProgressData> SavedGame();
  // Whether there is a saved game that can be resumed and it is that of level `levelStage` of
  // the pack.
  bool IsSavedLevel(GAME_MODE_ID mode, std::int32_t levelStage);

  void PlayGame(std::int32_t movestep) override;
  void RePlayGame(std::int32_t movestep) override;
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
  void enterPlayField();
  engine::Routine adOfferRoutine();
  engine::RoutineHandle adOffer_;
};

}  // namespace klotski
