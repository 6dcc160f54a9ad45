#include "game/gameplay/playing_manager.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/kit/hand_pointer.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/physics/box_collider.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/hint_prefetch.hpp"
#include "game/levels/hero_order.hpp"
#include "game/levels/level_catalogue.hpp"
#include "game/levels/saved_progress_store.hpp"

namespace klotski {
namespace {

constexpr int kSingleTemplate = 0;
constexpr int kMainTemplate = 10;

BoosterManager* boosters() { return BoosterManager::instance; }

}  // namespace

PlayingManager::PlayingManager() = default;
PlayingManager::~PlayingManager() = default;

void PlayingManager::awake() {
  instance = this;
  prefetch_ = std::make_unique<HintPrefetch>();
  for (int i = 0; i < kColumns; ++i)
    for (int j = 0; j < kRows; ++j) mGridPos[i][j] = {float(i), float(j), 0};
  if (blockTemplates.size() < kTemplateCount) engine::log::error("play field: the scene supplies fewer than 12 block templates");
  bool gridOk = gridInGame.size() >= kGridTableSize;
  for (std::size_t r = 0; gridOk && r < kGridTableSize; ++r) gridOk = gridInGame[r].grids.size() >= kGridTableSize;
  if (!gridOk) engine::log::error("play field: the scene supplies a cell-reference table smaller than 6 x 6");
  if (progressStore) {
    progressStore->canSave = [] { return boosters() && boosters()->isCanSave; };
    progressStore->progressProvider = [this] { return progressDataToSave(); };
  }
  // The hint panel's controls; like every control they ask the input gate first.
  auto wire = [this](engine::Button* b, void (PlayingManager::*action)()) {
    if (!b) return;
    b->onClick.add([this, action] {
      if (!engine::InputGate::of(scene()).canInput(0.25f, true)) return;
      (this->*action)();
    });
  };
  wire(nextHintBtn, &PlayingManager::doTheHint);
  wire(preHintBtn, &PlayingManager::unDoHint);
  if (hintContent) hintContent->setActive(false);
}

void PlayingManager::onDestroy() {
  prefetch_.reset();  // joins its worker
  if (instance == this) instance = nullptr;
  if (progressStore) {
    progressStore->canSave = nullptr;
    progressStore->progressProvider = nullptr;
  }
}

std::int32_t PlayingManager::GetBlockType(std::int32_t width, std::int32_t height, bool blockSpecialType) {
  if (blockSpecialType) return 3;
  if (width == 2 && height == 1) return 1;
  if (width == 2 && height == 2) return 3;
  if (width == 1 && height == 2) return 2;
  return 0;
}

std::vector<BlockObj*>& PlayingManager::pool(int templateIndex) {
  switch (templateIndex) {
    case 0: return blockObjsWidth1;
    case 1: return blockObjsWidth2a;
    case 2: return blockObjsWidth2b;
    case 3: return blockObjsWidth2c;
    case 4: return blockObjsWidth2d;
    case 5: return blockObjsWidth2e;
    case 6: return blockObjsHeight2a;
    case 7: return blockObjsHeight2b;
    case 8: return blockObjsHeight2c;
    case 9: return blockObjsHeight2d;
    case 10: return blockObjSpeicals;
    default: return blockObjsHeight2e;
  }
}

BlockObj* PlayingManager::take(int templateIndex, bool reusePooled) {
  std::vector<BlockObj*>& list = pool(templateIndex);
  BlockObj* found = nullptr;
  if (reusePooled)
    for (BlockObj* b : list)
      if (!b->gameObject().activeInHierarchy()) found = b;  // the last inactive one
  if (found) return found;
  if (templateIndex >= int(blockTemplates.size()) || !blockTemplates[templateIndex] || !blockContainer) {
    engine::log::error("play field: block template " + std::to_string(templateIndex) + " is missing");
    return nullptr;
  }
  engine::GameObject& o = gameObject().scene().instantiate(*blockTemplates[templateIndex], blockContainer);
  BlockObj* b = o.getComponent<BlockObj>();
  if (!b) {
    engine::log::error("play field: block template " + std::to_string(templateIndex) + " has no block component");
    o.destroy();
    return nullptr;
  }
  list.push_back(b);
  return b;
}

BlockObj* PlayingManager::GetBlockObj(std::int32_t width, std::int32_t height, bool blockSpecialType,
                                      bool isHitSpecialIn, std::int32_t /*verticalIndex*/,
                                      std::int32_t /*horizontalIndex*/, bool isHintBlock) {
  std::int32_t c = GetBlockType(width, height, blockSpecialType);
  int templateIndex = kSingleTemplate;
  bool reuse = true;
  if (c == 1 || c == 2) {
    bool handedOut = false;
    for (HEROID hero : c == 1 ? kLyingHeroOrder : kStandingHeroOrder) {
      if (isHeroUsed.count(hero)) continue;
      isHeroUsed[hero] = true;
      templateIndex = c == 1 ? lyingHeroTemplate(hero) : standingHeroTemplate(hero);
      handedOut = true;
      break;
    }
    if (!handedOut) {
      // Every general is on the field already: a block of the same shape with the artwork the
      // hint shadow uses (templates 1 and 6), for hint shadows and field blocks alike. A field
      // block is always a fresh one; a shadow, whose picture is hidden, reuses one no longer in
      // use, so that every step of every hint does not leave another object behind.
      reuse = isHintBlock;
      templateIndex = c == 1 ? kSpareLyingTemplate : kSpareStandingTemplate;
    }
  } else if (c == 3) {
    templateIndex = kMainTemplate;
    reuse = !isHitSpecialIn;
  }
  BlockObj* b = take(templateIndex, reuse);
  if (!b) return nullptr;
  b->VisibleImageObj(true);
  if (b->hintObj) b->hintObj->setActive(false);
  if (b->fadeObj) b->fadeObj->setActive(false);
  if (auto* col = b->collider()) col->setEnabled(true);
  return b;
}

void PlayingManager::PlayGame(float waitTime) {
  if (hooks.levelStarting) hooks.levelStarting();
  ads->IsInterstitialAvailable();
  clearField();
  blockObjsInGame.clear();
  listStartPosition.clear();
  isHeroUsed = {};
  engine::InputGate::of(scene()).disableTouch();
  if (boosters()) {
    boosters()->IsMoveBeginGame(false);
    // The field is empty until the set-up: a save now would overwrite the saved game with nothing.
    boosters()->isCanSave = false;
  }
  // A second call before the first set-up has run schedules a second set-up; callers open a
  // level once per screen visit.
  invoke(waitTime, [this] { setUpLevel(); });
}

void PlayingManager::setUpLevel() {
  Level* level = gameFlow ? gameFlow->catalogue().CurrentLevel : nullptr;
  if (level) level->LoadBlock();
  enteringCount_ = level ? level->levelData.blockInfors.size() : 0;
  Reset(false);
  currentLevel = level;
  if (!level) {
    engine::log::error("play field: no current level to lay out");
    return;
  }
  std::vector<BlockInfor>& records = level->levelData.blockInfors;
  for (std::size_t i = 0; i < records.size(); ++i) {
    BlockInfor& r = records[i];
    if (i == 0) r.blockMain = true;
    std::int32_t horizontalIndex = 0, verticalIndex = 0;
    if (r.blockStyle == 2) horizontalIndex = std::int32_t(r.charName) - 'B';
    else if (r.blockStyle == 3) verticalIndex = std::int32_t(r.charName) - 'H';
    BlockObj* b = GetBlockObj(r.width, r.height, r.blockMain, false, verticalIndex, horizontalIndex, false);
    if (!b) continue;
    b->width = r.width;
    b->height = r.height;
    b->blockMain = r.blockMain;
    b->charName = r.charName;
    b->blockStyle = r.blockStyle;
    b->horizontalIndex = horizontalIndex;
    b->verticalIndex = verticalIndex;
    b->isHitSpecial = false;
    b->gameObject().setActive(true);
    if (r.y >= 6) r.y = 5;
    if (r.x >= 6) r.x = 5;
    b->gameObject().setName("Block_" + std::to_string(i));
    engine::Vec3 p{float(r.x), float(r.y), 0};
    b->savePosition = p;
    b->SetUp(p, std::int32_t(i) + 1, true);
    blockObjsInGame.push_back(b);
    listStartPosition.push_back(p);
  }
  deleteSavedGame();
  if (boosters()) boosters()->isCanSave = true;
}

void PlayingManager::clearField() {
  // Blocks go back to their pools by becoming inactive; a level opened over one still on the field
  // (no hide or win in between) would otherwise leave the old blocks standing and lay new ones out.
  FinishHintGame();
  for (BlockObj* b : blockObjsInGame) b->gameObject().setActive(false);
  if (shadowBlock) {
    shadowBlock->gameObject().setActive(false);
    shadowBlock = nullptr;
  }
}

void PlayingManager::Reset(bool move) {
  FinishHintGame();  // the overlays, the hand and the panel of a playback the reset cuts short
  isWinGame = false;
  if (arrowImage) arrowImage->setActive(true);
  if (boosters()) boosters()->IsMoveBeginGame(move);
  if (!move) VisibleButton(false);
  undoActions.clear();
  setControl(kUndoControl, false);
  isHint = false;
  countHint = 0;
  if (shadowBlock) {
    shadowBlock->gameObject().setActive(false);
    shadowBlock = nullptr;
  }
  // Until the last block's entry animation ends: n blocks, 0.2 s apart, 0.5 s each. A set-up
  // counts the level entering the field; a replay the blocks already on it.
  std::size_t n = enteringCount_ ? enteringCount_ : blockObjsInGame.size();
  enteringCount_ = 0;
  double delay = double(n) * BlockObj::kEntryDelayStep + BlockObj::kEntryDuration;
  invoke(delay, [this] {
    if (boosters()) boosters()->IsMoveBeginGame(true);
    VisibleButton(true);
    engine::InputGate::of(scene()).enableTouch();
  });
}

void PlayingManager::AddMove(BlockObj* currentBlockObj, engine::GameObject* block, const engine::Vec3& oldPosition,
                             const engine::Vec3& newPosition) {
  undoActions.push_back(UndoAction{block, currentBlockObj, oldPosition});
  if (!isHint) setControl(kUndoControl, true);
  if (gameFlow) gameFlow->UpdateMove(false);
  // Progress is never lost: every counted move is stored at once, the moved block on the cell it
  // is being put on, so a crash or a kill loses at most the move in flight.
  if (currentBlockObj) currentBlockObj->savePosition = newPosition;
  saveGame();
}

void PlayingManager::WinGame() {
  sounds.play(sounds.xiuflashSound);
  sounds.play(sounds.WinGameSound);
  FinishHintGame();
  for (BlockObj* b : blockObjsInGame) b->gameObject().setActive(false);
  VisibleButton(false);
  if (gameFlow) gameFlow->WinGame();
  if (hooks.rememberedDisplayName && !hooks.rememberedDisplayName().empty() && hooks.uploadScore) hooks.uploadScore();
  isWinGame = true;
  deleteSavedGame();
  if (boosters()) boosters()->isCanSave = false;
}

void PlayingManager::EndDrag() {
  for (BlockObj* b : blockObjsInGame)
    if (b->isDowned) b->EndDrag();
}

void PlayingManager::HideAllBlock() {
  if (!isWinGame) saveGame();
  for (BlockObj* b : blockObjsInGame) b->gameObject().setActive(false);
  FinishHintGame();
  if (shadowBlock) {
    shadowBlock->gameObject().setActive(false);
    shadowBlock = nullptr;
  }
  if (handPointer) handPointer->Stop();
}

void PlayingManager::onApplicationPause(bool paused) {
  if (paused) saveGame();
}

void PlayingManager::saveGame() {
  if (progressStore) progressStore->saveGame();
}

void PlayingManager::deleteSavedGame() {
  if (progressStore) progressStore->deleteSavedGame();
}

void PlayingManager::setControl(std::size_t index, bool interactable) {
  if (index < buttonsInGame.size() && buttonsInGame[index]) buttonsInGame[index]->setInteractable(interactable);
}

void PlayingManager::VisibleButton(bool visible) {
  for (engine::Button* c : buttonsInGame)
    if (c) c->setInteractable(visible);
}

void PlayingManager::ClearAllGrid() {
  for (std::size_t r = 0; r < gridInGame.size() && r < kGridTableSize; ++r)
    for (std::size_t k = 0; k < gridInGame[r].grids.size() && k < kGridTableSize; ++k) gridInGame[r].grids[k] = nullptr;
}

void PlayingManager::UpdateAllGrid() { ClearAllGrid(); }

ProgressData PlayingManager::progressDataToSave() const {
  ProgressData p;
  for (const BlockObj* b : blockObjsInGame) {
    BlockObjToSave s;
    s.charName = b->charName;
    s.blockStyle = b->blockStyle;
    s.width = b->width;
    s.height = b->height;
    s.blockMain = b->blockMain;
    s.isHitSpecial = b->isHitSpecial;
    s.verticalIndex = b->verticalIndex;
    s.horizontalIndex = b->horizontalIndex;
    s.localPosition = {b->savePosition.x, b->savePosition.y, b->savePosition.z};
    p.blocksInGameToSave.blocks.push_back(s);
  }
  for (const engine::Vec3& v : listStartPosition) p.listStartPosition.push_back({v.x, v.y, v.z});
  p.GameMode = LevelCatalogue::GAME_MODE;
  if (gameFlow) {
    p.movestep = gameFlow->moveCount();
    p.GameId = gameModeValue(gameFlow->catalogue().levelGameMode);
  }
  if (currentLevel) {
    p.levelState = currentLevel->levelStage - 1;
    // The pack of the level on the field: once the field is closed another pack may be picked,
    // and a save from there (background, quit) must still name the level whose blocks it holds.
    p.GameId = gameModeValue(currentLevel->gameMode);
    if (gameFlow)
      if (const GameModeInfor* mode = gameFlow->catalogue().findGameMode(currentLevel->gameMode))
        p.GameMode = mode->nameGameMode;
  }
  return p;
}

}  // namespace klotski
