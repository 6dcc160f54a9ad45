// The level pages as scene data: the header, one paged scroll view per pack, the page template
// (nine cards in a grid that fills the view) and the card template (number and name, thumbnail
// board with the 12 block-image templates, star slots, seal, lock, dimming and the current
// level's glow).
#include <algorithm>
#include <memory>
#include <string>

#include "engine/kit/screen_manager.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/grid_layout_group.hpp"
#include "engine/widgets/scroll_snap_rect.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/levels/game_mode_id.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/screen_parts.hpp"
#include "game/scene/screens_art.hpp"
#include "game/scene/screens_build.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/grid_layout_group_support.hpp"
#include "game/ui/screens/level_list_item.hpp"
#include "game/ui/screens/level_page.hpp"
#include "game/ui/screens/level_screen.hpp"
#include "game/ui/screens/screen_ids.hpp"
#include "game/ui/screens/scroll_rect_ex.hpp"

namespace klotski::screens_build {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Color kWhite{255, 255, 255, 255};

// The view of the pages: the screen below the header and above the page number, inside the
// backdrop's frame at the sides (with the page's padding).
constexpr float kHeaderHeight = kContentTop;
constexpr float kFooterHeight = 150;
constexpr float kPagePadding = 30;
constexpr float kPagesSide = kFrameInset - kPagePadding;
// Grid of a page: 3 × 3 cells with this padding and spacing; the cell reference is a third of the
// page each way less what padding and spacing take from it.
constexpr float kCardSpacing = 20;
constexpr float kCellInset = (2 * kPagePadding + 2 * kCardSpacing) / 3;
// The card's parts, in canvas units of a card at the reference size (about 304 × 457).
constexpr Vec2 kCardSize{(1080 - 2 * kPagesSide) / 3 - kCellInset,
                         (1920 - kHeaderHeight - kFooterHeight) / 3 - kCellInset};
constexpr Vec2 kBoardSize{220, 269};  // 4.5 × 5.5 cells of 49
constexpr float kBoardTop = 70;
constexpr int kStarSlots = 14;     // ceil(mini / 10) of the hardest level the packs hold
constexpr int kStarsPerRow = 7;
constexpr float kStarSize = 36;    // a row of 7 inside the card's gilt line

engine::UiImage& picture(GameObject& o, engine::PicturePtr p) {
  auto& image = o.addComponent<engine::UiImage>(kWhite, std::move(p));
  image.raycastTarget = false;
  return image;
}

// The 12 block-image templates of the thumbnails.
const std::array<engine::Template, 12>& thumbnailTemplates() {
  static const std::array<engine::Template, 12> templates = [] {
    std::array<engine::Template, 12> t;
    for (int i = 0; i < 12; ++i)
      t[std::size_t(i)] = engine::Template{"ThumbnailBlock_" + std::to_string(i), [i](GameObject& root) {
                                             root.addComponent<engine::RectTransform>();
                                             picture(root, screens_art::thumbnailBlockPicture(i));
                                             root.addComponent<BlockLevelShow>();
                                           }};
    return t;
  }();
  return templates;
}

// One anchor grid serves every card: 6 rows (y) of 6 anchors (x) at the lower-left corners of
// the board's cells, as fractions of the board's floor. Kept inactive: only its values are read.
std::vector<GridContainer> anchorGrid(GameObject& holder) {
  GameObject& anchors = holder.addChild("ThumbnailAnchors");
  anchors.addComponent<engine::RectTransform>().stretch();
  anchors.setActive(false);
  std::vector<GridContainer> rows;
  for (int y = 0; y < 6; ++y) {
    GridContainer row;
    for (int x = 0; x < 6; ++x) {
      GameObject& a = anchors.addChild("Anchor_" + std::to_string(y) + "_" + std::to_string(x));
      auto& rt = a.addComponent<engine::RectTransform>();
      rt.anchorMin = rt.anchorMax = {float(x) / 4, float(y) / 5};
      rt.pivot = {0, 0};
      rt.sizeDelta = {0, 0};
      row.grids.push_back(&a);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void buildCard(GameObject& root, GameManager* gm, const std::vector<GridContainer>* anchors) {
  root.addComponent<engine::RectTransform>().sizeDelta = kCardSize;
  root.addComponent<engine::UiImage>(kWhite, screens_art::cardPicture());
  auto& card = root.addComponent<LevelListItem>();
  card.gameManager = gm;
  card.gridContainers = *anchors;
  for (int i = 0; i < 12; ++i) card.blockTemplates[std::size_t(i)] = &thumbnailTemplates()[std::size_t(i)];
  auto& button = root.addComponent<engine::Button>();
  LevelListItem* cp = &card;
  parts::onTap(button, [cp] { cp->OnEventClicked(); });

  GameObject& title = parts::fixed(root, "LevelText", {0.5f, 1}, {0.5f, 1}, {272, 60}, {0, -10});
  card.levelText = &parts::textIn(title, "", 34, palette::kGold);
  card.levelText->shrinkToFit = true;  // inside the card's gilt line

  GameObject& board = parts::fixed(root, "Board", {0.5f, 1}, {0.5f, 1}, kBoardSize, {0, -kBoardTop});
  static const engine::PicturePtr boardArt = boardPicture();
  picture(board, boardArt);
  GameObject& floor = board.addChild("Blocks");
  auto& frt = floor.addComponent<engine::RectTransform>();
  frt.anchorMin = {0.25f / 4.5f, 0.25f / 5.5f};
  frt.anchorMax = {4.25f / 4.5f, 5.25f / 5.5f};
  frt.sizeDelta = {0, 0};
  card.blockContainer = &floor;

  GameObject& stars = parts::fixed(root, "Stars", {0.5f, 0}, {0.5f, 0}, {276, 96}, {0, 10});
  static const engine::PicturePtr slotArt = starPicture(false);
  static const engine::PicturePtr litArt = starPicture(true);
  for (int i = 0; i < kStarSlots; ++i) {
    GameObject& slot = parts::fixed(stars, "StarSlot_" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {kStarSize, kStarSize});
    picture(slot, slotArt);
    GameObject& lit = parts::stretched(slot, "Star");
    picture(lit, litArt);
    card.starsLight.push_back(&lit);
  }
  GameObject* starRow = &stars;
  card.layoutStarSlots = [starRow](int k) {
    // One row of up to 7 centred in the area, or two rows: 7 above, the rest below.
    const int rowsUsed = k > kStarsPerRow ? 2 : 1;
    for (int i = 0; i < int(starRow->childCount()); ++i) {
      const int row = i / kStarsPerRow;
      const int inRow = std::clamp(k - row * kStarsPerRow, 0, kStarsPerRow);
      const float x = (float(i % kStarsPerRow) - float(inRow - 1) / 2) * (kStarSize + 3);
      const float y = rowsUsed == 1 ? 0 : (row == 0 ? 1 : -1) * (kStarSize + 4) / 2;
      starRow->child(std::size_t(i)).getComponent<engine::RectTransform>()->setAnchoredPosition({x, y});
    }
  };
  card.starObj = &stars;

  GameObject& seal = parts::fixed(root, "Complete", {1, 1}, {0.5f, 0.5f}, {86, 86}, {-46, -96});
  picture(seal, screens_art::sealPicture());
  card.completeObj = &seal;

  GameObject& fade = parts::stretched(root, "Fade");
  picture(fade, screens_art::cardShadePicture());
  card.fadeObj = &fade;
  GameObject& lock = parts::fixed(root, "Locked", {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 145}, {0, 10});
  picture(lock, screens_art::padlockPicture());
  card.lockedObj = &lock;

  GameObject& glow = parts::stretched(root, "HighLight", -6, -6, -6, -6);
  picture(glow, screens_art::highlightPicture());
  card.highLightObj = &glow;
}

void buildPage(GameObject& root, const engine::Template& cardTemplate) {
  root.addComponent<engine::RectTransform>();
  auto& grid = root.addComponent<engine::GridLayoutGroup>();
  grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 3;
  grid.paddingLeft = grid.paddingRight = grid.paddingTop = grid.paddingBottom = kPagePadding;
  grid.spacing = {kCardSpacing, kCardSpacing};
  // The cell size at the reference canvas, so the first frame is right before the fit runs.
  grid.cellSize = kCardSize;
  GameObject& reference = root.addChild("CellReference");
  auto& rt = reference.addComponent<engine::RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1.0f / 3, 1.0f / 3};
  rt.sizeDelta = {-kCellInset, -kCellInset};
  reference.setActive(false);  // the grid lays out active children only
  auto& fit = root.addComponent<GridLayoutGroupSupport>();
  fit.layoutGroup = &grid;
  fit.rectDefault = &rt;
  auto& page = root.addComponent<LevelPage>();
  page.cardTemplate = cardTemplate;
}

}  // namespace

LevelScreen& buildLevelScreen(GameObject& screensRoot, GameManager& gm, GameScreens& screens) {
  GameObject& o = screenRoot(screensRoot, "LevelScreen");
  auto& screen = o.addComponent<LevelScreen>();
  screen.id = kLevelScreenId;
  screen.gameManager = &gm;
  screen.transition = engine::Screen::Transition::Slide;
  Header h = header(o, "");
  screens.levelBackButton = h.back;
  screen.title = h.title;
  screen.starInGameMode = h.stars;
  GameScreens* sp = &screens;
  parts::onTap(*h.back, [sp] { sp->Back(); });

  GameObject& label = parts::fixed(o, "PageLabel", {0.5f, 0}, {0.5f, 0}, {260, 90}, {0, kFrameInset});
  picture(label, screens_art::platePicture());
  GameObject& labelText = parts::stretched(label, "Text");
  screen.pageText = &parts::textIn(labelText, "1/1", 48, palette::kGold);

  GameObject& area = parts::stretched(o, "Pages", kPagesSide, kPagesSide, kHeaderHeight, kFooterHeight);
  // Shared by every card (see anchorGrid).
  auto anchors = std::make_shared<std::vector<GridContainer>>(anchorGrid(area));
  GameManager* gmp = &gm;
  engine::Template cardTemplate{"LevelCard", [gmp, anchors](GameObject& root) { buildCard(root, gmp, anchors.get()); }};
  screen.pageTemplate = engine::Template{"LevelPage", [cardTemplate](GameObject& root) { buildPage(root, cardTemplate); }};

  for (const GameModeInfor& pack : gm.gameModeInfors) {
    GameObject& view = parts::stretched(area, "Scroll_" + std::string(gameModeName(pack.idGameMode)));
    view.addComponent<engine::RectMask>();
    // Clear, but it takes the press: a swipe may start between the cards.
    view.addComponent<engine::UiImage>(Color{0, 0, 0, 0});
    GameObject& content = view.addChild("Content");
    content.addComponent<engine::RectTransform>();
    auto& scroll = view.addComponent<ScrollRectEx>();
    scroll.content = content.getComponent<engine::RectTransform>();
    scroll.gameModeId(pack.idGameMode);
    auto& pages = view.addComponent<engine::ScrollSnapRect>();
    pages.fastSwipeThresholdTime = 0.3f;
    pages.fastSwipeThresholdDistance = 100;
    screen.levelsScrollRect.push_back(&scroll);
    screen.scrollSnapRects.push_back(&pages);
    view.setActive(false);
  }
  return screen;
}

}  // namespace klotski::screens_build
