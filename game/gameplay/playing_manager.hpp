#pragma once
// The play field's controller: lays a level out as block objects (pooled per template), hands
// out the generals' artwork, keeps the start positions, records and counts every finished move,
// reacts to the win, and hides the field (saving the unfinished game) when the play screen closes
// or the app goes to the background.
//
//   auto& field = fieldObject.addComponent<klotski::PlayingManager>();
//   field.blockTemplates = {...12 templates...};  field.blockContainer = &container;
//   field.gameFlow = &gameManager;  field.progressStore = &store;  ...   // set by the scene
//   field.PlayGame(0.06f);        // after 0.06 s the blocks slide in; input opens when all are in
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/button.hpp"
#include "game/gameplay/block_obj.hpp"
#include "game/gameplay/gameplay_hooks.hpp"
#include "game/gameplay/mono_handler.hpp"
#include "game/gameplay/undo_action.hpp"
#include "game/levels/game_mode_id.hpp"
#include "game/levels/grid_container.hpp"
#include "game/levels/level.hpp"
#include "game/levels/progress_data.hpp"

namespace klotski {

class SavedProgressStore;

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

  // Values set in the scene.
  std::vector<const engine::Template*> blockTemplates;  // the 12 templates, by index
  engine::GameObject* blockContainer = nullptr;
  engine::GameObject* arrowImage = nullptr;
  std::vector<engine::Button*> buttonsInGame;
  engine::GameObject* hintContent = nullptr;
  std::vector<GridContainer> gridInGame;

  // Collaborators set by the scene.
  GameFlow* gameFlow = nullptr;
  SavedProgressStore* progressStore = nullptr;
  InterstitialAds* ads = &NoInterstitialAds::shared();
  GameplaySounds sounds;
  GameplayHooks hooks;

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

  // Outside hint playback every release is acceptable; the landing sound plays either way.
  bool checkIsInHitOrNormalMove(const engine::Vec3& lastPosition);
  void FinishHintGame();

  void awake() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;

 private:
  void setUpLevel();
  void saveGame();
  void deleteSavedGame();
  void setControl(std::size_t index, bool interactable);
  std::vector<BlockObj*>& pool(int templateIndex);
  BlockObj* take(int templateIndex, bool reusePooled);

  std::array<std::array<engine::Vec3, kRows>, kColumns> mGridPos{};
  std::size_t enteringCount_ = 0;  // blocks of the level a set-up is laying out
};

}  // namespace klotski
