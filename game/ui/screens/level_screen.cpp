/*
 * Shows the selected pack's levels as a row of snapping pages, using a few page objects that move
 * between the page slots. Show finds the pack's scroll view, makes its page objects on the first
 * visit and goes to the page of the pack's current level. After that the snap view's page callback
 * runs ResetPage, which moves one object for a single step and falls back to ResetAllPage when
 * that leaves a gap. The index currentPositionMode ties it together: it selects the scroll view,
 * the snap view and the page container, so those lists must be in the same order.
 */
#include "game/ui/screens/level_screen.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/kit/localization.hpp"
#include "engine/widgets/scroll_snap_rect.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/level_page.hpp"
#include "game/ui/screens/scroll_rect_ex.hpp"

namespace klotski {

// Splits at the first underscore: "Classic_40" gives "Classic" and 40. Without an underscore the
// whole string is the text. The size stays 0, which callers take as keeping the present font size,
// when the part after the underscore does not start with a number, is not positive or does not fit
// an int.
void splitSizedText(const std::string& localized, std::string& text, float& fontSize) {
  fontSize = 0;
  const std::size_t cut = localized.find('_');
  text = localized.substr(0, cut);
  if (cut == std::string::npos) return;
  const std::string size = localized.substr(cut + 1);
  int value = 0;
  auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), value);
  if (ec == std::errc() && value > 0) fontSize = float(value);
}

GameManager* LevelScreen::manager() const { return gameManager ? gameManager : GameManager::instance; }

void LevelScreen::Initialize() {
  levelPageContainers.clear();
  if (GameManager* gm = manager()) levelPageContainers.resize(gm->gameModeInfors.size());
  // One per scroll view as well, so a pack's container is found by its scroll view's index.
  levelPageContainers.resize(std::max(levelPageContainers.size(), levelsScrollRect.size()));
}

engine::ScrollSnapRect* LevelScreen::currentPages() const {
  if (currentPositionMode < 0 || currentPositionMode >= int(scrollSnapRects.size())) return nullptr;
  return scrollSnapRects[std::size_t(currentPositionMode)];
}

void LevelScreen::HideAllScrollRect() {
  for (ScrollRectEx* s : levelsScrollRect) s->gameObject().setActive(false);
}

void LevelScreen::Show(bool back, bool immediate) {
  GameManager* gm = manager();
  HideAllScrollRect();
  if (gm) {
    std::string text;
    float size = 0;
    splitSizedText(engine::Localization::of(scene()).Get(LevelCatalogue::GAME_MODE), text, size);
    if (title) {
      title->text = text;
      if (size > 0) title->fontSize = size;
    }
    if (starInGameMode) starInGameMode->text = gm->TotalStarInGameMode(gm->levelGameMode);
    // Reset before the search, so a pack without a scroll view ends in the error below and does
    // not show the previous pack's pages.
    currentPositionMode = -1;
    for (std::size_t i = 0; i < levelsScrollRect.size(); ++i) {
      if (levelsScrollRect[i]->gameModeId() != gm->levelGameMode) continue;
      currentPositionMode = int(i);
      break;
    }
  }
  engine::ScrollSnapRect* pages = currentPages();
  if (!pages) {
    engine::log::error("level screen: no page view for the selected pack");
  } else {
    levelsScrollRect[std::size_t(currentPositionMode)]->gameObject().setActive(true);
    if (levelPageContainers.size() <= std::size_t(currentPositionMode))
      levelPageContainers.resize(std::size_t(currentPositionMode) + 1);
    LevelPageContainer& container = levelPageContainers[std::size_t(currentPositionMode)];
    // A container that already has pages was set up on an earlier visit. Its objects are reused
    // and only refilled, which also keeps the page callback from being added twice.
    if (!container.pages.empty()) {
      ShowCurrentLevelPage(currentPositionMode);
    } else {
      // The slots have to exist before the pages are laid out, as pageInSlot and ResetAllPage work
      // from the snap view's page count and slot objects.
      pages->Initialized(gm ? gm->GetTotalPageMode() : 0);
      engine::ScrollRect* view = pages->scrollRect();
      engine::GameObject* content = view && view->content ? &view->content->gameObject() : &pages->gameObject();
      for (int i = 0; i < kPageObjects; ++i) {
        engine::GameObject& o = scene().instantiate(pageTemplate, content);
        LevelPage* page = o.getComponentInChildren<LevelPage>();
        if (!page) {
          engine::log::error("the level page template has no LevelPage");
          o.destroy();
          continue;
        }
        page->Initialized();
        container.pages.push_back(page);
      }
      ShowCurrentLevelPage(currentPositionMode);
      pages->AddAction([this](int) { ResetPage(); });
    }
  }
  refreshPageText();
  // Comes last, so the title, pages and page number are already in place when the base class shows
  // the screen.
  StackedScreen::Show(back, immediate);
}

void LevelScreen::ShowCurrentLevelPage(int position) {
  if (position < 0 || position >= int(scrollSnapRects.size())) return;
  const GameManager* gm = manager();
  const std::int32_t stage = gm && gm->CurrentGameMode ? gm->CurrentGameMode->currentLevel : 1;
  // The page of a stage counted from 1, rounded up and then made zero-based. With 9 levels a page,
  // stage 9 gives 17 / 9 - 1 = 0 and stage 10 gives 18 / 9 - 1 = 1. Stage 0 would give -1, which
  // the lower limit turns into page 0.
  const int page = std::max(0, (stage + LevelCatalogue::totalLevelInPage - 1) / LevelCatalogue::totalLevelInPage - 1);
  scrollSnapRects[std::size_t(position)]->SetPage(page);
  ResetAllPage();
}

// Finds the page object lying in a slot by looking at the slot's direct children, so the object
// tree itself records which page each object shows. Returns null for a page out of range, which
// lets ResetPage ask for neighbours without checking first.
LevelPage* LevelScreen::pageInSlot(int page) const {
  engine::ScrollSnapRect* pages = currentPages();
  if (!pages || page < 0 || page >= int(pages->dataObjects.size())) return nullptr;
  engine::GameObject* slot = pages->dataObjects[std::size_t(page)];
  for (const auto& ch : slot->children())
    if (!ch->destroyed())
      if (auto* p = ch->getComponent<LevelPage>()) return p;
  return nullptr;
}

// Refills the page object for the given page and moves it into that page's slot. The two go
// together: an object moved without refilling would show another page's levels.
void LevelScreen::showPage(LevelPage& pageObject, int page) {
  engine::ScrollSnapRect* pages = currentPages();
  GameManager* gm = manager();
  if (!pages || !gm) return;
  pageObject.gameObject().setActive(true);
  pageObject.Show(gm->GetListLevelPage(page));
  pages->AddParent(pageObject.gameObject(), page);
}

void LevelScreen::ResetAllPage() {
  engine::ScrollSnapRect* pages = currentPages();
  if (!pages) return;
  LevelPageContainer& container = levelPageContainers[std::size_t(currentPositionMode)];
  const int c = pages->currentPage, n = pages->totalPage;
  // The page on view, the one before it (page 2 from the first page) and the one after it (c − 2
  // from the last page). A pack with fewer than three pages fills the pages it has; the page
  // objects left over are hidden.
  int wanted[kPageObjects] = {c, c == 0 ? 2 : c - 1, c == n - 1 ? c - 2 : c + 1};
  // Of 10 pages, page 0 gives 0, 2, 1 and page 9 gives 9, 8, 7. With 2 pages, page 0 asks for 0,
  // 2, 1 and the range check leaves 0 and 1.
  std::vector<int> fill;
  for (int p : wanted)
    if (p >= 0 && p < n && std::find(fill.begin(), fill.end(), p) == fill.end()) fill.push_back(p);
  for (std::size_t k = 0; k < container.pages.size(); ++k) {
    LevelPage& pageObject = *container.pages[k];
    if (k < fill.size()) {
      showPage(pageObject, fill[k]);
    } else {
      // Taken out of its slot as well as hidden, because pageInSlot also finds inactive objects
      // and would count the slot as filled.
      pageObject.gameObject().setParent(pages->scrollRect() && pages->scrollRect()->content
                                            ? &pages->scrollRect()->content->gameObject()
                                            : &pages->gameObject());
      pageObject.gameObject().setActive(false);
    }
  }
  refreshPageText();
}

void LevelScreen::ResetPage() {
  engine::ScrollSnapRect* pages = currentPages();
  if (!pages) return;
  const int c = pages->currentPage, n = pages->totalPage;
  // One step moves the object left furthest behind. With objects on 3, 4 and 5, a step to page 5
  // finds slot 6 empty and moves the one from 3 there; a step to page 3 finds slot 2 empty and
  // moves the one from 5. On the first and last page nothing moves, as the objects from the
  // neighbouring page already cover what is needed.
  if (c != 0 && c != n - 1) {
    if (!pageInSlot(c - 1)) {
      if (LevelPage* moved = pageInSlot(c + 2)) showPage(*moved, c - 1);
    } else if (!pageInSlot(c + 1)) {
      if (LevelPage* moved = pageInSlot(c - 2)) showPage(*moved, c + 1);
    }
  }
  // A view that settles more than one page away (a long drag) leaves a gap the single move above
  // cannot fill: the three page objects are then laid round the page on view afresh.
  const bool gap = !pageInSlot(c) || (c > 0 && !pageInSlot(c - 1)) || (c + 1 < n && !pageInSlot(c + 1));
  if (gap) ResetAllPage();
  refreshPageText();
}

void LevelScreen::refreshPageText() {
  if (!pageText) return;
  engine::ScrollSnapRect* pages = currentPages();
  if (!pages) {
    pageText->text.clear();
    return;
  }
  // currentPage counts from 0, so the first of 12 pages reads "1/12".
  pageText->text = std::to_string(pages->currentPage + 1) + "/" + std::to_string(pages->totalPage);
}

}  // namespace klotski
