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
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/scene/block_art.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/popup_ad_tips.hpp"
#include "game/ui/popup_pause.hpp"
#include "game/ui/popup_win.hpp"

namespace klotski {
namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kBackground = Color::rgb(0x1c2b2d);
constexpr Color kGold = Color::rgb(0xf2c94c);
constexpr Color kPaper = Color::rgb(0xe8dcc0);
constexpr Color kPanel = Color::rgb(0x6b3f1d);
constexpr Color kButton = Color::rgb(0x9c5b2a);
constexpr Color kNextButton = Color::rgb(0x2e7d4f);

constexpr int kMaxStarSlots = 14;  // ceil(mini / 10) of the hardest level the packs may hold
constexpr int kStarsPerRow = 7;
constexpr float kStarSize = 0.5f;

// Draw orders: board below blocks, labels and controls above; popups over everything.
constexpr int kBoardOrder = -10;
constexpr int kLabelOrder = 5;
constexpr int kPopupOrder = 100;

struct PlayScreenHolder : engine::Component {
  PlayScreen data;
  // Closing the game ends the visit of the play screen: an unfinished level is kept.
  void onApplicationQuit() override {
    if (data.playing) data.playing->HideAllBlock();
  }
  void onDestroy() override {
    if (GameManager* gm = data.gameManager) {
      gm->levelText = gm->moveText = gm->bestMoveText = gm->blockTitleText = nullptr;
      gm->popups = nullptr;
      gm->scene = nullptr;
    }
  }
};

engine::Drawable& label(GameObject& parent, const char* name, float x, float y, float w, float h, float textHeight,
                        Color color, const std::string& text, int order = kLabelOrder) {
  auto& o = parent.addChild(name);
  o.setLocalPosition(x, y);
  auto& d = o.addComponent<engine::Drawable>(w, h);
  d.pivotX = d.pivotY = 0.5f;
  d.color.a = 0;
  d.text = text;
  d.textHeight = textHeight;
  d.textColor = color;
  d.drawOrder = order;
  return d;
}

SceneButton& button(GameObject& parent, const char* name, float x, float y, float w, float h, const std::string& text,
                    Color face, TouchGate* gate, int order) {
  auto& o = parent.addChild(name);
  o.setLocalPosition(x, y);
  auto& d = o.addComponent<engine::Drawable>(w, h);
  d.pivotX = d.pivotY = 0.5f;
  static std::map<std::uint32_t, engine::PicturePtr> pictures;
  std::uint32_t key = (std::uint32_t(face.r) << 16) | (std::uint32_t(face.g) << 8) | face.b;
  if (!pictures[key]) pictures[key] = buttonPicture(face);
  d.picture = pictures[key];
  d.text = text;
  d.textHeight = h * 0.42f;
  d.textColor = kPaper;
  d.textStyle.outline = 1;
  d.outlineColor = face.scaled(0.4f);
  d.drawOrder = order;
  o.addComponent<engine::BoxCollider>(engine::BoxCollider::Def{.width = w, .height = h, .sensor = true});
  auto& b = o.addComponent<SceneButton>();
  b.gate = gate;
  return b;
}

void wall(GameObject& field, const char* name, float x, float y, float w, float h) {
  auto& o = field.addChild(name);
  o.setLocalPosition(x, y);
  o.addComponent<engine::BoxCollider>(
      engine::BoxCollider::Def{.width = w, .height = h, .centerX = w / 2, .centerY = h / 2});
}

// A full-screen dim layer under a popup's panel that also takes every tap, so nothing behind the
// popup can be touched while it is open.
void backdrop(GameObject& popup) {
  auto& o = popup.addChild("Backdrop");
  o.setLocalPosition(PlayScreen::kCameraX, PlayScreen::kCameraY);
  auto& d = o.addComponent<engine::Drawable>(6.0f, 10.0f);
  d.pivotX = d.pivotY = 0.5f;
  d.color = Color{0, 0, 0, 150};
  d.drawOrder = kPopupOrder;
  o.addComponent<engine::BoxCollider>(engine::BoxCollider::Def{.width = 6.0f, .height = 10.0f, .sensor = true});
}

GameObject& panel(GameObject& popup, float w, float h) {
  auto& o = popup.addChild("Panel");
  o.setLocalPosition(PlayScreen::kCameraX, PlayScreen::kCameraY);
  auto& d = o.addComponent<engine::Drawable>(w, h);
  d.pivotX = d.pivotY = 0.5f;
  static const engine::PicturePtr picture = panelPicture(kPanel);
  d.picture = picture;
  d.drawOrder = kPopupOrder + 1;
  return o;
}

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
  wall(field, "WallLeft", -1, 0, 1, 5);
  wall(field, "WallRight", 4, 0, 1, 5);
  wall(field, "WallTop", -1, 5, 6, 1);
  wall(field, "WallBottomLeft", -1, -1, 2, 1);
  wall(field, "WallBottomRight", 3, -1, 2, 1);
  wall(field, "Exit", 1, -1, 2, 1);
  field.findChild("Exit")->setTag(BlockObj::kExitTag);
}

void buildLabels(PlayScreen& s, engine::Scene& scene, GameManager& gm) {
  auto& hud = scene.createObject("Hud");
  gm.blockTitleText = &label(hud, "TitleText", 2.0f, 6.55f, 4.4f, 0.8f, 0.6f, kGold, "");
  label(hud, "LevelCaption", 0.6f, 6.0f, 1.3f, 0.35f, 0.22f, kPaper, "关卡");
  label(hud, "MoveCaption", 2.0f, 6.0f, 1.3f, 0.35f, 0.22f, kPaper, "步数");
  label(hud, "BestCaption", 3.4f, 6.0f, 1.3f, 0.35f, 0.22f, kPaper, "最佳/目标");
  gm.levelText = &label(hud, "LevelText", 0.6f, 5.6f, 1.3f, 0.45f, 0.36f, kGold, "");
  gm.moveText = &label(hud, "MoveText", 2.0f, 5.6f, 1.3f, 0.45f, 0.36f, kGold, "0");
  gm.bestMoveText = &label(hud, "BestMoveText", 3.4f, 5.6f, 1.3f, 0.45f, 0.36f, kGold, "--/?");
  (void)s;
}

void buildControls(PlayScreen& s, engine::Scene& scene) {
  auto& row = scene.createObject("Controls");
  const char* names[] = {"PauseButton", "HintButton", "UndoButton", "ReplayButton"};
  const char* texts[] = {"暂停", "提示", "撤销", "重玩"};
  for (int i = 0; i < 4; ++i) {
    SceneButton& b = button(row, names[i], 0.275f + 1.15f * float(i), -1.5f, 0.95f, 0.7f, texts[i], kButton,
                            s.gate.get(), kLabelOrder);
    s.controls.push_back(&b);
  }
  // The hint, undo and replay controls get their behaviour with the boosters.
  s.controls[0]->onClick = [&s] { s.popups.Show(PopupPause::kId); };
}

void buildWinPopup(PlayScreen& s, engine::Scene& scene, GameManager& gm) {
  auto& root = scene.createObject("PopupWin");
  root.setActive(false);
  backdrop(root);
  GameObject& p = panel(root, 4.0f, 5.0f);
  auto& win = root.addComponent<PopupWin>();
  label(p, "Title", 0, 2.0f, 3.6f, 0.7f, 0.55f, kGold, "过关！", kPopupOrder + 2);
  auto& starRow = p.addChild("Stars");
  starRow.setLocalPosition(0, 1.15f);
  static const engine::PicturePtr slotPicture = starPicture(false);
  static const engine::PicturePtr fullPicture = starPicture(true);
  for (int i = 0; i < kMaxStarSlots; ++i) {
    auto& slot = starRow.addChild("StarSlot_" + std::to_string(i));
    auto& slotArt = slot.addComponent<engine::Drawable>(kStarSize, kStarSize);
    slotArt.pivotX = slotArt.pivotY = 0.5f;
    slotArt.picture = slotPicture;
    slotArt.drawOrder = kPopupOrder + 2;
    auto& anim = slot.addChild("StarAnim");
    auto& star = anim.addChild("Star");
    auto& starArt = star.addComponent<engine::Drawable>(kStarSize, kStarSize);
    starArt.pivotX = starArt.pivotY = 0.5f;
    starArt.picture = fullPicture;
    starArt.drawOrder = kPopupOrder + 3;
    win.stars.push_back(&star);
  }
  GameObject* rowPtr = &starRow;
  win.layoutSlots = [rowPtr](std::int32_t k) {
    // Rows of up to 7, each centred.
    for (std::int32_t i = 0; i < std::int32_t(rowPtr->childCount()); ++i) {
      std::int32_t rowIndex = i / kStarsPerRow;
      std::int32_t inRow = std::min<std::int32_t>(kStarsPerRow, std::max<std::int32_t>(0, k - rowIndex * kStarsPerRow));
      float x = (float(i % kStarsPerRow) - float(inRow - 1) / 2.0f) * (kStarSize + 0.04f);
      rowPtr->child(std::size_t(i)).setLocalPosition(x, -float(rowIndex) * (kStarSize + 0.06f));
    }
  };
  win.moveText = &label(p, "MoveText", 0, -0.1f, 3.4f, 0.5f, 0.34f, kPaper, "", kPopupOrder + 2);
  win.bestMoveText = &label(p, "BestMoveText", 0, -0.6f, 3.4f, 0.5f, 0.34f, kPaper, "", kPopupOrder + 2);
  auto& group = p.addChild("Buttons");
  group.addComponent<ControlGroup>();
  win.buttonsGroup = &group;
  s.backButton = &button(group, "BackButton", -0.95f, -1.75f, 1.6f, 0.7f, "重玩本关", kButton, s.gate.get(),
                         kPopupOrder + 4);
  s.nextButton = &button(group, "NextButton", 0.95f, -1.75f, 1.6f, 0.7f, "下一关", kNextButton, s.gate.get(),
                         kPopupOrder + 4);
  win.nextBtn = s.nextButton;
  win.localize = playScreenText;
  GameManager* gmp = &gm;
  win.wonLevelMini = [gmp] { return gmp->winReplayCurrentLevel ? gmp->winReplayCurrentLevel->mini() : 0; };
  s.nextButton->onClick = [&s, gmp] {
    s.popups.Hide(PopupWin::kId);
    gmp->NextLevel();
  };
  // Until the level list exists the way back leads to the won level, from its start.
  s.backButton->onClick = [&s, gmp] {
    s.popups.Hide(PopupWin::kId);
    if (!gmp->winReplayCurrentLevel) return;
    gmp->CurrentLevel = gmp->winReplayCurrentLevel;
    gmp->PlayGame(0);
    if (s.playing) s.playing->PlayGame(0.06f);
  };
  s.popupWin = &win;
  s.popups.add(PopupWin::kId, win);
}

void buildAdTipsPopup(PlayScreen& s, engine::Scene& scene) {
  auto& root = scene.createObject("PopupADTips");
  root.setActive(false);
  backdrop(root);
  GameObject& p = panel(root, 3.8f, 2.6f);
  auto& tips = root.addComponent<PopupADTips>();
  label(p, "Title", 0, 0.85f, 3.4f, 0.5f, 0.4f, kGold, "精彩广告即将开始", kPopupOrder + 2);
  tips.processTxt = &label(p, "ProcessText", 0, 0.05f, 3.4f, 0.7f, 0.6f, kGold, "0/3", kPopupOrder + 2);
  tips.thanksTxt = &label(p, "ThanksText", 0, -0.75f, 3.4f, 0.6f, 0.24f, kPaper, "感谢支持！每看满 3 次赠送 1 次提示",
                          kPopupOrder + 2);
  s.popupAdTips = &tips;
  s.popups.add(PopupADTips::kId, tips);
}

void buildPausePopup(PlayScreen& s, engine::Scene& scene) {
  auto& root = scene.createObject("PopupPause");
  root.setActive(false);
  backdrop(root);
  GameObject& p = panel(root, 3.4f, 2.4f);
  auto& pause = root.addComponent<PopupPause>();
  label(p, "Title", 0, 0.6f, 3.0f, 0.6f, 0.5f, kGold, "暂停", kPopupOrder + 2);
  s.resumeButton = &button(p, "ResumeButton", 0, -0.45f, 1.6f, 0.7f, "继续", kNextButton, s.gate.get(), kPopupOrder + 4);
  s.resumeButton->onClick = [&s] { s.popups.Hide(PopupPause::kId); };
  s.popupPause = &pause;
  s.popups.add(PopupPause::kId, pause);
}

}  // namespace

void PlayScreen::toScreen(float worldX, float worldY, float& sx, float& sy) const {
  camera->worldToScreen(engine::Vec3{worldX, worldY, 0}, sx, sy);
}

std::string playScreenText(std::string_view tag) {
  static const std::map<std::string, std::string, std::less<>> texts = {{"move:{0}", "步数：{0}"},
                                                                        {"best:{0}", "最佳：{0}"}};
  auto it = texts.find(tag);
  return it == texts.end() ? std::string(tag) : it->second;
}

PlayScreen& buildPlayScreen(engine::Scene& scene, GameManager& gm, engine::SettingsStore& settings,
                            PlayScreenOptions options) {
  auto& holderObject = scene.createObject("PlayScreen");
  PlayScreen& s = holderObject.addComponent<PlayScreenHolder>().data;
  s.scene = &scene;
  s.gameManager = &gm;
  s.progressStore = std::make_unique<SavedProgressStore>(settings);
  s.gate = std::make_unique<TouchGate>(scene);

  auto& camObj = scene.createObject("Main Camera");
  camObj.setTag("MainCamera");
  camObj.setLocalPosition(PlayScreen::kCameraX, PlayScreen::kCameraY);
  s.camera = &camObj.addComponent<engine::Camera>(PlayScreen::kCameraSize);
  s.camera->clearColor = kBackground;
  engine::InputRouter* input = scene.system<engine::InputRouter>();
  if (!input) input = &scene.addSystem<engine::InputRouter>(scene);
  input->setWorldCamera(s.camera);

  buildBoard(s, scene);
  buildLabels(s, scene, gm);

  auto& arrow = scene.createObject("ExitArrow");
  arrow.setLocalPosition(2.0f, -0.5f);
  auto& arrowArt = arrow.addComponent<engine::Drawable>(0.5f, 0.36f);
  arrowArt.pivotX = arrowArt.pivotY = 0.5f;
  arrowArt.picture = exitArrowPicture();
  arrowArt.drawOrder = kLabelOrder;
  label(arrow, "ExitLabel", 0, -0.4f, 1.2f, 0.35f, 0.24f, Color::rgb(0xd23c2c), "出口");

  buildControls(s, scene);
  buildWinPopup(s, scene, gm);
  buildAdTipsPopup(s, scene);
  buildPausePopup(s, scene);

  auto& boosterObject = scene.createObject("BoosterManager");
  s.boosters = &boosterObject.addComponent<BoosterManager>(&settings, options.testMode);

  // Filled before it wakes, so its creation finds the scene's values.
  auto& playObject = scene.createObject("PlayingManager");
  playObject.setActive(false);
  PlayingManager& play = playObject.addComponent<PlayingManager>();
  for (const engine::Template& t : blockTemplates()) play.blockTemplates.push_back(&t);
  play.blockContainer = s.field;
  play.arrowImage = &arrow;
  for (SceneButton* b : s.controls) play.buttonsInGame.push_back(b);
  auto& cells = playObject.addChild("CellTable");
  for (int r = 0; r < PlayingManager::kGridTableSize; ++r) {
    GridContainer row;
    for (int c = 0; c < PlayingManager::kGridTableSize; ++c)
      row.grids.push_back(&cells.addChild("Cell_" + std::to_string(r) + "_" + std::to_string(c)));
    play.gridInGame.push_back(std::move(row));
  }
  play.gameFlow = &gm;
  play.progressStore = s.progressStore.get();
  TouchGate* gate = s.gate.get();
  play.hooks.setTouchEnabled = [gate](bool enabled) { gate->setEnabled(enabled); };
  playObject.setActive(true);
  s.playing = &play;

  gm.popups = &s.popups;
  gm.scene = &scene;
  return s;
}

bool openLevel(PlayScreen& screen, GAME_MODE_ID mode, std::int32_t levelStage) {
  GameManager& gm = *screen.gameManager;
  std::vector<Level>* levels = gm.GetLevelGameMode(mode);
  if (!levels || levelStage < 1 || levelStage > std::int32_t(levels->size())) {
    engine::log::error("no level " + std::to_string(levelStage) + " in pack " + std::string(gameModeName(mode)));
    return false;
  }
  gm.SelectedGameMode(mode);
  if (gm.CurrentGameMode) LevelCatalogue::GAME_MODE = gm.CurrentGameMode->nameGameMode;
  gm.CurrentLevel = &(*levels)[std::size_t(levelStage - 1)];
  gm.CurrentLevel->LoadBlock();
  if (gm.CurrentLevel->levelData.blockInfors.empty()) return false;  // the reason is in the error log
  gm.PlayGame(0);
  screen.playing->PlayGame(0.06f);
  return true;
}

}  // namespace klotski
