// Taking moves back, replaying the level from its start, and laying a saved game back out.
// None of them solves anything.
#include <string>

#include "engine/core/log.hpp"
#include "engine/kit/hand_pointer.hpp"
#include "engine/kit/input_gate.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/levels/level_catalogue.hpp"
#include "game/levels/progress_fit.hpp"
#include "game/levels/saved_progress_store.hpp"

namespace klotski {

void PlayingManager::UndoGame() {
  if (BlockObj::islocking) return;
  if (!undoActions.empty()) {
    UndoAction last = undoActions.back();
    last.Action();
    undoActions.pop_back();
    UpdateAllGrid();
    if (gameFlow) gameFlow->UpdateMove(true);
    saveGame();  // the count and the block as they are now
  }
  if (undoActions.empty()) setControl(kUndoControl, false);
}

void PlayingManager::ReplayGame(bool move) {
  Reset(!move);
  ClearAllGrid();
  for (std::size_t i = 0; i < blockObjsInGame.size() && i < listStartPosition.size(); ++i) {
    BlockObj* b = blockObjsInGame[i];
    b->SetUp(listStartPosition[i], std::int32_t(i) + 1, move);
    b->gameObject().setActive(true);  // blocks hidden by a win come back
  }
  if (handPointer) handPointer->Stop();
  if (shadowBlock) shadowBlock->gameObject().setActive(false);
  if (gameFlow) gameFlow->RePlayGame(0);
  if (BoosterManager::instance) BoosterManager::instance->isCanSave = true;
  saveGame();  // a kill from now on resumes the level from its start, not from before the replay
}

bool PlayingManager::ResumeGame(float waitTime) {
  if (!progressStore || !gameFlow) return false;
  std::optional<ProgressData> saved = progressStore->readSavedGame();  // damaged records are gone
  if (!saved) return false;
  LevelCatalogue& catalogue = gameFlow->catalogue();
  std::string why;
  Level* level = savedGameLevel(*saved, catalogue, why);
  if (!level) {
    engine::log::error("saved game deleted, it cannot be resumed: " + why);
    progressStore->deleteSavedGame();
    return false;
  }

  if (hooks.levelStarting) hooks.levelStarting();
  clearField();
  blockObjsInGame.clear();
  listStartPosition.clear();
  isHeroUsed = {};
  catalogue.SelectedGameMode(level->gameMode);
  // The pack's own name tag; a saved one that no longer matches would only be written back.
  LevelCatalogue::GAME_MODE = catalogue.CurrentGameMode ? catalogue.CurrentGameMode->nameGameMode : saved->GameMode;
  currentLevel = level;
  catalogue.CurrentLevel = level;
  engine::InputGate::of(scene()).disableTouch();
  if (BoosterManager* b = BoosterManager::instance) {
    b->IsMoveBeginGame(false);
    b->isCanSave = false;  // until the blocks are laid out again
  }
  invoke(waitTime, [this, p = std::move(*saved), level] { layOutSavedGame(p, level); });
  return true;
}

void PlayingManager::layOutSavedGame(const ProgressData& p, Level* level) {
  const std::vector<BlockObjToSave>& saved = p.blocksInGameToSave.blocks;
  enteringCount_ = saved.size();
  Reset(false);
  currentLevel = level;
  for (std::size_t i = 0; i < saved.size(); ++i) {
    const BlockObjToSave& s = saved[i];
    BlockObj* b = GetBlockObj(s.width, s.height, s.blockMain, false, s.verticalIndex, s.horizontalIndex, false);
    if (!b) continue;
    b->height = s.height;
    b->blockMain = s.blockMain;
    b->verticalIndex = s.verticalIndex;
    b->horizontalIndex = s.horizontalIndex;
    b->charName = s.charName;
    b->blockStyle = s.blockStyle;
    b->width = s.width;
    b->isHitSpecial = false;
    // A settled position is a cell; the record is read back as floats.
    const engine::Vec3 at{float(savedCell(s.localPosition.x)), float(savedCell(s.localPosition.y)), 0};
    b->gameObject().setLocalPosition(at);
    b->savePosition = at;
    b->gameObject().setActive(true);
    b->gameObject().setName("Block_" + std::to_string(i));
    b->SetUp(at, std::int32_t(i) + 1, true);
    blockObjsInGame.push_back(b);
  }
  for (const Point3& q : p.listStartPosition)
    listStartPosition.push_back({float(savedCell(q.x)), float(savedCell(q.y)), 0});
  if (gameFlow) gameFlow->PlayGame(p.movestep);
  if (BoosterManager::instance) BoosterManager::instance->isCanSave = true;
}

}  // namespace klotski
