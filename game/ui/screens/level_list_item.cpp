/*
 * Fills a level card and reuses its block images from one level to the next. Setup hides the
 * earlier images, reads the level's state and schedules buildThumbnail, which asks GetBlockObj for
 * an image per block and stretches it over the block's cells. GetBlockObj picks a template by the
 * block's shape and by which heroes are already drawn, and take then finds or makes the image. An
 * image's active flag doubles as its in-use mark, so hiding an image frees it and showing it
 * claims it. A tap acts on the state read at the last Setup.
 */
#include "game/ui/screens/level_list_item.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/levels/block_infor.hpp"
#include "game/levels/hero_order.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "game/ui/ui_controller.hpp"

namespace klotski {

namespace {

// Indices into blockTemplates; the lying and standing blocks use the others.
constexpr int kSingleImage = 0;
constexpr int kMainImage = 10;

}  // namespace

engine::RectTransform* BlockLevelShow::GetRect() {
  if (!rect) rect = gameObject().getComponent<engine::RectTransform>();
  if (!rect) rect = &gameObject().addComponent<engine::RectTransform>();
  return rect;
}

engine::UiImage* BlockLevelShow::GetImage() {
  if (!image) image = gameObject().getComponentInChildren<engine::UiImage>();
  return image;
}

GameManager* LevelListItem::manager() const { return gameManager ? gameManager : GameManager::instance; }

void LevelListItem::Setup(Level& level) {
  // A thumbnail still waiting from an earlier set-up would draw the earlier level.
  thumbnailTask_.cancel();
  // Hiding is what returns the images to their pools, since take looks for inactive ones. The list
  // must be cleared too, or images of the earlier level would be hidden again after being handed
  // out elsewhere.
  for (BlockLevelShow* b : blockObjsInLevel) b->gameObject().setActive(false);
  blockObjsInLevel.clear();
  level.LoadBlock();
  if (levelText) levelText->text = std::to_string(level.levelShowStage) + "." + level.title();
  dataObject = &level;
  setUpState(level);
  // The heroes are handed out afresh for each level, so the same level gets the same artwork
  // whichever card shows it.
  isHeroUsed = {};
  thumbnailTask_ = invoke(kThumbnailDelay, [this] { buildThumbnail(); });
}

void LevelListItem::setUpState(Level& level) {
  const GameManager* gm = manager();
  // Without a game manager the level counts as open, not completed and not current.
  locked = gm ? gm->isLevelLocked(level) : false;
  completed = gm ? gm->isLevelCompleted(level) : false;
  current = gm ? gm->isLevelCurrent(level) : false;
  if (lockedObj) lockedObj->setActive(locked);
  if (fadeObj) fadeObj->setActive(locked);
  if (starObj) starObj->setActive(completed);
  if (completeObj) completeObj->setActive(completed);
  if (highLightObj) highLightObj->setActive(current);
  if (!completed) return;
  // Slots for the level's full stars, the first `stars` of them lit. A level may give more
  // stars than the card has slots (a minimum above the hardest level's): the slots there are shown.
  const int stars = level.GetStar();
  // One slot per ten of mini(), rounded up: 25 gives (25 + 9) / 10 = 3 slots, 30 also gives 3, and
  // 31 gives 4.
  const int slots = std::min<int>(int(starsLight.size()), (level.mini() + 9) / 10);
  // The card may have shown another level before, so each slot is first hidden and each star lit;
  // the loops below then show the slots needed and turn off the stars not earned. With 3 slots and
  // 2 stars, slots 0 to 2 appear and the stars from index 2 on go dark.
  for (engine::GameObject* lit : starsLight) {
    if (engine::GameObject* slot = lit->parent()) slot->setActive(false);
    lit->setActive(true);
  }
  for (int i = 0; i < slots; ++i)
    if (engine::GameObject* slot = starsLight[std::size_t(i)]->parent()) slot->setActive(true);
  for (int i = std::max(0, stars); i < int(starsLight.size()); ++i) starsLight[std::size_t(i)]->setActive(false);
  if (layoutStarSlots) layoutStarSlots(slots);
}

void LevelListItem::buildThumbnail() {
  if (!dataObject) return;
  // A reference to the level's own records: blockMain and the limits put on x and y below are
  // written back to the level, not to a copy.
  std::vector<BlockInfor>& blocks = dataObject->levelData.blockInfors;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    BlockInfor& b = blocks[i];
    if (i == 0) b.blockMain = true;
    BlockLevelShow* image = GetBlockObj(b, i == 0);
    if (!image) continue;
    blockObjsInLevel.push_back(image);
    b.x = std::min(b.x, 5);
    b.y = std::min(b.y, 5);
    engine::GameObject& o = image->gameObject();
    // Must come before the next GetBlockObj call: take treats an inactive image as free and would
    // hand this one out again.
    o.setActive(true);
    if (blockContainer && o.parent() != blockContainer) o.setParent(blockContainer);
    // At the anchor of row y, column x, spanning the block's cells.
    const int x = std::max(0, b.x), y = std::max(0, b.y);
    if (std::size_t(y) >= gridContainers.size() || std::size_t(x) >= gridContainers[std::size_t(y)].grids.size())
      continue;
    engine::GameObject* anchor = gridContainers[std::size_t(y)].grids[std::size_t(x)];
    const engine::RectTransform* at = anchor ? anchor->getComponent<engine::RectTransform>() : nullptr;
    engine::RectTransform* rt = image->GetRect();
    // The corner is a fraction of the container. Without an anchor object it is worked out from
    // the cell: x 1, y 2 on a 4 by 5 board gives (0.25, 0.4).
    const engine::Vec2 corner = at ? at->anchorMin : engine::Vec2{float(x) / columns, float(y) / rows};
    const float w = float(std::max(1, b.width)), h = float(std::max(1, b.height));
    rt->anchorMin = corner;
    // A block 2 wide and 1 high at (0.25, 0.4) ends at (0.75, 0.6). With sizeDelta and position at
    // zero the anchors alone set the rectangle, so it follows the container's size.
    rt->anchorMax = {corner.x + w / columns, corner.y + h / rows};
    rt->pivot = {0, 0};
    rt->sizeDelta = {0, 0};
    rt->setAnchoredPosition({0, 0});
  }
}

// The image pool for a template index. Index 10 has no pool, because take serves the main image
// before it gets here; index 0 and anything not listed share the single-cell pool.
std::vector<BlockLevelShow*>& LevelListItem::pool(int index) {
  switch (index) {
    case 1: return blockObjsWidth2a;
    case 2: return blockObjsWidth2b;
    case 3: return blockObjsWidth2c;
    case 4: return blockObjsWidth2d;
    case 5: return blockObjsWidth2e;
    case 6: return blockObjsHeight2a;
    case 7: return blockObjsHeight2b;
    case 8: return blockObjsHeight2c;
    case 9: return blockObjsHeight2d;
    case 11: return blockObjsHeight2e;
    default: return blockObjsWidth1;
  }
}

// Returns an image made from the template at this index, reusing a hidden one before making
// another, so a pool grows to the largest number shown at once. The main image has no pool: the
// card makes one and keeps it. The result is null when a new image is needed but its template or
// the container is not set.
BlockLevelShow* LevelListItem::take(int index) {
  if (index == kMainImage) {
    if (!blockSpecial && blockTemplates[kMainImage] && blockContainer) {
      engine::GameObject& o = scene().instantiate(*blockTemplates[kMainImage], blockContainer);
      blockSpecial = o.getComponent<BlockLevelShow>();
      if (!blockSpecial) blockSpecial = &o.addComponent<BlockLevelShow>();
    }
    return blockSpecial;
  }
  std::vector<BlockLevelShow*>& p = pool(index);
  for (BlockLevelShow* b : p)
    if (!b->gameObject().activeSelf()) return b;
  if (!blockTemplates[std::size_t(index)] || !blockContainer) return nullptr;
  engine::GameObject& o = scene().instantiate(*blockTemplates[std::size_t(index)], blockContainer);
  BlockLevelShow* b = o.getComponent<BlockLevelShow>();
  if (!b) b = &o.addComponent<BlockLevelShow>();
  p.push_back(b);
  return b;
}

// The main block, and a block that is not 1 by 1, 2 by 1 or 1 by 2, gets the main image. A
// two-cell block gets the first hero in its order that is not yet used, so two lying blocks take
// the first two heroes of the lying order. The hero is marked before take runs, and so stays used
// even if no image comes back.
BlockLevelShow* LevelListItem::GetBlockObj(const BlockInfor& block, bool isMain) {
  const bool single = block.width == 1 && block.height == 1;
  const bool lying = block.width == 2 && block.height == 1;
  const bool standing = block.width == 1 && block.height == 2;
  if (isMain || (!single && !lying && !standing)) return take(kMainImage);
  if (single) return take(kSingleImage);
  const auto& order = lying ? kLyingHeroOrder : kStandingHeroOrder;
  for (HEROID hero : order) {
    if (isHeroUsed[hero]) continue;
    isHeroUsed[hero] = true;
    return take(lying ? lyingHeroTemplate(hero) : standingHeroTemplate(hero));
  }
  // Every general is drawn already: the artwork the play field gives such a block.
  return take(lying ? kSpareLyingTemplate : kSpareStandingTemplate);
}

void LevelListItem::OnEventClicked() {
  GameManager* gm = manager();
  if (!gm || !dataObject) return;
  Level& level = *dataObject;
  if (locked) {
    UIController* ui = UIController::instance;
    if (!ui || !ui->toolUseQuery) {
      engine::log::error("level " + std::to_string(level.levelShowStage) + " is locked and there is no tool-use dialog");
      return;
    }
    // The action holds the level and the manager, not the card, so refilling the card while the
    // dialog is open does not change which level is unlocked and started. The level must outlive
    // the dialog.
    ui->toolUseQuery->SetToolReason(ToolUseQueryScript::USE_UNLOCK,
                                    [gm, &level] {
                                      level.SetUnlock();
                                      gm->StartLevel(level);
                                    },
                                    level.title());
    ui->toolUseQuery->Show();
    return;
  }
  gm->OpenLevel(level.gameMode, level.levelStage);
}

}  // namespace klotski
