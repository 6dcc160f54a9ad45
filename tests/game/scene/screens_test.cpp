// The main screen, the pack list and the level pages in the game's scene, on the virtual clock and
// driven by taps and swipes at screen points: which pages the three page objects fill, the cards'
// states, star slots and thumbnails, what a tap on a card opens, the packs' locks and the lock
// pulse, and the way back through the screens to the quit confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/input/input_router.hpp"
#include "engine/kit/currency_store.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/screen_manager.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/scroll_snap_rect.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/progress_data.hpp"
#include "game/levels/settings_keys.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/play_screen.hpp"
#include "game/scene/screens_art.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/common_message_screen.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/introduce_game_screen.hpp"
#include "game/ui/screens/game_screen.hpp"
#include "game/ui/screens/level_list_item.hpp"
#include "game/ui/screens/level_page.hpp"
#include "game/ui/screens/level_screen.hpp"
#include "game/ui/screens/main_screen.hpp"
#include "game/ui/screens/pack_screen.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "game/ui/ui_controller.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kOpenBoard;
using testing::packOf;

std::vector<std::string> levels(int count, int mini = 10) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(boardLevel(kOpenBoard, mini, "第" + std::to_string(i + 1) + "关"));
  return texts;
}

struct ScreensFixture {
  explicit ScreensFixture(std::vector<GameModeInfor> packs,
                          const std::function<void(engine::SettingsStore&)>& seed = nullptr) {
    if (seed) seed(store);
    scene = std::make_unique<engine::Scene>();
    clock = std::make_unique<engine::testing::VirtualClock>(*scene);
    input = &scene->addSystem<engine::InputRouter>(*scene);
    scene->addSystem<engine::Localization>().loadFile(std::string(KLOTSKI_SOURCE_DIR) + "/assets/i18n/zh.json");
    GameSceneOptions options;
    options.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
    options.packs = std::move(packs);
    game = buildGameScene(*scene, store, std::move(options));
    gm = game->gameManager.get();
    s = game->screens;
    clock->frames(1);
  }
  ~ScreensFixture() { scene.reset(); }

  // A tap at the centre of an element, through the input router, once the gate has reopened.
  void tap(const engine::GameObject& element) {
    clock->advance(0.3);
    float x, y;
    PlayScreen::centreOf(element, x, y);
    input->pointerDown(0, x, y);
    clock->frames(1);
    input->pointerUp(0, x, y);
    clock->frames(1);
  }
  void tap(const engine::Button* b) { tap(b->gameObject()); }
  // A horizontal finger drag over the level pages, `seconds` long.
  void swipe(float fromX, float toX, double seconds) {
    clock->advance(0.3);
    const float y = 900;
    input->pointerDown(0, fromX, y);
    clock->frames(1);
    const int frames = std::max(1, int(seconds * 60));
    for (int f = 1; f <= frames; ++f) {
      input->pointerMove(0, fromX + (toX - fromX) * float(f) / float(frames), y);
      clock->frames(1);
    }
    input->pointerUp(0, toX, y);
    clock->advance(1.0);  // the view settles
  }
  void back() {
    clock->advance(0.3);
    input->key(engine::Key::Back);
    clock->frames(1);
    clock->advance(0.3);  // the transition
  }
  // Leaves the play screen as a player does: the pause control, then the pause popup's 选关.
  void leavePlay() {
    clock->advance(0.3);
    tap(game->play->controls[0]);
    clock->advance(0.3);
    tap(game->play->pauseLevelListButton);
    clock->advance(0.3);  // the transition
  }
  // Shows the level pages of a pack as the pack list does.
  void showLevels(GAME_MODE_ID pack) {
    LevelCatalogue::GAME_MODE = gm->findGameMode(pack)->nameGameMode;
    gm->SelectedGameMode(pack);
    s->screens->Show("levels", false, true);
    clock->advance(0.1);  // the thumbnails
  }
  std::string screen() const { return s->screens->CurrentScreenId(); }
  engine::ScrollSnapRect& pages() { return *s->levels->currentPages(); }
  // The page each of the three page objects fills (-1: hidden).
  std::vector<int> filledPages() {
    std::vector<int> out;
    for (LevelPage* p : s->levels->levelPageContainers[std::size_t(s->levels->currentPositionMode)].pages) {
      int at = -1;
      for (std::size_t i = 0; i < pages().dataObjects.size(); ++i)
        if (p->gameObject().parent() == pages().dataObjects[i]) at = int(i);
      out.push_back(p->gameObject().activeSelf() ? at : -1);
    }
    return out;
  }
  LevelPage* pageAt(int page) { return s->levels->pageInSlot(page); }
  LevelListItem& card(int page, int index) {
    LevelPage* p = pageAt(page);
    if (!p) throw std::runtime_error("no page object on page " + std::to_string(page));
    return *p->levelListItems.at(std::size_t(index));
  }
  // The first level shown on a page (its running number), or 0.
  int firstLevelOn(int page) {
    LevelPage* p = pageAt(page);
    return p && !p->levels.empty() ? p->levels.front()->levelShowStage : 0;
  }
  PackListItem& entry(std::size_t i) {
    return *static_cast<PackListItem*>(s->packs->expandableListHandler->item(i));
  }

  engine::MemorySettingsStore store;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<engine::testing::VirtualClock> clock;
  engine::InputRouter* input = nullptr;
  std::unique_ptr<GameScene> game;
  GameManager* gm = nullptr;
  GameScreens* s = nullptr;
};

std::function<void(engine::SettingsStore&)> currentLevel(GAME_MODE_ID pack, int stage) {
  return [pack, stage](engine::SettingsStore& st) { st.setInt(modeKey(pack), stage); };
}

TEST(LevelPages, OpenOnTheCurrentLevelsPageWithItsNeighboursFilled) {
  struct Case {
    int levels, current, page;
    std::vector<int> filled;  // pages of the three page objects, in their order
  };
  const Case cases[] = {
      {45, 10, 1, {1, 0, 2}},  // stage 10 is on page 1
      {45, 9, 0, {0, 2, 1}},   // the first page: then page 2, then page 1
      {45, 1, 0, {0, 2, 1}},
      {45, 45, 4, {4, 3, 2}},  // the last page L: L, L - 1, L - 2
      {45, 0, 0, {0, 2, 1}},   // stage 0 counts as page 0
      {9, 5, 0, {0, -1, -1}},  // a single page: the other two objects stay hidden
      {12, 12, 1, {1, 0, -1}},
      {12, 2, 0, {0, 1, -1}},
  };
  for (const Case& c : cases) {
    ScreensFixture fx({packOf(GAME_MODE_ID::CLASSIC, levels(c.levels))}, currentLevel(GAME_MODE_ID::CLASSIC, c.current));
    fx.showLevels(GAME_MODE_ID::CLASSIC);
    const std::string where = std::to_string(c.levels) + " levels, stage " + std::to_string(c.current);
    EXPECT_EQ(fx.pages().currentPage, c.page) << where;
    EXPECT_EQ(fx.filledPages(), c.filled) << where;
    for (int p : c.filled) {
      if (p < 0) continue;
      EXPECT_EQ(fx.firstLevelOn(p), 9 * p + 1) << where << ", page " << p;
    }
    EXPECT_EQ(fx.s->levels->pageText->text,
              std::to_string(c.page + 1) + "/" + std::to_string((c.levels + 8) / 9))
        << where;
  }
}

TEST(LevelPages, TheLastPageOfTwentyFiveShowsSevenCards) {
  ScreensFixture fx({packOf(GAME_MODE_ID::CLASSIC, levels(25))}, currentLevel(GAME_MODE_ID::CLASSIC, 25));
  fx.showLevels(GAME_MODE_ID::CLASSIC);
  ASSERT_EQ(fx.pages().currentPage, 2);
  int shown = 0;
  for (LevelListItem* c : fx.pageAt(2)->levelListItems) shown += c->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 7);
  EXPECT_EQ(fx.card(2, 6).dataObject->levelShowStage, 25);
  EXPECT_FALSE(fx.card(2, 7).gameObject().activeSelf());
}

TEST(LevelPages, SwipesCarryThePageObjectsAlong) {
  ScreensFixture fx({packOf(GAME_MODE_ID::CLASSIC, levels(60))});  // 7 pages
  fx.showLevels(GAME_MODE_ID::CLASSIC);
  auto neighboursFilled = [&](int c, const std::string& where) {
    for (int p = std::max(0, c - 1); p <= std::min(6, c + 1); ++p) {
      ASSERT_NE(fx.pageAt(p), nullptr) << where << ": page " << p << " is empty";
      EXPECT_EQ(fx.firstLevelOn(p), 9 * p + 1) << where << ": page " << p;
    }
  };
  // Slow drags past half a page move on; a fast short flick moves one page; a slow short drag
  // settles back.
  fx.swipe(900, 250, 0.5);
  EXPECT_EQ(fx.pages().currentPage, 1);
  neighboursFilled(1, "slow drag");
  fx.swipe(700, 540, 0.1);
  EXPECT_EQ(fx.pages().currentPage, 2);
  neighboursFilled(2, "flick");
  fx.swipe(700, 600, 0.6);
  EXPECT_EQ(fx.pages().currentPage, 2);
  EXPECT_EQ(fx.s->levels->pageText->text, "3/7");
  for (int i = 0; i < 5; ++i) fx.swipe(700, 540, 0.1);
  EXPECT_EQ(fx.pages().currentPage, 6);
  neighboursFilled(6, "the last page");
  fx.swipe(300, 460, 0.1);
  EXPECT_EQ(fx.pages().currentPage, 5);
  neighboursFilled(5, "back one");
  // A view that settles two pages away (a very long drag) still has its page and neighbours.
  fx.pages().SetPage(3);
  fx.s->levels->ResetPage();
  neighboursFilled(3, "two pages at once");
  EXPECT_EQ(fx.s->levels->pageText->text, "4/7");
}

TEST(LevelCards, StatesAndStarSlots) {
  std::vector<std::string> texts = levels(9);
  texts[0] = boardLevel(kOpenBoard, 23);
  texts[8] = boardLevel(kOpenBoard, 138);
  ScreensFixture fx({packOf(GAME_MODE_ID::CLASSIC, texts)}, [](engine::SettingsStore& st) {
    st.setInt(modeKey(GAME_MODE_ID::CLASSIC), 3);
    st.setInt(starKey(GAME_MODE_ID::CLASSIC, 1), 2);
    st.setInt(starKey(GAME_MODE_ID::CLASSIC, 4), 1);   // beyond the current level, but solved
    st.setInt(unlockKey(GAME_MODE_ID::CLASSIC, 6), 1); // opened early by a video
    st.setInt(starKey(GAME_MODE_ID::CLASSIC, 9), 13);
    st.setInt(unlockKey(GAME_MODE_ID::CLASSIC, 9), 1);
  });
  fx.showLevels(GAME_MODE_ID::CLASSIC);
  struct Expect {
    int stage;
    bool locked, completed, current;
  };
  const Expect expect[] = {{1, false, true, false}, {2, false, true, false}, {3, false, false, true},
                           {4, true, true, false},  {5, true, false, false}, {6, false, false, false}};
  for (const Expect& e : expect) {
    LevelListItem& c = fx.card(0, e.stage - 1);
    EXPECT_EQ(c.locked, e.locked) << e.stage;
    EXPECT_EQ(c.completed, e.completed) << e.stage;
    EXPECT_EQ(c.current, e.current) << e.stage;
    EXPECT_EQ(c.lockedObj->activeSelf(), e.locked) << e.stage;
    EXPECT_EQ(c.fadeObj->activeSelf(), e.locked) << e.stage;
    EXPECT_EQ(c.starObj->activeSelf(), e.completed) << e.stage;
    EXPECT_EQ(c.completeObj->activeSelf(), e.completed) << e.stage;
    EXPECT_EQ(c.highLightObj->activeSelf(), e.current) << e.stage;
  }
  auto slotsAndLit = [&](LevelListItem& c, int& slots, int& lit) {
    slots = lit = 0;
    for (engine::GameObject* star : c.starsLight) {
      const bool slotShown = star->parent()->activeSelf();
      slots += slotShown ? 1 : 0;
      lit += slotShown && star->activeSelf() ? 1 : 0;
    }
  };
  int slots, lit;
  slotsAndLit(fx.card(0, 0), slots, lit);  // mini 23, 2 stars
  EXPECT_EQ(slots, 3);
  EXPECT_EQ(lit, 2);
  EXPECT_EQ(fx.card(0, 0).levelText->text, "1.测试");
  // The hardest level's 14 slots fit on the card in two rows, 13 of them lit.
  LevelListItem& hard = fx.card(0, 8);
  slotsAndLit(hard, slots, lit);
  EXPECT_EQ(slots, 14);
  EXPECT_EQ(lit, 13);
  const engine::RectF cardRect = hard.gameObject().getComponent<engine::RectTransform>()->screenRect();
  std::vector<engine::RectF> placed;
  for (engine::GameObject* star : hard.starsLight) {
    const engine::RectF r = star->parent()->getComponent<engine::RectTransform>()->screenRect();
    EXPECT_GE(r.x, cardRect.x);
    EXPECT_LE(r.x + r.w, cardRect.x + cardRect.w);
    EXPECT_LE(r.y + r.h, cardRect.y + cardRect.h);
    for (const engine::RectF& o : placed)
      EXPECT_FALSE(r.x < o.x + o.w - 0.5f && o.x < r.x + r.w - 0.5f && r.y < o.y + o.h - 0.5f && o.y < r.y + r.h - 0.5f)
          << "star slots overlap";
    placed.push_back(r);
  }
}

// A level from explicit records (main block first), for the thumbnails' hand-out order.
std::string levelOfBoard(const char* board) { return writeLevelText(levelDataOfBoard(board, "图", 10)); }

TEST(LevelCards, ThumbnailsHandTheGeneralsOutInTheirOrders) {
  struct Case {
    const char* board;
    std::vector<int> templates;  // of the blocks after the main block, in record order
  };
  const Case cases[] = {
      {"BBCCHIJ@HIJ@AA@@AA@@", {1, 2, 7, 8, 9}},      // lying, lying, standing × 3
      {"H@@@HBB@AA@@AA@@@@@@", {6, 1}},               // standing, lying
      {"BBCCDDEEFFGGAA@@AA@@", {1, 2, 3, 4, 5, 1}},   // a sixth lying block: HERO_1's art again
      {"HIJKHIJKLMAALMAA@@@@", {6, 7, 8, 9, 11, 6}},  // a sixth standing block: HERO_2's art again
      {"NOPQ@@@@AA@@AA@@@@@@", {0, 0, 0, 0}},         // soldiers
  };
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.push_back(levelOfBoard(c.board));
  ScreensFixture fx({packOf(GAME_MODE_ID::CLASSIC, texts)});
  fx.showLevels(GAME_MODE_ID::CLASSIC);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    LevelListItem& card = fx.card(0, int(k));
    const std::vector<BlockInfor>& blocks = card.dataObject->levelData.blockInfors;
    ASSERT_EQ(card.blockObjsInLevel.size(), blocks.size()) << cases[k].board;
    EXPECT_EQ(card.blockObjsInLevel[0]->GetImage()->picture, screens_art::thumbnailBlockPicture(10));
    for (std::size_t i = 1; i < blocks.size(); ++i)
      EXPECT_EQ(card.blockObjsInLevel[i]->GetImage()->picture,
                screens_art::thumbnailBlockPicture(cases[k].templates[i - 1]))
          << cases[k].board << " block " << i;
    // Each image covers its block's cells of the board.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const engine::RectTransform* rt = card.blockObjsInLevel[i]->GetRect();
      EXPECT_FLOAT_EQ(rt->anchorMin.x, float(blocks[i].x) / 4);
      EXPECT_FLOAT_EQ(rt->anchorMin.y, float(blocks[i].y) / 5);
      EXPECT_FLOAT_EQ(rt->anchorMax.x, float(blocks[i].x + blocks[i].width) / 4);
      EXPECT_FLOAT_EQ(rt->anchorMax.y, float(blocks[i].y + blocks[i].height) / 5);
    }
  }
  // A card set up again within the thumbnail's delay draws only the later level, from its pools.
  LevelListItem& card = fx.card(0, 0);
  std::vector<Level>& all = *fx.gm->GetLevelGameMode(GAME_MODE_ID::CLASSIC);
  card.Setup(all[1]);
  card.Setup(all[4]);
  fx.clock->advance(0.05);
  int active = 0;
  for (const auto& ch : card.blockContainer->children()) active += ch->activeSelf() ? 1 : 0;
  EXPECT_EQ(active, int(all[4].levelData.blockInfors.size()));
  EXPECT_EQ(card.blockObjsInLevel.size(), all[4].levelData.blockInfors.size());
}

// A saved game of the open board at a level of the CLASSIC pack, seven moves in.
void storeSavedGame(engine::SettingsStore& st, int levelStage) {
  LevelData blocks = levelDataOfBoard(kOpenBoard, "测试", 10);
  ProgressData p;
  for (const BlockInfor& b : blocks.blockInfors) {
    BlockObjToSave s;
    s.charName = b.charName;
    s.blockStyle = b.blockStyle;
    s.width = b.width;
    s.height = b.height;
    s.blockMain = b.blockMain;
    s.localPosition = {float(b.x), float(b.y), 0};
    p.blocksInGameToSave.blocks.push_back(s);
    p.listStartPosition.push_back({float(b.x), float(b.y), 0});
  }
  p.GameMode = "GameMode_CLASSIC";
  p.GameId = gameModeValue(GAME_MODE_ID::CLASSIC);
  p.levelState = levelStage - 1;
  p.movestep = 7;
  st.setString(kSavedGameKey, writeProgressData(p));
}

TEST(LevelCards, TheSavedLevelResumesAndAnyOtherStartsFresh) {
  ScreensFixture fx({packOf(GAME_MODE_ID::CLASSIC, levels(12))}, [](engine::SettingsStore& st) {
    st.setInt(modeKey(GAME_MODE_ID::CLASSIC), 5);
    storeSavedGame(st, 2);
  });
  fx.showLevels(GAME_MODE_ID::CLASSIC);
  fx.tap(fx.card(0, 1).gameObject());
  EXPECT_EQ(fx.screen(), "game");
  EXPECT_TRUE(fx.gm->isResumeGame);
  fx.clock->advance(2);  // the blocks are in; the controls wait for them
  // The saved game's level with its count, not the level from its start.
  ASSERT_NE(fx.gm->CurrentLevel, nullptr);
  EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 2);
  EXPECT_EQ(fx.gm->moveText->text, "7");
  EXPECT_TRUE(fx.store.hasKey(kSavedGameKey));
  fx.leavePlay();
  ASSERT_EQ(fx.screen(), "levels");
  fx.tap(fx.card(0, 2).gameObject());
  EXPECT_EQ(fx.screen(), "game");
  EXPECT_FALSE(fx.gm->isResumeGame);
  ASSERT_NE(fx.gm->CurrentLevel, nullptr);
  EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 3);
  EXPECT_EQ(fx.gm->levelText->text, "3");
  // The field lays level 3 out, which deletes the other level's saved game.
  EXPECT_TRUE(fx.clock->advanceUntil([&] { return fx.game->play->playing->currentLevel == fx.gm->CurrentLevel; }, 1));
  EXPECT_FALSE(fx.store.hasKey(kSavedGameKey));
}

TEST(LevelCards, ALockedLevelOffersTheUnlockAndPaidOpensIt) {
  ScreensFixture fx({packOf(GAME_MODE_ID::CLASSIC, levels(12))});
  fx.game->currency->AddGems(100);
  fx.showLevels(GAME_MODE_ID::CLASSIC);
  LevelListItem& locked = fx.card(0, 4);
  ASSERT_TRUE(locked.locked);
  fx.tap(locked.gameObject());
  ToolUseQueryScript& dialog = *fx.game->ui->toolUse;
  ASSERT_TRUE(dialog.IsShowing());
  EXPECT_EQ(dialog.toolVideoTag, ToolUseQueryScript::USE_UNLOCK);
  EXPECT_EQ(dialog.unlockcontent->text, "第5关");
  EXPECT_EQ(fx.screen(), "levels");
  fx.tap(*dialog.gemsButton);
  fx.clock->advance(ToolUseQueryScript::kGemsUseDelay + 0.1);
  EXPECT_EQ(fx.store.getInt(unlockKey(GAME_MODE_ID::CLASSIC, 5)), 1);
  EXPECT_EQ(fx.screen(), "game");
  ASSERT_NE(fx.gm->CurrentLevel, nullptr);
  EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 5);
  // Back on the pages the card is open.
  fx.clock->advance(2);
  fx.leavePlay();
  EXPECT_FALSE(fx.card(0, 4).locked);
}

std::vector<GameModeInfor> threePacks() {
  GameModeInfor a = packOf(GAME_MODE_ID::CLASSIC, levels(3));
  GameModeInfor b = packOf(GAME_MODE_ID::LEVEL_1, levels(4));
  GameModeInfor c = packOf(GAME_MODE_ID::LEVEL_2, levels(5));
  a.starRequest = 0;
  b.starRequest = 5;
  c.starRequest = 6;
  return {a, b, c};
}

TEST(PackList, PacksOpenAtTheirStarRequestAndEveryShowingRefreshes) {
  ScreensFixture fx(threePacks(), [](engine::SettingsStore& st) {
    st.setInt(totalStarKey(GAME_MODE_ID::CLASSIC), 5);
    st.setInt(modeKey(GAME_MODE_ID::LEVEL_1), 3);
  });
  fx.tap(fx.s->startButton);
  ASSERT_EQ(fx.screen(), "packs");
  EXPECT_EQ(fx.s->packs->starAllModeText->text, "5/2934");
  EXPECT_TRUE(fx.entry(0).unlock);
  EXPECT_TRUE(fx.entry(1).unlock);   // 5 stars earned, 5 needed
  EXPECT_FALSE(fx.entry(2).unlock);  // 6 needed
  EXPECT_TRUE(fx.entry(1).showLevel->activeSelf());
  EXPECT_FALSE(fx.entry(1).locked->activeSelf());
  EXPECT_TRUE(fx.entry(2).locked->activeSelf());
  EXPECT_EQ(fx.entry(1).levelText->text, "3/4");
  EXPECT_EQ(fx.entry(2).starRequestText->text, "6");
  EXPECT_EQ(fx.entry(1).gameModeText->text, "初出茅庐");
  EXPECT_EQ(fx.entry(1).gameModeText->fontSize, 64);
  // One more star: the next showing opens the third pack.
  fx.back();
  fx.gm->totalStarEarnAllMode = 6;
  fx.tap(fx.s->startButton);
  EXPECT_TRUE(fx.entry(2).unlock);
  EXPECT_EQ(fx.s->packs->starAllModeText->text, "6/2934");
}

TEST(PackList, ALockedPackPulsesItsBadgeAndAnOpenOneShowsItsLevels) {
  ScreensFixture fx(threePacks());
  fx.tap(fx.s->startButton);
  engine::GameObject& badge = *fx.entry(2).locked;
  fx.tap(fx.entry(2).banner->gameObject());
  EXPECT_EQ(fx.screen(), "packs");
  fx.clock->advance(0.3);
  EXPECT_NEAR(badge.localScale().x, 1.2f, 0.02f);
  EXPECT_NEAR(badge.localScale().y, 1.2f, 0.02f);
  fx.clock->advance(0.35);
  EXPECT_NEAR(badge.localScale().x, 1.0f, 0.001f);
  EXPECT_NEAR(badge.localScale().y, 1.0f, 0.001f);

  fx.tap(fx.entry(0).banner->gameObject());
  EXPECT_EQ(fx.screen(), "levels");
  EXPECT_EQ(fx.gm->levelGameMode, GAME_MODE_ID::CLASSIC);
  EXPECT_EQ(LevelCatalogue::GAME_MODE, "GameMode_CLASSIC");
  EXPECT_EQ(fx.s->levels->title->text, "经典名局");
}

TEST(PackList, OnATabletTheBadgeAndProgressMoveInFromTheEdge) {
  for (int width : {1080, 1440}) {
    ScreensFixture fx(threePacks());
    fx.s->canvas->setScreenSize(width, 1920);
    fx.tap(fx.s->startButton);
    const float expected = width == 1440 ? 15.0f : 0.0f;  // 1920 / 1440 = 1.33; 16:9 keeps the scene's place
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(fx.entry(i).showLevel->localPosition().x, expected) << width;
      EXPECT_EQ(fx.entry(i).locked->localPosition().x, expected) << width;
    }
  }
}

TEST(Navigation, BackGoesOneScreenBackFromThePagesUpToTheQuitConfirmation) {
  {
    ScreensFixture fx(threePacks());
    UIController& ui = *fx.game->ui->controller;
    EXPECT_EQ(fx.screen(), "main");
    EXPECT_EQ(ui.Peek(), "HomeScreen");
    EXPECT_EQ(fx.scene->targetFrameRate(), 60);
    fx.tap(fx.s->startButton);
    EXPECT_EQ(ui.Peek(), "SelectMode");
    fx.tap(fx.entry(0).banner->gameObject());
    EXPECT_EQ(ui.Peek(), "SelectLevel");
    fx.clock->advance(0.1);
    fx.tap(fx.card(0, 0).gameObject());
    EXPECT_EQ(fx.screen(), "game");
    EXPECT_EQ(ui.Peek(), "GamePlay");
    fx.clock->advance(2);  // the blocks are in
    EXPECT_TRUE(fx.game->play->field->activeInHierarchy());

    fx.back();  // on the play screen the back key does nothing ("GamePlay")
    EXPECT_EQ(fx.screen(), "game");
    EXPECT_TRUE(fx.game->play->field->activeInHierarchy());
    fx.leavePlay();
    EXPECT_EQ(fx.screen(), "levels");
    EXPECT_FALSE(fx.game->play->field->activeInHierarchy());  // the field goes with the play screen
    fx.back();
    EXPECT_EQ(fx.screen(), "packs");
    fx.back();
    EXPECT_EQ(fx.screen(), "main");
    EXPECT_EQ(ui.screenStack, std::vector<std::string>{"HomeScreen"});
    fx.back();
    EXPECT_EQ(fx.screen(), "main");
    EXPECT_TRUE(fx.game->ui->message->IsShowing());  // 退出游戏?
  }
  // The screens' own back controls, and the play screen's way back to the pages.
  ScreensFixture gx(threePacks());
  gx.tap(gx.s->startButton);
  gx.tap(gx.entry(1).banner->gameObject());
  EXPECT_EQ(gx.screen(), "packs");  // locked: 0 stars of 5
  gx.tap(gx.entry(0).banner->gameObject());
  gx.clock->advance(0.1);
  gx.tap(gx.card(0, 0).gameObject());
  gx.clock->advance(2);
  gx.tap(gx.game->play->controls[0]);  // pause
  gx.tap(gx.game->play->pauseLevelListButton);
  EXPECT_EQ(gx.screen(), "levels");
  gx.tap(gx.s->levelBackButton);
  EXPECT_EQ(gx.screen(), "packs");
  gx.tap(gx.s->packBackButton);
  EXPECT_EQ(gx.screen(), "main");
}

TEST(MainScreen, ContinueOnlyWithASavedGameAndItResumesIt) {
  {
    ScreensFixture fx(threePacks());
    EXPECT_FALSE(fx.s->continueButton->gameObject().activeSelf());
    EXPECT_TRUE(fx.s->leaderboardButton->gameObject().activeSelf());  // it opens the board
    EXPECT_TRUE(fx.s->settingsButton->gameObject().activeSelf());
    EXPECT_TRUE(fx.s->introButton->gameObject().activeSelf());
    fx.tap(fx.s->introButton);
    EXPECT_TRUE(fx.game->ui->introduce->IsShowing());
  }
  ScreensFixture fx(threePacks(), [](engine::SettingsStore& st) { storeSavedGame(st, 2); });
  ASSERT_TRUE(fx.s->continueButton->gameObject().activeSelf());
  fx.tap(fx.s->continueButton);
  EXPECT_EQ(fx.screen(), "game");
  EXPECT_TRUE(fx.gm->isResumeGame);
  fx.clock->advance(2);
  EXPECT_EQ(fx.gm->CurrentLevel->levelStage, 2);
  EXPECT_EQ(fx.gm->moveText->text, "7");
}

TEST(Navigation, OpeningALevelAsFromTheListResumesItsSavedGameAndBackLeadsToItsPages) {
  ScreensFixture fx(threePacks(), [](engine::SettingsStore& st) { storeSavedGame(st, 2); });
  ASSERT_TRUE(openLevelAsFromList(*fx.s, *fx.gm, GAME_MODE_ID::CLASSIC, 2));
  EXPECT_TRUE(fx.gm->isResumeGame);
  EXPECT_EQ(fx.screen(), "game");
  fx.clock->advance(2);
  EXPECT_EQ(fx.gm->moveText->text, "7");
  fx.back();  // the back key leaves a level alone ("GamePlay" does nothing)
  EXPECT_EQ(fx.screen(), "game");
  fx.leavePlay();
  EXPECT_EQ(fx.screen(), "levels");
  EXPECT_EQ(fx.gm->levelGameMode, GAME_MODE_ID::CLASSIC);

  ASSERT_TRUE(openLevelAsFromList(*fx.s, *fx.gm, GAME_MODE_ID::LEVEL_1, 3));
  EXPECT_FALSE(fx.gm->isResumeGame);
  EXPECT_EQ(fx.gm->CurrentLevel->levelShowStage, 3 + 3);
  fx.clock->advance(2);
  fx.leavePlay();
  EXPECT_EQ(fx.s->levels->title->text, "初出茅庐");
  EXPECT_FALSE(openLevelAsFromList(*fx.s, *fx.gm, GAME_MODE_ID::LEVEL_1, 5));  // 4 levels
}

}  // namespace
}  // namespace klotski
