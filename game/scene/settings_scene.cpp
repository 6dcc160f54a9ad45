#include "game/scene/settings_scene.hpp"

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_source.hpp"
#include "engine/core/json_io.hpp"
#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/kit/deferred_builds.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/localized_text.hpp"
#include "engine/render/camera.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/ads/promotion_buttons.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/platform/android_util.hpp"
#include "game/platform/language.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/panel_widgets.hpp"
#include "game/scene/play_screen.hpp"
#include "game/scene/screens_art.hpp"
#include "game/scene/settings_art.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/camera_size.hpp"
#include "game/ui/game_language.hpp"
#include "game/ui/popup_pause.hpp"
#include "game/ui/popup_win.hpp"
#include "game/ui/setting_screen.hpp"
#include "game/ui/sound_bank.hpp"
#include "game/ui/sound_manager.hpp"
#include "game/ui/text_capture_camera_scaler.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/util/file_util_new.hpp"

namespace klotski {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace panel_widgets;

constexpr float kPanelWidth = 860;
constexpr float kRowHeight = 150;
constexpr float kTop = 180;     // title band
constexpr float kBottom = 210;  // close control band

struct SettingsSceneHolder : engine::Component {
  SettingsScene data;
};

// A row of the panel: its label on the left and its control on the right.
GameObject& row(SettingsScene& s, const std::string& name, const std::string& labelTag) {
  GameObject& r = box(*s.panelBox, name, {kPanelWidth - 100, kRowHeight}, {0, 0});
  engine::localize(labelTag, text(r, "Label", {420, kRowHeight}, {-170, 0}, 50, palette::kPaper, "", false,
                                  engine::TextAlign::Left));
  s.rows.push_back(&r);
  return r;
}

// The links the share picture's QR codes encode (assets/config/share.json).
struct ShareLinks {
  std::string android, googlePlay, ios;
};

ShareLinks loadShareLinks(const std::string& assetsDir) {
  ShareLinks links;
  std::ifstream in(assetsDir + "/config/share.json", std::ios::binary);
  const engine::Json j = in ? engine::Json::parse(in, nullptr, false) : engine::Json();
  if (!j.is_object()) {
    engine::log::error("share picture: " + assetsDir + "/config/share.json cannot be read; no QR code");
    return links;
  }
  auto text = [&](const char* key) { return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : ""; };
  links.android = text("androidLink");
  links.googlePlay = text("googlePlayLink");
  links.ios = text("iosLink");
  return links;
}

void buildSound(SettingsScene& s, GameScene& game) {
  GameObject& o = game.scene->createObject("SoundManager");
  o.setActive(false);
  auto& sound = o.addComponent<SoundManager>();
  auto player = [&o](const char* name) { return &o.addChild(name).addComponent<engine::AudioSource>(); };
  sound.audioSound = player("AudioSound");
  sound.BGM = player("BGM");
  sound.starEarn = player("StarEarn");
  sound.winGame = player("WinGame");
  sound.firstBlockPlace = player("FirstBlockPlace");
  sound.xiuflash = player("Xiuflash");
  sound.secondCollision = player("SecondCollision");
  sound.settings = game.settings;
  sound.musicOn = musicSwitchPicture(true);
  sound.musicOff = musicSwitchPicture(false);
  sound.soundOn = soundSwitchPicture(true);
  sound.soundOff = soundSwitchPicture(false);
  // Synthesised on a worker from the second frame on: the first frame does not wait for it (a
  // sound asked for sooner is made at once).
  sound.bankOnDemand = true;
  engine::DeferredBuilds::of(*game.scene).addFirst([&sound] { sound.startBank(); });
  o.setActive(true);
  s.sound = &sound;

  SoundManager* sm = &sound;
  if (PlayScreen* play = game.play) {
    GameplaySounds& g = play->playing->sounds;
    g.FirstBlockSound = [sm] { sm->FirstBlockSound(); };
    g.secondCollisionSound = [sm] { sm->secondCollisionSound(); };
    g.BlockPlace = [sm](bool collision) { sm->BlockPlace(collision); };
    g.TouchBlock = [sm] { sm->TouchBlock(); };
    g.xiuflashSound = [sm] { sm->xiuflashSound(); };
    g.WinGameSound = [sm] { sm->WinGameSound(); };
    if (play->popupWin) play->popupWin->StarCompletedSound = [sm] { sm->StarCompletedSound(); };
  }
}

// The last row: the other games' buttons on a banner-style strip, shown where the host allows
// showing other applications (the strip's picture and each button ask it too when they first
// run). The games come from the build's settings.
void buildPromotionRow(SettingsScene& s, SettingScreen& panel, const std::string& assetsDir) {
  const PromotionSettings promoted = loadPromotionSettings(assetsDir + "/config/Promotions.json");
  GameObject& strip = box(*s.panelBox, "PromotionRow", {kPanelWidth - 100, kRowHeight - 14}, {0, 0});
  strip.addComponent<engine::UiImage>(engine::Color::rgb(0xffffff), screens_art::platePicture());
  strip.addComponent<buttonBannerScript>();
  s.rows.push_back(&strip);
  constexpr float kSize = 96, kStep = 108;
  const std::size_t n = promoted.games.size();
  for (std::size_t i = 0; i < n; ++i) {
    const PromotedGame& g = promoted.games[i];
    const float x = (float(i) - float(n - 1) / 2) * kStep;
    ButtonParts b = woodButton(strip, "PromotionButton" + std::to_string(i), {kSize, kSize}, {x, 0}, g.name,
                               kButtonWood, 32);
    b.button->gameObject().addComponent<PromotionButtonScript>().storePage = g.storePage;
  }
  panel.promotionRow = &strip;
  panel.promotionsAllowed = [n] { return n > 0 && AndroidUtil::isCanShareOther(); };
  strip.setActive(false);
}

void buildPanel(SettingsScene& s, GameScene& game) {
  GameObject* layer = game.ui->canvas->gameObject().findChild("Panels");
  if (!layer) layer = &game.ui->canvas->gameObject();
  GameObject* p = nullptr;
  GameObject& root = dialog(*layer, "SettingScreen", {kPanelWidth, 900}, p);
  auto& panel = root.addComponent<SettingScreen>();
  s.panel = &panel;
  s.panelBox = p;
  panel.sound = s.sound;
  panel.switchOn = plainSwitchPicture(true);
  panel.switchOff = plainSwitchPicture(false);
  s.title = &box(*p, "Title", {760, 110}, {0, 0});
  engine::localize("txtSettingsTitle", s.title->addComponent<engine::UiText>("", 66, palette::kGold));

  // The music and effects switches show their state as the sound manager's pictures.
  GameObject& music = row(s, "MusicRow", "txtMusic");
  GameObject& musicControl = box(music, "MusicButton", {124, 124}, {278, 0});
  s.sound->buttonMusic.push_back(&musicControl.addComponent<engine::UiImage>(kWhite, s.sound->musicOff));
  s.musicButton = &musicControl.addComponent<engine::Button>();
  GameObject& effects = row(s, "SoundRow", "txtSound");
  GameObject& soundControl = box(effects, "SoundButton", {124, 124}, {278, 0});
  s.sound->buttonSound.push_back(&soundControl.addComponent<engine::UiImage>(kWhite, s.sound->soundOff));
  s.soundButton = &soundControl.addComponent<engine::Button>();
  panel.musicButton = s.musicButton;
  panel.soundButton = s.soundButton;
  onClick(s.musicButton, [&panel] { panel.OnMusicPressed(); });
  onClick(s.soundButton, [&panel] { panel.OnSoundPressed(); });

  GameObject& language = row(s, "LanguageRow", "txtLanguage");
  ButtonParts lang = woodButton(language, "LanguageButton", {300, 110}, {190, 0}, "", kButtonWood, 46);
  s.languageButton = panel.languageButton = lang.button;
  panel.languageText = lang.label;
  engine::Scene* scene = game.scene;
  engine::SettingsStore* settings = game.settings;
  panel.language = [scene] { return GameLanguage::current(*scene); };
  panel.switchLanguage = [scene, settings] {
    GameLanguage::apply(*scene, settings, GameLanguage::other(GameLanguage::current(*scene)), true);
  };
  onClick(lang.button, [&panel] { panel.OnLanguagePressed(); });

  // Full screen where there is a window to put into it.
  if (engine::Device* device = scene->system<engine::Device>(); device && device->hasWindow()) {
    s.fullscreenButton = &s.addSwitchRow(
        "txtFullScreen", [device] { return device->fullscreen(); }, [device] { device->setFullscreen(!device->fullscreen()); });
  }

  GameObject& realName = row(s, "RealNameRow", "txtRealNameEntry");
  ButtonParts verify = woodButton(realName, "RealNameButton", {300, 110}, {190, 0}, "", kGreen, 46);
  engine::localizeButton("txtRealNameOpen", *verify.button);
  s.realNameButton = panel.realNameButton = verify.button;
  panel.realNameRow = &realName;
  onClick(verify.button, [&panel] { panel.OnRealNamePressed(); });
  realName.setActive(false);
  buildPromotionRow(s, panel, game.options.assetsDir);

  ButtonParts close = woodButton(*p, "CloseButton", {320, 120}, {0, 0}, "", kButtonWood);
  engine::localizeButton("txtClose", *close.button);
  s.closeButton = panel.closeButton = close.button;
  onClick(close.button, [&panel] { panel.OnCloseButtonPressed(); });
  SettingsScene* sp = &s;
  panel.layoutRows = [sp] { sp->layoutRows(); };
  s.layoutRows();
  root.setActive(false);
  if (UIController* c = game.ui->controller) c->settingScreen = &panel;
}

// The main screen's settings control and a settings control in the pause popup.
void connectEntries(SettingsScene& s, GameScene& game) {
  SettingScreen* panel = s.panel;
  if (game.screens && game.screens->settingsButton)
    game.screens->connectControl(*game.screens->settingsButton, [panel] { panel->Show(); });
  PlayScreen* play = game.play;
  if (!play || !play->popupPause || !play->resumeButton || !play->pauseLevelListButton) return;
  GameObject& pausePanel = *play->resumeButton->gameObject().parent();
  const float cell = PlayScreen::kPixelsPerCell;
  // Three controls side by side inside the popup's gilt line: the way back, the settings, continue
  // (as the result popup's three).
  constexpr float kWidth = 1.06f, kStep = 1.16f;
  ButtonParts b = woodButton(pausePanel, "SettingsButton", {kWidth * cell, 0.7f * cell}, {0, -0.45f * cell}, "",
                             kButtonWood, 0.7f * 0.42f * cell);
  engine::localizeButton("txtSettings", *b.button);
  s.pauseSettingsButton = b.button;
  auto place = [cell](engine::Button* button, float x) {
    auto* rt = button->gameObject().getComponent<engine::RectTransform>();
    rt->setSize({kWidth * cell, 0.7f * cell});
    rt->setAnchoredPosition({x * cell, -0.45f * cell});
  };
  place(play->pauseLevelListButton, -kStep);
  place(b.button, 0);
  place(play->resumeButton, kStep);
  sameLabelSize(pausePanel, {play->pauseLevelListButton, b.button, play->resumeButton});
  engine::Scene* scene = game.scene;
  onClick(b.button, [scene, panel, object = &b.button->gameObject()] {
    if (admitButtonTap(*scene, object)) panel->Show();
  });
}

// The fitting of every camera and canvas to the screen.
void fitToScreen(SettingsScene& s, GameScene& game) {
  if (game.play && game.play->camera) {
    auto& fit = game.play->camera->gameObject().addComponent<CameraSize>();
    fit.cameraObj = game.play->camera;
    // The field's width follows the screen's: 540 canvas units either side of the centre at 210
    // units a cell (sized so that the 1080 × 1920 canvas shows the field as it was made for).
    fit.sizeCamera = PlayScreen::kCameraSize / 1.78f;
    fit.sizeCameraInBoard10x12 = 0;
    s.cameraSize = &fit;
  }
  std::function<void(GameObject&)> walk = [&walk](GameObject& o) {
    if (o.getComponent<engine::Canvas>() && !o.getComponent<CameraScaler>() && o.name() != "TextCaptureCanvas")
      o.addComponent<CameraScaler>();
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(o.child(i));
  };
  for (std::size_t i = 0; i < game.scene->rootCount(); ++i) walk(game.scene->rootObject(i));
}

// The strip that is captured for sharing: the game's name, a line of text and the QR codes.
void buildCapture(SettingsScene& s, GameScene& game) {
  GameObject& canvasObject = game.scene->createObject("TextCaptureCanvas");
  canvasObject.setActive(false);
  auto& canvas = canvasObject.addComponent<engine::Canvas>();
  canvas.order = -100;
  auto& capture = game.scene->createObject("TextCaptureCamera").addComponent<TextCaptureCameraScaler>();
  // Along the bottom of the devWidth × devHeight area in the middle of the screen, which is what the
  // capture rectangle reads, whether the canvas follows the screen's width or its height.
  GameObject& strip = box(canvasObject, "Strip", {capture.captureWidth, capture.captureHeight},
                          {0, (capture.captureHeight - capture.devHeight) / 2});
  strip.addComponent<engine::UiImage>(Color::rgb(0x6b3f1d));
  GameObject& name = box(strip, "Name", {260, 120}, {-230, 30});
  auto& title = name.addComponent<engine::UiText>("华容道", 84, palette::kGold);
  title.face = engine::FontFace::Kai;
  engine::localize("txtShareLine", text(strip, "Line", {460, 70}, {-140, -62}, 30, palette::kPaper, ""));
  const ShareLinks links = loadShareLinks(game.options.assetsDir);
  auto code = [&strip](const char* name, const std::string& link) -> GameObject* {
    engine::PicturePtr picture = qrCodePicture(link);
    if (!picture) return nullptr;
    GameObject& o = box(strip, name, {196, 196}, {270, 0});
    o.addComponent<engine::UiImage>(kWhite, picture);
    return &o;
  };
  capture.captureCanvas = &canvas;
  capture.androidQRCodeObject = code("AndroidQRCode", links.android);
  capture.googlePlayQRCodeObject = code("GooglePlayQRCode", links.googlePlay);
  capture.iosQRCodeObject = nullptr;  // the iOS share function is not part of the desktop game
  engine::Scene* scene = game.scene;
  // The host's language setting: the device's language, whatever language the texts are shown in.
  capture.isSimpleChinese = [] { return Language::getInstance().language == "SimpleChinese"; };
  s.capture = &capture;

  // The result popup's share control, in the panel's top right corner.
  if (!game.play || !game.play->nextButton) return;
  GameObject* winPanel = game.play->nextButton->gameObject().parent()->parent();
  const float cell = PlayScreen::kPixelsPerCell;
  // A small tab on the panel's top edge, clear of the title.
  const engine::Vec2 size{0.9f * cell, 0.44f * cell};
  ButtonParts share = woodButton(*winPanel, "ShareButton", size, {0, 0}, "", kButtonWood, 0.44f * 0.45f * cell);
  share.button->getComponent<engine::RectTransform>()->setFixed({1, 1}, {1, 0.5f}, size, {-0.22f * cell, 0});
  engine::localizeButton("txtShare", *share.button);
  s.shareButton = share.button;
  SettingsScene* sp = &s;
  onClick(share.button, [sp, scene, object = &share.button->gameObject()] {
    if (admitButtonTap(*scene, object)) sharePicture(*sp);
  });
}

}  // namespace

engine::Button& SettingsScene::addSwitchRow(const std::string& labelTag, std::function<bool()> isOn,
                                            std::function<void()> flip) {
  GameObject& r = row(*this, "SwitchRow_" + labelTag, labelTag);
  // Rows stay above the real-name entry, which is the last row when it is offered.
  if (panel && panel->realNameRow) {
    std::erase(rows, &r);
    auto at = std::find(rows.begin(), rows.end(), panel->realNameRow);
    rows.insert(at, &r);
  }
  GameObject& control = box(r, "Switch", {200, 100}, {240, 0});
  auto& image = control.addComponent<engine::UiImage>(kWhite, plainSwitchPicture(false));
  auto& button = control.addComponent<engine::Button>();
  // Its click now, as the panel's own switches have (a row added later lies in the closed panel).
  if (!button.getComponent<ButtonSound>()) control.addComponent<ButtonSound>();
  if (panel) panel->AddSwitch(SettingScreen::Switch{&button, &image, std::move(isOn), std::move(flip)});
  layoutRows();
  return button;
}

void SettingsScene::layoutRows() {
  if (!panelBox) return;
  std::vector<GameObject*> shown;
  for (GameObject* r : rows)
    if (r->activeSelf()) shown.push_back(r);
  const float height = kTop + kRowHeight * float(shown.size()) + kBottom;
  panelBox->getComponent<engine::RectTransform>()->setSize({kPanelWidth, height});
  float y = height / 2 - kTop;
  // The title and the close control keep clear of the panel's gilt line (they nearly touched it).
  if (title) title->getComponent<engine::RectTransform>()->setAnchoredPosition({0, height / 2 - 100});
  for (GameObject* r : shown) {
    r->getComponent<engine::RectTransform>()->setAnchoredPosition({0, y - kRowHeight / 2});
    y -= kRowHeight;
  }
  if (closeButton) closeButton->getComponent<engine::RectTransform>()->setAnchoredPosition({0, -height / 2 + 120});
}

void prepareSettings(engine::Scene& scene, engine::SettingsStore& settings, const GameSceneOptions& options) {
  ButtonSound::giveEveryButton(scene);
  if (!scene.system<engine::Localization>()) scene.addSystem<engine::Localization>().loadFile(options.assetsDir + "/i18n/zh.json");
  std::string system;
  if (engine::Device* d = scene.system<engine::Device>()) system = d->systemLanguage();
  const std::string language = GameLanguage::choose(options.language, settings, system);
  if (!GameLanguage::apply(scene, &settings, language, false))
    engine::log::error("language: the " + language + " texts cannot be read; the texts stay as they are");
}

SettingsScene& buildSettingsScene(GameScene& game) {
  SettingsScene& s = game.scene->createObject("Settings").addComponent<SettingsSceneHolder>().data;
  s.dataDir = game.options.dataDir;
  // The program's files folder in its data folder, where its files are kept as on a phone.
  if (s.dataDir.empty() && game.scene->system<engine::Device>()) s.dataDir = FileUtilNew::GetPersisitPath();
  if (s.dataDir.empty()) s.dataDir = ".";
  buildSound(s, game);
  buildPanel(s, game);
  connectEntries(s, game);
  buildCapture(s, game);
  fitToScreen(s, game);
  // Every button built so far, shown or not, clicks; those made later get theirs as they wake.
  ButtonSound::giveEveryButton(*game.scene);
  return s;
}

void connectRealNameEntry(SettingsScene& s, std::function<bool()> offered, std::function<void()> open) {
  if (!s.panel) return;
  s.panel->realNameOffered = std::move(offered);
  s.panel->openRealName = std::move(open);
  s.panel->refresh();
}

void sharePicture(SettingsScene& s) {
  if (!s.capture) return;
  SettingsScene* sp = &s;
  s.capture->capture([sp](const engine::Image& picture) {
    UIController* ui = UIController::instance;
    engine::Scene* scene = sp->capture ? &sp->capture->scene() : nullptr;
    if (!scene) return;
    const engine::Localization& loc = engine::Localization::of(*scene);
    std::string message;
    const std::string path = (std::filesystem::path(sp->dataDir) / "share.png").string();
    if (!picture.empty() && picture.savePng(path)) {
      sp->sharePath = path;
      message = loc.Format("txtShareSaved", {path});
    } else {
      message = loc.Get("txtShareFailed");
    }
    if (ui && sp->shareButton)
      ui->ShowTipAtPosition(UIController::canvasPointOf(sp->shareButton->gameObject()), {0.5f, 0}, message, 4.0f);
  });
}

}  // namespace klotski
