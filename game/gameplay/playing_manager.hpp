#pragma once
// The play field's controller: lays a level out as block objects (pooled per template), hands
// out the generals' artwork, keeps the start positions, records and counts every finished move,
// reacts to the win, and hides the field (saving the unfinished game) when the play screen closes
// or the app goes to the background. It also plays hints back (playing_manager_hints.cpp), and
// undoes moves, replays the level and lays a saved game back out (playing_manager_progress.cpp).
//
//   auto& field = fieldObject.addComponent<klotski::PlayingManager>();
//   field.blockTemplates = {...12 templates...};  field.blockContainer = &container;
//   field.gameFlow = &gameManager;  field.progressStore = &store;  ...   // set by the scene
//   field.PlayGame(0.06f);        // after 0.06 s the blocks slide in; input opens when all are in
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/button.hpp"
#include "game/gameplay/block_obj.hpp"
#include "game/gameplay/field_moves.hpp"
#include "game/gameplay/gameplay_hooks.hpp"
#include "game/gameplay/mono_handler.hpp"
#include "game/gameplay/undo_action.hpp"
#include "game/levels/game_mode_id.hpp"
#include "game/levels/grid_container.hpp"
#include "game/levels/level.hpp"
#include "game/levels/progress_data.hpp"

namespace engine {
class HandPointer;
class UiText;
}  // namespace engine

namespace klotski {

class SavedProgressStore;
class HintPrefetch;
struct HintInfor;

class PlayingManager : public MonoHandler {
 public:
  static inline PlayingManager* instance = nullptr;

  static constexpr int kColumns = 4;
  static constexpr int kRows = 5;
  static constexpr int kTemplateCount = 12;
  static constexpr int kGridTableSize = 6;  // rows and entries per row of the cell-reference table

  // Indexes of buttonsInGame.
  static constexpr std::size_t kHintControl = 1;
  static constexpr std::size_t kUndoControl = 2;
  static constexpr std::size_t kReplayControl = 3;

  // At most this many steps are played per hint request.
  static constexpr std::int32_t MAX_HINT = 30;

  // Values set in the scene.
  std::vector<const engine::Template*> blockTemplates;  // the 12 templates, by index
  engine::GameObject* blockContainer = nullptr;
  engine::GameObject* arrowImage = nullptr;
  std::vector<engine::Button*> buttonsInGame;
  std::vector<GridContainer> gridInGame;
  // The hint panel: the panel, its step label ("3/12"), and the previous and next controls.
  engine::GameObject* hintContent = nullptr;
  engine::UiText* hintStepText = nullptr;
  engine::Button* preHintBtn = nullptr;
  engine::Button* nextHintBtn = nullptr;
  // The hint's hand pointer (world units; the block container's frame is the world's).
  engine::HandPointer* handPointer = nullptr;
  // Every settled position is solved on a worker thread ahead of a hint request, which then
  // finds its steps ready (off: the request solves; for measuring that).
  bool prepareHintsAhead = true;

  // Collaborators set by the scene.
  GameFlow* gameFlow = nullptr;
  SavedProgressStore* progressStore = nullptr;
  InterstitialAds* ads = &NoInterstitialAds::shared();
  GameplaySounds sounds;
  GameplayHooks hooks;
  // Told of every finger's release on a block, with the finger's world point; tap: it went down and
  // up without a drag (the tap aid listens; none: taps do nothing more than any release).
  std::function<void(BlockObj& block, const engine::Vec3& fingerWorld, bool tap)> tapListener;

  // Run-time state.
  std::vector<BlockObj*> blockObjsInGame;
  std::vector<engine::Vec3> listStartPosition;
  std::vector<UndoAction> undoActions;
  BlockObj* shadowBlock = nullptr;
  bool isHint = false;
  std::int32_t countHint = 0;
  bool isWinGame = false;
  std::map<HEROID, bool> isHeroUsed;
  Level* currentLevel = nullptr;

  std::vector<BlockObj*> blockObjsWidth1;
  std::vector<BlockObj*> blockObjsWidth2a, blockObjsWidth2b, blockObjsWidth2c, blockObjsWidth2d, blockObjsWidth2e;
  std::vector<BlockObj*> blockObjsHeight2a, blockObjsHeight2b, blockObjsHeight2c, blockObjsHeight2d, blockObjsHeight2e;
  std::vector<BlockObj*> blockObjSpeicals;

  // The 4 × 5 snap points: entry [i][j] is (i, j).
  const std::array<std::array<engine::Vec3, kRows>, kColumns>& GetGridPos() const { return mGridPos; }

  void PlayGame(float waitTime);
  void Reset(bool move);
  void AddMove(BlockObj* currentBlockObj, engine::GameObject* block, const engine::Vec3& oldPosition,
               const engine::Vec3& newPosition);
  void WinGame();
  void HideAllBlock();
  // Ends the drag of the held block, if any, as its release would (popups opening call it).
  void EndDrag();
  void VisibleButton(bool visible);
  void ClearAllGrid();
  void UpdateAllGrid();
  std::vector<GridContainer>& GridInGame() { return gridInGame; }

  BlockObj* GetBlockObj(std::int32_t width, std::int32_t height, bool blockSpecialType, bool isHitSpecial,
                        std::int32_t verticalIndex, std::int32_t horizontalIndex, bool isHintBlock);
  // 3 for the main block; 1 for 2 × 1, 3 for 2 × 2, 2 for 1 × 2; 0 otherwise.
  static std::int32_t GetBlockType(std::int32_t width, std::int32_t height, bool blockSpecialType);

  // The unfinished game as the saved-progress store stores it.
  ProgressData progressDataToSave() const;

  // Hint playback. HintGame solves the position on the field and shows its first step;
  // ShowHintGame shows step numberHint for block `position` of blockObjsInGame. A release is
  // acceptable outside playback; during it only on the shadow's cell, which takes the step (the
  // landing sound plays either way). doTheHint takes the step for the player (the next control),
  // unDoHint takes the last one back (the previous control). FinishHintGame ends playback.
  void HintGame();
  void ShowHintGame(std::int32_t position, std::int32_t numberHint);
  bool checkIsInHitOrNormalMove(const engine::Vec3& lastPosition);
  void doTheHint();
  void unDoHint();
  void FinishHintGame();
  // The board as 5 lines of 4 characters, for the debug log.
  static std::string showBoard(std::string_view charBoard);
  // The steps of the last hint request (the current level's hint container).
  const std::vector<HintInfor>& hintSteps() const;
  // Whether the steps of the settled position on the field are worked out already.
  bool hintStepsReady();
  // Whether a release at the point would be taken as a move's end: always outside hint playback,
  // during it only on the shadow's cell (what checkIsInHitOrNormalMove decides, without its sound
  // or its advancing the playback).
  bool acceptsReleaseAt(const engine::Vec3& point) const;

  // The position of the settled blocks (each block's last settled cell; a held block's is where
  // its touch began), as the 20-character board in the level's letters and as cells.
  std::string settledBoard() const;
  std::vector<FieldRect> settledRects() const;

  // Takes the newest recorded move back (nothing while a block is held); without one left the
  // undo control is disabled. Never solves.
  void UndoGame();
  // Every block back to its start (sliding in again with move), the count 0, the controls and
  // touch back after the entry. Reuses the blocks on the field; never solves.
  void ReplayGame(bool move);
  // Lays the saved game out after waitTime seconds (the blocks slide in to the saved cells, the
  // saved count, an empty undo list). False, with nothing changed, when there is no saved game
  // or it does not fit the catalogue; a record that does not fit is deleted with the reason in
  // the error log.
  bool ResumeGame(float waitTime);

  PlayingManager();
  ~PlayingManager() override;
  void awake() override;
  void update(float dt) override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;

 private:
  void setUpLevel();
  void clearField();
  void layOutSavedGame(const ProgressData& p, Level* level);
  void advanceHint();
  std::vector<char16_t> levelLetters() const;
  void showStepLabel(std::int32_t done, std::size_t steps);
  bool fitsOnField(const BlockObj& moving, std::int32_t x, std::int32_t y) const;
  void saveGame();
  void deleteSavedGame();
  void setControl(std::size_t index, bool interactable);
  std::vector<BlockObj*>& pool(int templateIndex);
  BlockObj* take(int templateIndex, bool reusePooled);

  std::array<std::array<engine::Vec3, kRows>, kColumns> mGridPos{};
  std::size_t enteringCount_ = 0;  // blocks of the level a set-up is laying out
  std::unique_ptr<HintPrefetch> prefetch_;
  std::string prepared_;  // the settled position last handed to prefetch_, and its level's letters
  std::vector<char16_t> preparedLetters_;
};

}  // namespace klotski
