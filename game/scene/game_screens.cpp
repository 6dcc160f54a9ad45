/*
 * Assembles the main, pack, level and play screens and wires the controls that move between them.
 * buildGameScreens puts one record into the scene, lets the screen builders fill it and attaches
 * the screen manager last; tap actions keep a pointer to the record and read its manager when
 * tapped, so they can be wired before the manager exists. Back follows the current screen's
 * parent, and the taps and back key share it. connectGameScreens must run after the build, because
 * it reads the pack and level screens and the introduction button from the record.
 */
#include "game/scene/game_screens.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/kit/localized_text.hpp"
#include "engine/kit/screen_manager.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/levels/hero_order.hpp"
#include "game/levels/level_text.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/panel_widgets.hpp"
#include "game/scene/play_screen.hpp"
#include "game/scene/screen_parts.hpp"
#include "game/scene/screens_art.hpp"
#include "game/scene/screens_build.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/introduce_game_screen.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/screens/game_screen.hpp"
#include "game/ui/screens/grid_layout_group_support.hpp"
#include "game/ui/screens/level_screen.hpp"
#include "game/ui/screens/main_screen.hpp"
#include "game/ui/screens/pack_screen.hpp"
#include "game/ui/screens/screen_ids.hpp"

namespace klotski {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Makes the plain record part of a scene object. The tap actions below capture the address of this
// data, so the record must stay in its component and not be copied elsewhere for use.
struct GameScreensHolder : engine::Component {
  GameScreens data;
};

// The traditional opening, drawn on the main screen with the thumbnails' blocks.
constexpr const char* kTitleBoard = "HAAIHAAIJBBKJNOKP@@Q";

// A board of thumbnail blocks laid out for a level's records (lower-left cells, y up).
void boardOfBlocks(GameObject& board, const LevelData& level) {
  board.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, boardPicture()).raycastTarget = false;
  // The 4 × 5 floor inside the frame (0.25 of a cell each side).
  GameObject& floor = board.addChild("Blocks");
  auto& rt = floor.addComponent<engine::RectTransform>();
  // In units of one cell the framed board is 4.5 by 5.5, so the floor starts 0.25 in and ends at
  // 4.25 and 5.25. On the 450 × 550 title board that is a 400 × 500 floor with cells of 100 units.
  // Fractions keep the blocks inside the frame at other sizes too.
  rt.anchorMin = {0.25f / 4.5f, 0.25f / 5.5f};
  rt.anchorMax = {4.25f / 4.5f, 5.25f / 5.5f};
  rt.sizeDelta = {0, 0};
  // Heroes already placed on this board, shared by lying and standing blocks, so no hero appears
  // twice.
  std::set<HEROID> used;
  for (std::size_t i = 0; i < level.blockInfors.size(); ++i) {
    const BlockInfor& b = level.blockInfors[i];
    int templateIndex = 0;
    // The first record takes this template whatever its size, as does a 2 × 2 block; a remaining
    // square block keeps template 0.
    if (i == 0 || (b.width == 2 && b.height == 2)) {
      templateIndex = 10;
    } else if (b.width != b.height) {
      const bool lying = b.width == 2;
      templateIndex = lying ? kSpareLyingTemplate : kSpareStandingTemplate;
      // Takes the first hero in the order that is still free; insert both tests and reserves it.
      // When the whole order is used up the loop ends without a choice and the spare template set
      // above remains.
      for (HEROID hero : lying ? kLyingHeroOrder : kStandingHeroOrder) {
        if (!used.insert(hero).second) continue;
        templateIndex = lying ? lyingHeroTemplate(hero) : standingHeroTemplate(hero);
        break;
      }
    }
    GameObject& o = floor.addChild("Block_" + std::to_string(i));
    auto& brt = o.addComponent<engine::RectTransform>();
    // Anchors are the block's cell edges as fractions of the 4 × 5 floor: a 2 × 2 block at x 1, y
    // 3 spans 0.25 to 0.75 across and 0.6 to 1 up. With a zero sizeDelta the block fills exactly
    // that area.
    brt.anchorMin = {float(b.x) / 4, float(b.y) / 5};
    brt.anchorMax = {float(b.x + b.width) / 4, float(b.y + b.height) / 5};
    brt.sizeDelta = {0, 0};
    o.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, screens_art::thumbnailBlockPicture(templateIndex))
        .raycastTarget = false;
  }
}

// Fills both the screen component and the main-screen buttons of the record. It runs before the
// screen manager is made, so nothing here may use s.screens directly, only inside an action that
// runs later.
MainScreen& buildMainScreen(GameObject& root, GameManager& gm, GameScreens& s) {
  GameObject& o = screens_build::screenRoot(root, "MainScreen");
  auto& screen = o.addComponent<MainScreen>();
  screen.id = kMainScreenId;
  screen.gameManager = &gm;
  screen.transition = engine::Screen::Transition::Slide;

  GameObject& title = parts::fixed(o, "Title", {0.5f, 1}, {0.5f, 1}, {1000, 300}, {0, -120});
  auto& t = parts::textIn(title, "华容道", 240, palette::kGold);
  t.face = engine::FontFace::Kai;
  t.outline = 3;
  t.outlineColor = Color::rgb(0x5a3a10);
  GameObject& sub = parts::fixed(o, "Subtitle", {0.5f, 1}, {0.5f, 1}, {1000, 70}, {0, -420});
  engine::localize("txtGameSubtitle", parts::textIn(sub, "", 46, palette::kPaper));

  GameObject& board = parts::fixed(o, "TitleBoard", {0.5f, 1}, {0.5f, 1}, {450, 550}, {0, -520});
  boardOfBlocks(board, levelDataOfBoard(kTitleBoard, "", 0));

  screen.starText = &screens_build::starCount(o, "Stars", {0.5f, 1}, {0.5f, 1}, {520, 100}, {0, -1110}, 56);

  s.startButton = &parts::woodButton(o, "StartButton", {0.5f, 1}, {0.5f, 1}, {620, 150}, {0, -1260}, "",
                                     screens_art::kGreenButton, 68);
  s.continueButton = &parts::woodButton(o, "ContinueButton", {0.5f, 1}, {0.5f, 1}, {620, 150}, {0, -1440}, "",
                                        screens_art::kWoodButton, 68);
  engine::localizeButton("txtStartGame", *s.startButton);
  engine::localizeButton("txtContinueGame", *s.continueButton);
  // The screen gets the button's object, while the record keeps the button itself.
  screen.continueButton = &s.continueButton->gameObject();
  GameScreens* sp = &s;
  parts::onTap(*s.startButton, [sp] { sp->screens->Show(kPackScreenId); });
  MainScreen* mp = &screen;
  parts::onTap(*s.continueButton, [mp] { mp->OnContinuePressed(); });

  // The smaller controls along the bottom, hidden until their panels are connected.
  const char* names[] = {"LeaderboardButton", "SettingsButton", "IntroButton"};
  const char* labels[] = {"txtLeaderboard", "txtSettings", "txtIntroduce"};
  engine::Button** slots[] = {&s.leaderboardButton, &s.settingsButton, &s.introButton};
  // All three start at the same place; layoutMainControls spreads them once connectControl has
  // shown them. The slots write each button into its field of the record, in the same order as the
  // names and labels.
  for (int i = 0; i < 3; ++i) {
    *slots[i] = &parts::woodButton(o, names[i], {0.5f, 0}, {0.5f, 0}, {300, 120}, {0, 150}, "",
                                   screens_art::kWoodButton, 46);
    engine::localizeButton(labels[i], **slots[i]);
    (*slots[i])->gameObject().setActive(false);
  }
  return screen;
}

// Lays the play field's world objects under one root, so the play screen can show and hide the
// field as a whole.
GameObject& playingRoot(engine::Scene& scene) {
  GameObject& root = scene.createObject("Playing");
  // Objects that are absent are skipped, and one that already has a parent stays where it is.
  for (const char* name : {"Board", "Field", "ExitArrow"})
    if (GameObject* o = scene.find(name); o && !o->parent()) o->setParent(&root);
  return root;
}

}  // namespace

namespace screens_build {

GameObject& screenRoot(GameObject& parent, const std::string& name) {
  GameObject& o = parts::stretched(parent, name);
  o.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, screens_art::backdropPicture());
  return o;
}

engine::UiText& starCount(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 size,
                          Vec2 position, float fontSize) {
  GameObject& plate = parts::fixed(parent, name, anchor, pivot, size, position);
  plate.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, screens_art::platePicture()).raycastTarget = false;
  // Everything scales with the plate's height. At 100 units the star is 72 wide and starts 20 in,
  // so it ends at 92, and the count begins at 97.
  const float icon = size.y * 0.72f;
  GameObject& star = parts::fixed(plate, "Star", {0, 0.5f}, {0, 0.5f}, {icon, icon}, {size.y * 0.2f, 0});
  // Made on the first call and shared by every star count after it.
  static const engine::PicturePtr lit = starPicture(true);
  star.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, lit).raycastTarget = false;
  GameObject& text = parts::stretched(plate, "Count", size.y * 0.25f + icon, size.y * 0.25f, 0, 0);
  return parts::textIn(text, "0/0", fontSize, palette::kGold);
}

Header header(GameObject& screen, const std::string& title) {
  // The back control at the left corner, the star count at the right one, and the title in the
  // room between them whatever the canvas's width, so a longer title (English) runs under neither.
  constexpr float kEdge = kFrameInset, kBackWidth = 200, kStarsWidth = 300, kGap = 8;
  Header h;
  h.back = &parts::woodButton(screen, "BackButton", {0, 1}, {0, 1}, {kBackWidth, 110}, {kEdge, -kHeaderTop - 10}, "",
                              screens_art::kWoodButton, 48);
  engine::localizeButton("txtBack", *h.back);
  // Space reserved at each side: edge, control and gap. The star plate is 100 units wider than the
  // back control, so the two sides differ.
  const float left = kEdge + kBackWidth + kGap, right = kEdge + kStarsWidth + kGap;
  GameObject& t = parts::fixed(screen, "Title", {0.5f, 1}, {0.5f, 1}, {0, 120});
  auto* trt = t.getComponent<engine::RectTransform>();
  // Stretches the title across the screen while its height stays 120.
  trt->anchorMin.x = 0;
  trt->anchorMax.x = 1;
  trt->sizeDelta.x = -(left + right);
  // Half the difference of the sides, here 50 units to the left, moves the title's centre so that
  // its left edge lands at left and its right edge at the canvas width less right.
  trt->setAnchoredPosition({(left - right) / 2, -kHeaderTop - 5});
  h.title = &parts::textIn(t, title, 72, palette::kGold);
  h.title->outline = 2;
  h.title->outlineColor = Color::rgb(0x5a3a10);
  h.stars = &starCount(screen, "Stars", {1, 1}, {1, 1}, {kStarsWidth, 90}, {-kEdge, -kHeaderTop - 20}, 44);
  return h;
}

}  // namespace screens_build

void GameScreens::connectControl(engine::Button& control, std::function<void()> action) {
  // Must come before the layout, which places only the controls that are active.
  control.gameObject().setActive(true);
  parts::onTap(control, std::move(action));
  layoutMainControls();
}

void GameScreens::layoutMainControls() {
  std::vector<engine::Button*> shown;
  // Keeps the fixed order leaderboard, settings, introduction, whatever order they are connected
  // in.
  for (engine::Button* b : {leaderboardButton, settingsButton, introButton})
    if (b && b->gameObject().activeSelf()) shown.push_back(b);
  const float gap = 320;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Centres the row on the screen: one control stands at 0, two at -160 and 160, three at -320,
    // 0 and 320. The controls are 300 wide, so 20 units stay free between neighbours.
    const float x = (float(i) - float(shown.size() - 1) / 2) * gap;
    shown[i]->gameObject().getComponent<engine::RectTransform>()->setAnchoredPosition({x, 150});
  }
  if (main) panel_widgets::sameLabelSize(main->gameObject(), shown);
}

const std::string& GameScreens::currentScreen() const {
  // Gives the returned reference something lasting to refer to before the manager exists.
  static const std::string none;
  return screens ? screens->CurrentScreenId() : none;
}

bool GameScreens::Back() {
  if (!screens) return false;
  const std::string_view parent = parentScreenOf(screens->CurrentScreenId());
  // A screen without a parent leaves everything as it is, and the false result lets the caller
  // decide what to do.
  if (parent.empty()) return false;
  screens->Show(std::string(parent), true);
  return true;
}

// The play screen must already be built, as its canvas, field and popups are handed on here. The
// game manager keeps an action that points at the returned record.
GameScreens& buildGameScreens(engine::Scene& scene, GameManager& gm, PlayScreen& play) {
  GameObject& holderObject = scene.createObject("GameScreens");
  GameScreens& s = holderObject.addComponent<GameScreensHolder>().data;
  s.scene = &scene;

  GameObject& canvasObject = scene.createObject("ScreensCanvas");
  s.canvas = &canvasObject.addComponent<engine::Canvas>();
  s.canvas->order = 1;
  canvasObject.addComponent<WindowSizeWatcher>();
  GameObject& root = parts::stretched(canvasObject, "Screens");

  s.main = &buildMainScreen(root, gm, s);
  s.packs = &screens_build::buildPackScreen(root, gm, s);
  s.levels = &screens_build::buildLevelScreen(root, gm, s);

  // The play screen: its canvas is the screen; the field's world objects are shown with it.
  GameObject& playCanvas = play.canvas->gameObject();
  auto& game = playCanvas.addComponent<GameScreen>();
  game.id = kGameScreenId;
  game.transition = engine::Screen::Transition::Fade;
  // Gathers the field's objects under one parent, so showing or hiding the screen takes a single
  // object.
  game.playingObj = &playingRoot(scene);
  game.boardLevel = scene.find("Board");
  game.playing = play.playing;
  game.boosters = play.boosters;
  game.popups = play.popups;
  game.gameManager = &gm;
  s.game = &game;

  auto& manager = root.addComponent<engine::ScreenManager>();
  s.screens = &manager;
  // The play canvas does not lie under the root that carries the manager, so it is added
  // explicitly, before the first screen is shown.
  manager.AddScreen(game);
  manager.Show(kMainScreenId, false, true);

  // Opening a level from the play screen's own paths (the program, the next level) shows it.
  GameScreens* sp = &s;
  // Returns true only when it had to switch screens; when the play screen is already up it returns
  // false and starts no second transition.
  gm.showPlayScreen = [sp] {
    if (sp->screens->CurrentScreenId() == kGameScreenId) return false;
    sp->screens->Show(kGameScreenId);
    return true;
  };
  // The back buttons of the play screen are optional; without this one playBackButton stays null.
  if (play.levelListButton) {
    s.playBackButton = play.levelListButton;
    parts::onTap(*s.playBackButton, [sp] { sp->Back(); });
  }
  if (play.pauseLevelListButton) parts::onTap(*play.pauseLevelListButton, [sp] { sp->Back(); });

  return s;
}

void connectGameScreens(GameScreens& s, UiPanels& ui) {
  GameScreens* sp = &s;
  // Without a controller the back key gets no action here, but the introduction control below is
  // still connected.
  if (UIController* controller = ui.controller) {
    // The back key leads from the level pages to the packs and from the packs to the main screen.
    // On the play screen it does nothing, as the controller's table says for "GamePlay" (a stray
    // press must not end a level); the pause popup's and the result popup's 选关 lead back.
    for (const std::string& name : {s.packs->screenName, s.levels->screenName})
      controller->SetBackKeyAction(name, [sp] { sp->Back(); });
  }
  // Without an introduction panel the button stays hidden, so the player never sees a control that
  // opens nothing.
  if (IntroduceGameScreen* intro = ui.introduce) s.connectControl(*s.introButton, [intro] { intro->Show(); });
}

// Passes the game manager's answer on unchanged and switches no screen itself.
bool openLevelAsFromList(GameScreens& screens, GameManager& gm, GAME_MODE_ID pack, int levelStage) {
  (void)screens;
  return gm.OpenLevel(pack, levelStage);
}

}  // namespace klotski
