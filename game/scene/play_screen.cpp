#include "game/scene/play_screen.hpp"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/log.hpp"
#include "engine/input/input_router.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/kit/localized_text.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/hint_panel.hpp"
#include "game/scene/panel_widgets.hpp"
#include "game/scene/screen_widgets.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/popup_ad_tips.hpp"
#include "game/ui/popup_pause.hpp"
#include "game/ui/popup_win.hpp"

namespace klotski {
namespace {

using engine::Color;
using engine::GameObject;

using screen::button;
using screen::label;
using screen::node;
using screen::onTap;
using screen::popupRoot;

constexpr Color kBackground = Color::rgb(0x1c2b2d);
constexpr Color kGold = screen::kGold;
constexpr Color kPaper = screen::kPaper;
constexpr Color kButton = screen::kButtonFace;
constexpr Color kNextButton = screen::kGreenFace;

constexpr int kMaxStarSlots = 14;  // ceil(mini / 10) of the hardest level the packs may hold
constexpr int kStarsPerRow = 7;

// Draw orders of the field: the board below the blocks, the exit marker above.
constexpr int kBoardOrder = -10;
constexpr int kLabelOrder = 5;

struct PlayScreenHolder : engine::Component {
  PlayScreen data;
  // Closing the game ends the visit of the play screen: an unfinished level is kept.
  void onApplicationQuit() override {
    if (data.playing) data.playing->HideAllBlock();
  }
  void onDestroy() override {
    if (GameManager* gm = data.gameManager) {
      gm->levelText = gm->moveText = gm->bestMoveText = gm->blockTitleText = nullptr;
      gm->scene = nullptr;
    }
  }
};

void buildBoard(PlayScreen& s, engine::Scene& scene) {
  auto& board = scene.createObject("Board");
  board.setLocalPosition(-0.25f, -0.25f);
  auto& art = board.addComponent<engine::Drawable>(4.5f, 5.5f);
  art.picture = boardPicture();
  art.drawOrder = kBoardOrder;

  auto& field = scene.createObject("Field");
  s.field = &field;
  engine::PhysicsWorld::of(scene).setSpace(&field);
  // Walls round the 4 × 5 cells; the bottom is closed by two walls and, under the middle two
  // columns, the exit body the main block touches on reaching its goal.
  addBoardWalls(field);

  // The exit marker under the opening.
  auto& arrow = scene.createObject("ExitArrow");
  arrow.setLocalPosition(2.0f, -0.5f);
  auto& arrowArt = arrow.addComponent<engine::Drawable>(0.5f, 0.36f);
  arrowArt.pivotX = arrowArt.pivotY = 0.5f;
  arrowArt.picture = exitArrowPicture();
  arrowArt.drawOrder = kLabelOrder;
  auto& exitLabel = arrow.addChild("ExitLabel");
  exitLabel.setLocalPosition(0, -0.4f);
  auto& exitText = exitLabel.addComponent<engine::Drawable>(1.2f, 0.35f);
  exitText.pivotX = exitText.pivotY = 0.5f;
  exitText.color.a = 0;
  engine::localize("txtExit", exitLabel);
  exitText.textHeight = 0.24f;
  exitText.textColor = Color::rgb(0xd23c2c);
  exitText.drawOrder = kLabelOrder;
}

void buildHud(GameObject& ui, GameManager& gm) {
  auto& hud = ui.addChild("Hud");
  hud.addComponent<engine::RectTransform>().stretch();
  gm.blockTitleText = &label(hud, "TitleText", 2.0f, 6.55f, 4.4f, 0.8f, 0.6f, kGold, "");
  engine::localize("txtLevelCaption", label(hud, "LevelCaption", 0.6f, 6.0f, 1.3f, 0.35f, 0.22f, kPaper, ""));
  engine::localize("txtMoveCaption", label(hud, "MoveCaption", 2.0f, 6.0f, 1.3f, 0.35f, 0.22f, kPaper, ""));
  engine::localize("txtBestCaption", label(hud, "BestCaption", 3.4f, 6.0f, 1.3f, 0.35f, 0.22f, kPaper, ""));
  gm.levelText = &label(hud, "LevelText", 0.6f, 5.6f, 1.3f, 0.45f, 0.36f, kGold, "");
  gm.moveText = &label(hud, "MoveText", 2.0f, 5.6f, 1.3f, 0.45f, 0.36f, kGold, "0");
  gm.bestMoveText = &label(hud, "BestMoveText", 3.4f, 5.6f, 1.3f, 0.45f, 0.36f, kGold, "--/?");
  // A long figure (a best of three digits over a goal of three) is set smaller inside its box
  // rather than running into its neighbour.
  for (engine::UiText* figure : {gm.levelText, gm.moveText, gm.bestMoveText}) figure->shrinkToFit = true;
}

void buildControls(PlayScreen& s, GameObject& ui) {
  auto& row = ui.addChild("Controls");
  row.addComponent<engine::RectTransform>().stretch();
  const char* names[] = {"PauseButton", "HintButton", "UndoButton", "ReplayButton"};
  const char* tags[] = {"txtPause", "txtHint", "txtUndo", "txtReplay"};
  for (int i = 0; i < 4; ++i) {
    // As wide as the row allows (its ends line up with the board's frame), for the longer labels.
    s.controls.push_back(&button(row, names[i], 0.275f + 1.15f * float(i), -1.5f, 1.05f, 0.7f, "", kButton, true));
    engine::localizeButton(tags[i], *s.controls.back());
  }
  panel_widgets::sameLabelSize(row, s.controls);
  PlayScreen* sp = &s;
  onTap(*s.controls[0], [sp] {
    // A drag that this tap ends may win the level: then the result popup is up instead.
    sp->playing->EndDrag();
    if (!sp->playing->isWinGame) sp->popups->Show(PopupPause::kId);
  });
  onTap(*s.controls[PlayingManager::kHintControl], [sp] { sp->boosters->OnEventHint(); });
  onTap(*s.controls[PlayingManager::kUndoControl], [sp] { sp->boosters->OnEventUndo(); });
  onTap(*s.controls[PlayingManager::kReplayControl], [sp] { sp->gameManager->ReplayLevel(); });
}

// The result popup's column, top to bottom (cells): the title, one or two rows of star slots, the
// two figures and the controls. The panel is as tall as what it shows, so a single row of stars
// leaves no empty band, and the rows fit inside the panel's inner gilt line whatever the count.
struct WinPopupLayout {
  static constexpr float kWidth = 4.0f;
  static constexpr float kInnerWidth = kWidth - 2 * 0.3f;  // inside the gilt line (0.16 in) with a margin
  static constexpr float kPad = 0.3f, kTitle = 0.7f, kFigure = 0.5f, kButtons = 0.9f;
  static constexpr float kStarSize = 0.5f, kStarGap = 0.06f, kRowGap = 0.08f;
  GameObject* panel = nullptr;
  GameObject* title = nullptr;
  GameObject* stars = nullptr;
  GameObject* moveText = nullptr;
  GameObject* bestText = nullptr;
  GameObject* buttons = nullptr;

  void apply(std::int32_t k) const {
    const float px = PlayScreen::kPixelsPerCell;
    k = std::clamp<std::int32_t>(k, 0, std::int32_t(stars->childCount()));
    const std::int32_t rows = k == 0 ? 0 : (k + kStarsPerRow - 1) / kStarsPerRow;
    const std::int32_t perRow = rows == 0 ? 0 : (k + rows - 1) / rows;  // 9 stars: 5 over 4
    const float size = perRow == 0 ? 0
                                   : std::min(kStarSize, (kInnerWidth - float(perRow - 1) * kStarGap) / float(perRow));
    const float starsHeight = rows == 0 ? 0 : float(rows) * size + float(rows - 1) * kRowGap;
    const float gapAbove = rows == 0 ? 0 : 0.1f, gapBelow = rows == 0 ? 0 : 0.15f;
    const float height = kPad + kTitle + gapAbove + starsHeight + gapBelow + 2 * kFigure + 0.1f + kButtons + kPad;
    panel->getComponent<engine::RectTransform>()->setSize({kWidth * px, height * px});
    float top = height / 2 - kPad;  // from the panel's centre, upwards
    auto place = [&](GameObject* o, float h) {
      o->getComponent<engine::RectTransform>()->setAnchoredPosition({0, (top - h / 2) * px});
      top -= h;
    };
    place(title, kTitle);
    top -= gapAbove;
    stars->getComponent<engine::RectTransform>()->setSize({kInnerWidth * px, std::max(starsHeight, 0.01f) * px});
    place(stars, starsHeight);
    top -= gapBelow;
    place(moveText, kFigure);
    place(bestText, kFigure);
    top -= 0.1f;
    place(buttons, kButtons);
    // Row r of slots, each row centred; the slots past k stay hidden (the popup hides them).
    for (std::int32_t i = 0; i < std::int32_t(stars->childCount()); ++i) {
      auto* rt = stars->child(std::size_t(i)).getComponent<engine::RectTransform>();
      if (i >= k) continue;
      const std::int32_t row = i / perRow, inRow = std::min(perRow, k - row * perRow);
      const float x = (float(i % perRow) - float(inRow - 1) / 2.0f) * (size + kStarGap);
      const float y = (float(rows - 1) / 2.0f - float(row)) * (size + kRowGap);
      rt->setSize({size * px, size * px});
      rt->setAnchoredPosition({x * px, y * px});
    }
  }
};

void buildWinPopup(PlayScreen& s, GameObject& layer, GameManager& gm) {
  GameObject* p = nullptr;
  auto& root = popupRoot(layer, "PopupWin", WinPopupLayout::kWidth, 5.0f, p);
  auto& win = root.addComponent<PopupWin>();
  win.id = PopupWin::kId;
  WinPopupLayout layout;
  layout.panel = p;
  layout.title = &engine::localize("txtWinTitle", label(*p, "Title", 0, 2.0f, 3.6f, WinPopupLayout::kTitle, 0.55f, kGold, "", false)).gameObject();
  auto& starRow = node(*p, "Stars", 0, 1.15f, WinPopupLayout::kInnerWidth, 1.2f, false);
  layout.stars = &starRow;
  static const engine::PicturePtr slotPicture = starPicture(false);
  static const engine::PicturePtr fullPicture = starPicture(true);
  for (int i = 0; i < kMaxStarSlots; ++i) {
    auto& slot = node(starRow, ("StarSlot_" + std::to_string(i)).c_str(), 0, 0, WinPopupLayout::kStarSize,
                      WinPopupLayout::kStarSize, false);
    slot.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, slotPicture);
    auto& anim = slot.addChild("StarAnim");
    anim.addComponent<engine::RectTransform>().stretch();
    auto& star = anim.addChild("Star");
    star.addComponent<engine::RectTransform>().stretch();
    star.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, fullPicture);
    win.stars.push_back(&star);
  }
  win.moveText = &label(*p, "MoveText", 0, -0.1f, 3.4f, WinPopupLayout::kFigure, 0.34f, kPaper, "", false);
  win.bestMoveText = &label(*p, "BestMoveText", 0, -0.6f, 3.4f, WinPopupLayout::kFigure, 0.34f, kPaper, "", false);
  auto& group = node(*p, "Buttons", 0, -1.75f, 3.8f, WinPopupLayout::kButtons, false);
  layout.moveText = &win.moveText->gameObject();
  layout.bestText = &win.bestMoveText->gameObject();
  layout.buttons = &group;
  win.layoutSlots = [layout](std::int32_t k) { layout.apply(k); };
  layout.apply(3);
  win.buttonsGroup = &group.addComponent<engine::CanvasGroup>();
  // Three controls side by side inside the gilt line (the inner width, 3.4 cells).
  s.levelListButton = &button(group, "LevelListButton", -1.16f, 0, 1.06f, 0.7f, "", kButton, false);
  s.backButton = &button(group, "BackButton", 0, 0, 1.06f, 0.7f, "", kButton, false);
  s.nextButton = &button(group, "NextButton", 1.16f, 0, 1.06f, 0.7f, "", kNextButton, false);
  engine::localizeButton("txtLevelList", *s.levelListButton);
  engine::localizeButton("txtReplay", *s.backButton);
  engine::localizeButton("txtNextLevel", *s.nextButton);
  panel_widgets::sameLabelSize(group, {s.levelListButton, s.backButton, s.nextButton});
  win.nextBtn = s.nextButton;
  GameManager* gmp = &gm;
  win.wonLevelMini = [gmp] { return gmp->winReplayCurrentLevel ? gmp->winReplayCurrentLevel->mini() : 0; };
  PlayScreen* sp = &s;
  onTap(*s.nextButton, [sp, gmp] {
    sp->popups->Hide(PopupWin::kId);
    gmp->NextLevel();
  });
  // The replay control plays the won level again, from its start.
  onTap(*s.backButton, [sp, gmp] {
    sp->popups->Hide(PopupWin::kId);
    gmp->ReplayLevel();
  });
  s.popupWin = &win;
}

void buildAdTipsPopup(PlayScreen& s, GameObject& layer) {
  GameObject* p = nullptr;
  auto& root = popupRoot(layer, "PopupADTips", 3.8f, 2.6f, p);
  auto& tips = root.addComponent<PopupADTips>();
  tips.id = PopupADTips::kId;
  engine::localize("txtAdComing", label(*p, "Title", 0, 0.85f, 3.4f, 0.5f, 0.4f, kGold, "", false));
  tips.processTxt = &label(*p, "ProcessText", 0, 0.05f, 3.4f, 0.7f, 0.6f, kGold, "0/3", false);
  tips.thanksTxt = &engine::localize("txtAdThanks", label(*p, "ThanksText", 0, -0.75f, 3.4f, 0.6f, 0.24f, kPaper, "", false));
  s.popupAdTips = &tips;
}

void buildPausePopup(PlayScreen& s, GameObject& layer) {
  GameObject* p = nullptr;
  // As wide as the result popup: three controls side by side inside the gilt line.
  auto& root = popupRoot(layer, "PopupPause", WinPopupLayout::kWidth, 3.2f, p);
  auto& pause = root.addComponent<PopupPause>();
  pause.id = PopupPause::kId;
  engine::localize("txtPause", label(*p, "Title", 0, 0.6f, 3.0f, 0.6f, 0.5f, kGold, "", false));
  s.pauseLevelListButton = &button(*p, "LevelListButton", -0.8f, -0.45f, 1.4f, 0.7f, "", kButton, false);
  s.resumeButton = &button(*p, "ResumeButton", 0.8f, -0.45f, 1.4f, 0.7f, "", kNextButton, false);
  engine::localizeButton("txtLevelList", *s.pauseLevelListButton);
  engine::localizeButton("txtResume", *s.resumeButton);
  panel_widgets::sameLabelSize(*p, {s.pauseLevelListButton, s.resumeButton});
  PlayScreen* sp = &s;
  onTap(*s.resumeButton, [sp] { sp->popups->Hide(PopupPause::kId); });
  s.popupPause = &pause;
}

// No block follows a finger under a popup, and the play screen's popups do not stack: any popup
// that opens first ends the drag (the block settles as on a release); the result popup closes the
// pause popup; a level starting closes both. (The pause control itself does not open the pause
// over a won level: see buildControls.)
void connectPopupsToField(PlayScreen& s) {
  engine::PopupManager* popups = s.popups;
  PlayingManager* field = s.playing;
  popups->onPopupShowing = [popups, field](engine::Popup& p) {
    field->EndDrag();
    if (p.id == PopupWin::kId) popups->Hide(PopupPause::kId);
  };
  field->hooks.levelStarting = [popups] {
    popups->Hide(PopupWin::kId);
    popups->Hide(PopupPause::kId);
  };
}

}  // namespace

void PlayScreen::toScreen(float worldX, float worldY, float& sx, float& sy) const {
  camera->worldToScreen(engine::Vec3{worldX, worldY, 0}, sx, sy);
}

void PlayScreen::centreOf(const engine::GameObject& element, float& sx, float& sy) {
  engine::RectF r{};
  if (auto* rt = element.getComponent<engine::RectTransform>()) r = rt->screenRect();
  sx = r.centerX();
  sy = r.centerY();
}

bool tapControl(engine::Button& button) {
  if (!button.gameObject().activeInHierarchy() || !button.isInteractable()) return false;
  if (!engine::InputGate::of(button.scene()).isOpen()) return false;
  button.press();
  return true;
}

PlayScreen& buildPlayScreen(engine::Scene& scene, GameManager& gm, engine::SettingsStore& settings,
                            PlayScreenOptions options) {
  auto& holderObject = scene.createObject("PlayScreen");
  PlayScreen& s = holderObject.addComponent<PlayScreenHolder>().data;
  s.scene = &scene;
  s.gameManager = &gm;
  s.progressStore = std::make_unique<SavedProgressStore>(settings);

  auto& camObj = scene.createObject("Main Camera");
  camObj.setTag("MainCamera");
  camObj.setLocalPosition(PlayScreen::kCameraX, PlayScreen::kCameraY);
  s.camera = &camObj.addComponent<engine::Camera>(PlayScreen::kCameraSize);
  s.camera->clearColor = kBackground;
  engine::InputRouter* input = scene.system<engine::InputRouter>();
  if (!input) input = &scene.addSystem<engine::InputRouter>(scene);
  input->setWorldCamera(s.camera);

  buildBoard(s, scene);

  auto& ui = scene.createObject("PlayCanvas");
  s.canvas = &ui.addComponent<engine::Canvas>();
  buildHud(ui, gm);
  buildControls(s, ui);
  HintParts hint = buildHintParts(scene, ui, *s.controls[PlayingManager::kHintControl]);
  s.hintPanel = hint.content;
  s.hintStepText = hint.stepText;
  s.previousHintButton = hint.previous;
  s.nextHintButton = hint.next;
  s.handPointer = hint.hand;
  s.hintBadge = hint.badge;
  auto& layer = ui.addChild("Popups");
  layer.addComponent<engine::RectTransform>().stretch();
  buildWinPopup(s, layer, gm);
  buildAdTipsPopup(s, layer);
  buildPausePopup(s, layer);
  s.popups = &layer.addComponent<engine::PopupManager>();

  auto& boosterObject = scene.createObject("BoosterManager");
  boosterObject.setActive(false);
  s.boosters = &boosterObject.addComponent<BoosterManager>(&settings, options.testMode);
  s.boosters->hintText = hint.badge;
  boosterObject.setActive(true);

  // Filled before it wakes, so its creation finds the scene's values.
  auto& playObject = scene.createObject("PlayingManager");
  playObject.setActive(false);
  PlayingManager& play = playObject.addComponent<PlayingManager>();
  for (const engine::Template& t : blockTemplates()) play.blockTemplates.push_back(&t);
  play.blockContainer = s.field;
  play.arrowImage = scene.find("ExitArrow");
  for (engine::Button* b : s.controls) play.buttonsInGame.push_back(b);
  auto& cells = playObject.addChild("CellTable");
  for (int r = 0; r < PlayingManager::kGridTableSize; ++r) {
    GridContainer row;
    for (int c = 0; c < PlayingManager::kGridTableSize; ++c)
      row.grids.push_back(&cells.addChild("Cell_" + std::to_string(r) + "_" + std::to_string(c)));
    play.gridInGame.push_back(std::move(row));
  }
  play.hintContent = hint.content;
  play.hintStepText = hint.stepText;
  play.preHintBtn = hint.previous;
  play.nextHintBtn = hint.next;
  play.handPointer = hint.hand;
  play.gameFlow = &gm;
  play.progressStore = s.progressStore.get();
  playObject.setActive(true);
  s.playing = &play;
  connectPopupsToField(s);

  gm.scene = &scene;
  gm.progressStore = s.progressStore.get();
  return s;
}

bool openLevel(PlayScreen& screen, GAME_MODE_ID mode, std::int32_t levelStage) {
  return screen.gameManager->OpenLevel(mode, levelStage);
}

}  // namespace klotski
