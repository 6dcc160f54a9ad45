// Hint playback on the play field: the position on the field is solved, and the player is led
// through the steps one at a time with a see-through target (the shadow), dimmed blocks and a
// pointing hand. Only the shown move is accepted; the next control takes it for the player, the
// previous control takes the last one back.
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/hand_pointer.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/gameplay/hint_prefetch.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/puzzle/klotski_hints.hpp"

namespace klotski {
namespace {

// Where the hand points on a block: the middle of its picture (a block's position is its
// lower-left cell).
engine::Vec3 centreOf(const BlockObj& b) {
  engine::Vec3 p = b.gameObject().worldPosition();
  return {p.x + float(b.width) / 2, p.y + float(b.height) / 2, p.z};
}

void showFade(BlockObj& b, bool shown) {
  if (b.fadeObj) b.fadeObj->setActive(shown);
}

// The one step shown when the planner has none (the position is solved, or has no solution):
// the main block one row down into the exit.
const HintInfor kFallbackStep{0, -1, 0};

}  // namespace

std::string PlayingManager::showBoard(std::string_view charBoard) { return klotskiHints::showBoard(charBoard); }

const std::vector<HintInfor>& PlayingManager::hintSteps() const {
  static const std::vector<HintInfor> none;
  return currentLevel ? currentLevel->hintContainer.hints : none;
}

std::vector<char16_t> PlayingManager::levelLetters() const {
  std::vector<char16_t> letters;
  if (!currentLevel) return letters;
  letters.reserve(currentLevel->levelData.blockInfors.size());
  for (const BlockInfor& r : currentLevel->levelData.blockInfors) letters.push_back(r.charName);
  return letters;
}

std::string PlayingManager::settledBoard() const {
  std::vector<HintFieldBlock> field;
  field.reserve(blockObjsInGame.size());
  for (const BlockObj* b : blockObjsInGame)
    field.push_back({BlockObj::roundHalfEven(b->savePosition.x), BlockObj::roundHalfEven(b->savePosition.y),
                     b->blockStyle, b->charName});
  return klotskiHints::boardOfField(field);
}

void PlayingManager::update(float) {
  // The settled cells are known as soon as a level is laid out (the blocks slide in to them) and
  // after every move, undo or replay; a block held keeps its last settled cell.
  if (!prefetch_ || !prepareHintsAhead || !currentLevel || blockObjsInGame.empty() || isHint || isWinGame) return;
  std::string board = settledBoard();
  std::vector<char16_t> letters = levelLetters();
  if (board == prepared_ && letters == preparedLetters_) return;
  prepared_ = std::move(board);
  preparedLetters_ = std::move(letters);
  prefetch_->prepare(prepared_, preparedLetters_);
}

bool PlayingManager::hintStepsReady() {
  return prefetch_ && currentLevel && !blockObjsInGame.empty() && prefetch_->ready(settledBoard(), levelLetters());
}

void PlayingManager::HintGame() {
  if (!currentLevel || blockObjsInGame.empty()) {
    engine::log::error("HintGame: no level on the field");
    return;
  }
  // Each block where it has settled.
  std::vector<HintFieldBlock> field;
  field.reserve(blockObjsInGame.size());
  for (const BlockObj* b : blockObjsInGame)
    field.push_back({b->GetIntPositionX(), b->GetIntPositionY(), b->blockStyle, b->charName});
  const std::vector<char16_t> letters = levelLetters();
  std::string board = klotskiHints::formStartBoard(field);
  // Mostly worked out since the position settled; otherwise solved now.
  std::optional<std::vector<HintInfor>> ahead =
      prefetch_ && prepareHintsAhead ? prefetch_->take(board, letters) : std::nullopt;
  std::vector<HintInfor> steps =
      ahead ? std::move(*ahead) : klotskiHints::getHintList(board, klotskiHints::formBlockIndexMap(letters));
  if (steps.empty()) steps.push_back(kFallbackStep);
  currentLevel->hintContainer.hints = std::move(steps);

  setControl(kHintControl, false);
  setControl(kUndoControl, false);
  setControl(kReplayControl, false);
  isHint = true;
  countHint = 0;
  ShowHintGame(hintSteps()[0].blockIndex, 0);
}

void PlayingManager::ShowHintGame(std::int32_t position, std::int32_t numberHint) {
  const std::vector<HintInfor>& steps = hintSteps();
  if (position < 0 || std::size_t(position) >= blockObjsInGame.size() || numberHint < 0 ||
      std::size_t(numberHint) >= steps.size()) {
    engine::log::error("ShowHintGame: step " + std::to_string(numberHint) + " names no block on the field");
    FinishHintGame();
    return;
  }
  BlockObj& moving = *blockObjsInGame[std::size_t(position)];
  for (BlockObj* b : blockObjsInGame) showFade(*b, b != &moving);

  if (shadowBlock) {
    shadowBlock->gameObject().setActive(false);
    shadowBlock->VisibleImageObj(true);
    if (shadowBlock->hintObj) shadowBlock->hintObj->setActive(false);
  }
  BlockObj* shadow = GetBlockObj(moving.width, moving.height, moving.blockMain, moving.isHitSpecial,
                                 moving.verticalIndex, moving.horizontalIndex, true);
  if (!shadow) {
    FinishHintGame();
    return;
  }
  engine::GameObject& o = shadow->gameObject();
  o.setName("Block_Shadow_" + moving.gameObject().name());
  shadow->width = moving.width;
  shadow->height = moving.height;
  if (shadow->hintObj) shadow->hintObj->setActive(true);
  showFade(*shadow, false);
  shadow->VisibleImageObj(false);
  o.scene().tweens().killAll(o);  // a pooled block may still have been sliding in
  o.setActive(true);
  if (auto* c = shadow->collider()) c->setEnabled(false);
  const HintInfor& step = steps[std::size_t(numberHint)];
  o.setLocalPosition(moving.GetHintPosition(step.numberMoveRow, step.numberMoveCol));
  shadowBlock = shadow;

  if (handPointer) {
    handPointer->Stop();
    handPointer->StartMove(centreOf(moving), centreOf(*shadow));
  }
  showStepLabel(numberHint, steps.size());
  if (preHintBtn) preHintBtn->gameObject().setActive(numberHint != 0);
  if (hintContent) hintContent->setActive(true);
}

void PlayingManager::showStepLabel(std::int32_t done, std::size_t steps) {
  if (hintStepText) hintStepText->text = std::to_string(done) + "/" + std::to_string(steps);
}

std::vector<FieldRect> PlayingManager::settledRects() const {
  std::vector<FieldRect> rects;
  rects.reserve(blockObjsInGame.size());
  for (const BlockObj* b : blockObjsInGame)
    rects.push_back({BlockObj::roundHalfEven(b->savePosition.x), BlockObj::roundHalfEven(b->savePosition.y), b->width,
                     b->height});
  return rects;
}

bool PlayingManager::acceptsReleaseAt(const engine::Vec3& point) const {
  if (!isHint || !shadowBlock) return true;
  return BlockObj::roundHalfEven(point.x) == shadowBlock->GetIntPositionX() &&
         BlockObj::roundHalfEven(point.y) == shadowBlock->GetIntPositionY();
}

bool PlayingManager::checkIsInHitOrNormalMove(const engine::Vec3& lastPosition) {
  sounds.play(sounds.secondCollisionSound);
  if (!isHint || !shadowBlock) return true;
  const std::int32_t x = BlockObj::roundHalfEven(lastPosition.x), y = BlockObj::roundHalfEven(lastPosition.y);
  if (!acceptsReleaseAt(lastPosition)) return false;
  // Only the moving block can be held during playback. It lands on the target before the next
  // step is shown, so that step (often the same block again) starts from the cell it reached.
  const std::vector<HintInfor>& steps = hintSteps();
  if (std::size_t(countHint) < steps.size()) {
    const std::int32_t index = steps[std::size_t(countHint)].blockIndex;
    if (index >= 0 && std::size_t(index) < blockObjsInGame.size())
      blockObjsInGame[std::size_t(index)]->gameObject().setLocalPosition({float(x), float(y), 0});
  }
  advanceHint();
  return true;
}

void PlayingManager::advanceHint() {
  ++countHint;
  const std::vector<HintInfor>& steps = hintSteps();
  if (countHint >= MAX_HINT || std::size_t(countHint) >= steps.size()) {
    const std::int32_t done = countHint;  // the finish clears it
    FinishHintGame();
    showStepLabel(done, steps.size());
    return;
  }
  ShowHintGame(steps[std::size_t(countHint)].blockIndex, countHint);
}

bool PlayingManager::fitsOnField(const BlockObj& moving, std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x + moving.width > kColumns || y + moving.height > kRows) return false;
  for (const BlockObj* b : blockObjsInGame) {
    if (b == &moving) continue;
    const std::int32_t bx = b->GetIntPositionX(), by = b->GetIntPositionY();
    if (x < bx + b->width && bx < x + moving.width && y < by + b->height && by < y + moving.height) return false;
  }
  return true;
}

void PlayingManager::doTheHint() {
  // A held block is the finger's until it lifts.
  if (!isHint || !shadowBlock || BlockObj::islocking) return;
  const std::vector<HintInfor>& steps = hintSteps();
  if (std::size_t(countHint) >= steps.size()) return;
  const std::int32_t index = steps[std::size_t(countHint)].blockIndex;
  if (index < 0 || std::size_t(index) >= blockObjsInGame.size()) return;
  BlockObj& moving = *blockObjsInGame[std::size_t(index)];
  const std::int32_t x = shadowBlock->GetIntPositionX(), y = shadowBlock->GetIntPositionY();
  if (!fitsOnField(moving, x, y)) {
    // Only the fallback step can point off the board or onto another block: the main block on its
    // goal has solved the level; any other position cannot be helped by moving blocks into walls.
    const bool solved = moving.blockMain && moving.GetIntPositionX() == std::int32_t(moving.exitPos.x) &&
                        moving.GetIntPositionY() == std::int32_t(moving.exitPos.y);
    engine::log::debug(solved ? "doTheHint: the main block is on its goal" : "doTheHint: the step cannot be taken");
    FinishHintGame();
    if (solved && !isWinGame) WinGame();
    return;
  }
  const engine::Vec3 target{float(x), float(y), 0};
  AddMove(&moving, &moving.gameObject(), moving.gameObject().localPosition(), target);
  moving.gameObject().setLocalPosition(target);
  moving.savePosition = target;
  sounds.play(sounds.secondCollisionSound);
  advanceHint();
  // Put there at once, the main block never touches the exit body: its arrival on the goal wins.
  if (moving.blockMain && target == moving.exitPos && !isWinGame) WinGame();
}

void PlayingManager::unDoHint() {
  if (!isHint || countHint <= 0) return;
  const std::size_t before = undoActions.size();
  UndoGame();
  if (undoActions.size() == before) return;  // nothing taken back (a block is held)
  sounds.place(false);
  --countHint;
  ShowHintGame(hintSteps()[std::size_t(countHint)].blockIndex, countHint);
}

void PlayingManager::FinishHintGame() {
  if (!isHint) return;
  for (BlockObj* b : blockObjsInGame) showFade(*b, false);
  isHint = false;
  countHint = 0;
  VisibleButton(true);
  if (handPointer) handPointer->Stop();
  if (shadowBlock) shadowBlock->gameObject().setActive(false);
  if (hintContent) hintContent->setActive(false);
}

}  // namespace klotski
