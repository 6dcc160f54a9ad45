// The settings panel in the whole game: where it opens from, its switches, the live language
// switch, the click of every button, the real-name entry, the screen following a resized window,
// and the share picture with its QR code read back.
#include <gtest/gtest.h>
#include <zbar.h>

#include <filesystem>
#include <map>

#include "engine/audio/audio_system.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/widgets/ui_image.hpp"
#include "game/ads/promotion_buttons.hpp"
#include "game/compliance/real_name_verified_script.hpp"
#include "game/platform/android_util.hpp"
#include "game/platform/language.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/settings_scene.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/game_language.hpp"
#include "game/ui/popup_pause.hpp"
#include "game/ui/setting_screen.hpp"
#include "game/ui/sound_bank.hpp"
#include "game/ui/sound_manager.hpp"
#include "game/ui/text_capture_camera_scaler.hpp"
#include "game/ui/tip_view.hpp"
#include "game/ui/ui_controller.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kOpenBoard;
using testing::PlayFixture;

// A host whose switches are all 0 but the real-name one.
class SwitchHost final : public HostActivity {
 public:
  int realName = 0;
  bool shareOther = false;
  HostResult call(std::string_view method, const HostArgs&) override {
    if (method == "hideSplash") return HostResult::none();
    if (method == "isCanShareOther") return HostResult::of(shareOther);
    return HostResult::of(method == "isNeedNameCodeVerifed" ? realName : 0);
  }
  HostResult callStatic(std::string_view method, const HostArgs&) override {
    return HostResult::failure("no static method " + std::string(method));
  }
  void runOnUiThread(std::function<void()> task) override { task(); }
};

struct SettingsFixture : PlayFixture {
  explicit SettingsFixture(const std::function<void(engine::SettingsStore&)>& seed = nullptr,
                           engine::Renderer* renderer = nullptr,
                           const std::function<void(GameSceneOptions&)>& configure = nullptr)
      : PlayFixture({boardLevel(kOpenBoard, 3)}, {}, seed, renderer, configure) {
    s = game->sound;
    ui = game->ui->controller;
    clock->frames(1);
  }
  bool tap(engine::Button* b) {
    clock->advance(0.3);
    return tapControl(*b);
  }
  // A tap through the input router at the control's centre, as a finger makes it.
  void touch(engine::Button* b) {
    clock->advance(0.3);
    float x, y;
    PlayScreen::centreOf(b->gameObject(), x, y);
    input->pointerDown(0, x, y);
    clock->frames(1);
    input->pointerUp(0, x, y);
    clock->frames(1);
  }
  void back() {
    clock->advance(0.3);
    input->key(engine::Key::Back);
    clock->frames(1);
    clock->advance(0.3);
  }
  const std::string& text(const char* name) {
    return scene->find(name)->getComponent<engine::UiText>()->text;
  }
  SettingsScene* s = nullptr;
  UIController* ui = nullptr;
};

TEST(SettingsPanel, OpensFromTheMainScreenAndThePausePopupAndTheBackKeyClosesIt) {
  SettingsFixture fx;
  ASSERT_TRUE(fx.game->screens->settingsButton->gameObject().activeSelf());
  fx.touch(fx.game->screens->settingsButton);
  EXPECT_TRUE(fx.s->panel->IsShowing());
  EXPECT_EQ(fx.ui->Peek(), "Settings");
  fx.back();
  EXPECT_FALSE(fx.s->panel->IsShowing());
  EXPECT_EQ(fx.ui->Peek(), "HomeScreen");

  fx.openAndSettle();
  ASSERT_TRUE(fx.tap(fx.screen->controls[0]));  // pause
  ASSERT_TRUE(fx.screen->popupPause->IsShowing());
  fx.touch(fx.s->pauseSettingsButton);
  EXPECT_TRUE(fx.s->panel->IsShowing());
  fx.back();  // closes the settings, and only them
  EXPECT_FALSE(fx.s->panel->IsShowing());
  EXPECT_TRUE(fx.screen->popupPause->IsShowing());
  fx.touch(fx.s->pauseSettingsButton);
  fx.touch(fx.s->closeButton);
  fx.clock->advance(0.3);
  EXPECT_FALSE(fx.s->panel->IsShowing());
}

TEST(SettingsPanel, SwitchesKeepTheirStateAndShowItInTheirPictures) {
  SettingsFixture fx;
  fx.s->panel->Show();
  engine::UiImage* music = fx.s->musicButton->getComponent<engine::UiImage>();
  engine::UiImage* effects = fx.s->soundButton->getComponent<engine::UiImage>();
  EXPECT_EQ(music->picture, fx.s->sound->musicOff);  // the first start: music off
  EXPECT_EQ(effects->picture, fx.s->sound->soundOn);
  fx.touch(fx.s->musicButton);
  EXPECT_EQ(fx.store.getInt("Music", -1), 0);
  EXPECT_EQ(music->picture, fx.s->sound->musicOn);
  fx.touch(fx.s->soundButton);
  EXPECT_EQ(fx.store.getInt("Sound", -1), 1);
  EXPECT_EQ(effects->picture, fx.s->sound->soundOff);

  // A switch added later gets a row of its own above the close control, and works the same way.
  bool on = false;
  engine::Button& extra = fx.s->addSwitchRow("txtFullScreen", [&on] { return on; }, [&on] { on = !on; });
  auto* box = fx.s->panelBox->getComponent<engine::RectTransform>();
  auto* close = fx.s->closeButton->getComponent<engine::RectTransform>();
  const engine::RectF row = extra.getComponent<engine::RectTransform>()->screenRect();
  EXPECT_LE(row.y + row.h, close->screenRect().y);  // screen y grows downwards
  EXPECT_GE(box->screenRect().y + box->screenRect().h, close->screenRect().y + close->screenRect().h);
  fx.touch(&extra);
  EXPECT_TRUE(on);
  EXPECT_EQ(extra.getComponent<engine::UiImage>()->picture, fx.s->panel->switchOn);
  // Changed elsewhere while the panel is open (full screen by F11): shown in the next frame.
  on = false;
  fx.clock->frames(1);
  EXPECT_EQ(extra.getComponent<engine::UiImage>()->picture, fx.s->panel->switchOff);
}

TEST(Language, SwitchesLiveOnEveryScreenAndIsKeptForTheNextStart) {
  std::map<std::string, std::string> kept;
  {
    SettingsFixture fx;
    EXPECT_EQ(fx.text("MoveCaption"), "步数");
    engine::Drawable* exit = fx.scene->find("ExitLabel")->getComponent<engine::Drawable>();
    EXPECT_EQ(exit->text, "出口");  // a label drawn on the field
    EXPECT_EQ(fx.s->panel->languageText->text, "简体中文");
    fx.s->panel->Show();
    fx.touch(fx.s->languageButton);
    EXPECT_EQ(fx.text("MoveCaption"), "Moves");  // the play screen, hidden behind, follows too
    EXPECT_EQ(exit->text, "EXIT");
    EXPECT_EQ(fx.s->title->getComponent<engine::UiText>()->text, "Settings");
    EXPECT_EQ(fx.s->panel->languageText->text, "English");
    EXPECT_EQ(fx.store.getString("Language"), "en");
    kept["Language"] = fx.store.getString("Language");
  }
  SettingsFixture next([&](engine::SettingsStore& st) { st.setString("Language", kept["Language"]); });
  EXPECT_EQ(next.text("MoveCaption"), "Moves");
  // A language given to the program comes first.
  SettingsFixture forced([&](engine::SettingsStore& st) { st.setString("Language", "en"); }, nullptr,
                         [](GameSceneOptions& o) { o.language = "zh-CN"; });
  EXPECT_EQ(forced.text("MoveCaption"), "步数");
}

// Every button and switch of every screen and panel, shown or not.
void eachSelectable(engine::GameObject& o, const std::function<void(engine::Selectable&)>& f) {
  std::vector<engine::Selectable*> here;
  o.getComponents<engine::Selectable>(here);
  for (engine::Selectable* s : here) f(*s);
  for (std::size_t i = 0; i < o.childCount(); ++i) eachSelectable(o.child(i), f);
}

TEST(ButtonSounds, EveryButtonOfTheGameClicks) {
  SoundBank::shared().wait();
  SettingsFixture fx;
  int buttons = 0;
  for (std::size_t i = 0; i < fx.scene->rootCount(); ++i)
    eachSelectable(fx.scene->rootObject(i), [&](engine::Selectable& b) {
      ++buttons;
      EXPECT_TRUE(b.getComponent<ButtonSound>()) << b.gameObject().name() << " has no click";
    });
  EXPECT_GT(buttons, 20);
  // A tap plays the click on the effects player.
  auto& audio = fx.scene->addSystem<engine::AudioSystem>(engine::AudioSystem::Options{.silent = true});
  fx.clock->frames(2);
  audio.clearHistory();
  fx.touch(fx.game->screens->settingsButton);
  ASSERT_FALSE(audio.history().empty());
  EXPECT_EQ(audio.history().front().clip, "button");
  // Level cards come from a template as the pages are shown: they click too.
  fx.openAndSettle();
  for (std::size_t i = 0; i < fx.scene->rootCount(); ++i)
    eachSelectable(fx.scene->rootObject(i), [&](engine::Selectable& b) {
      EXPECT_TRUE(b.getComponent<ButtonSound>()) << b.gameObject().name() << " has no click";
    });
}

TEST(SettingsPanel, RealNameEntryOnlyWhenTheHostAsksForRealNameChecks) {
  for (int asked : {0, 1}) {
    SCOPED_TRACE(asked);
    auto host = std::make_shared<SwitchHost>();
    host->realName = asked;
    SettingsFixture fx(nullptr, nullptr, [&host](GameSceneOptions& o) { o.host = host; });
    fx.s->panel->Show();
    EXPECT_EQ(fx.s->panel->realNameRow->activeSelf(), asked == 1);
    if (asked) {
      fx.touch(fx.s->realNameButton);
      EXPECT_TRUE(fx.ui->realNameVerify->IsShowing());
    }
  }
}

// The other games' buttons: on the panel's last row where the host allows showing other
// applications, each opening its store page; hidden, their strip without its picture, elsewhere.
TEST(SettingsPanel, PromotionButtonsOnlyWhereTheHostAllowsThemAndEachOpensItsStorePage) {
  const PromotionSettings promoted =
      loadPromotionSettings(std::string(KLOTSKI_SOURCE_DIR) + "/assets/config/Promotions.json");
  ASSERT_EQ(promoted.games.size(), kPromotedGames);
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    std::vector<std::string> opened;
    setStorePageOpener([&opened](const std::string& url) { opened.push_back(url); });
    auto host = std::make_shared<SwitchHost>();
    host->shareOther = allowed;
    SettingsFixture fx(nullptr, nullptr, [&host](GameSceneOptions& o) { o.host = host; });
    fx.s->panel->Show();
    engine::GameObject* row = fx.s->panel->promotionRow;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->activeSelf(), allowed);
    // The strip and the buttons ask for themselves when they first run.
    row->setActive(true);
    fx.clock->frames(2);
    EXPECT_EQ(row->getComponent<engine::UiImage>()->enabled(), allowed);
    std::vector<engine::Button*> buttons;
    for (const auto& child : row->children())
      if (auto* b = child->getComponent<engine::Button>()) buttons.push_back(b);
    ASSERT_EQ(buttons.size(), kPromotedGames);
    for (engine::Button* b : buttons) EXPECT_EQ(b->gameObject().activeSelf(), allowed);
    if (allowed) {
      EXPECT_EQ(buttons[2]->gameObject().getComponentInChildren<engine::UiText>()->text, promoted.games[2].name);
      fx.touch(buttons[2]);
      fx.touch(buttons[6]);
      EXPECT_EQ(opened, (std::vector<std::string>{promoted.games[2].storePage, promoted.games[6].storePage}));
      // A press while the input gate is closed (just after the last tap) opens nothing.
      buttons[0]->press();
      EXPECT_EQ(opened.size(), 2u);
      fx.clock->advance(0.3);
      buttons[0]->press();
      EXPECT_EQ(opened.size(), 3u);
    } else {
      EXPECT_TRUE(opened.empty());
    }
    setStorePageOpener(nullptr);
  }
}

TEST(Promotion, OnlyWebAddressesGoToTheBrowser) {
  std::vector<std::string> opened;
  setStorePageOpener([&opened](const std::string& url) { opened.push_back(url); });
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://huarongdao.example.org/games/maze", true},
      {"http://example.org/a?b=c", true},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const std::size_t before = opened.size();
    EXPECT_EQ(openStorePage(c.url), c.opens);
    EXPECT_EQ(opened.size(), before + (c.opens ? 1 : 0));
  }
  setStorePageOpener(nullptr);
  EXPECT_FALSE(openStorePage("https://example.org/")) << "no browser: nothing opened";
}

TEST(ScreenFitting, FieldStaysCentredAndPlayableThroughAPortraitLandscapePortraitResize) {
  engine::HeadlessRenderer renderer(engine::HeadlessRenderer::Options{.outputWidth = 270, .outputHeight = 480});
  renderer.fitCanvasToOutput(engine::CanvasFit{});
  SettingsFixture fx(nullptr, &renderer);
  fx.openAndSettle();
  struct Step {
    int w, h, cw, ch;
  };
  const Step steps[] = {{480, 270, 1080, 1920}, {270, 600, 1080, 2400}, {270, 480, 1080, 1920}};
  for (const Step& st : steps) {
    SCOPED_TRACE(std::to_string(st.w) + "x" + std::to_string(st.h));
    renderer.resizeOutput(st.w, st.h);
    fx.clock->frames(2);
    ASSERT_EQ(renderer.width(), st.cw);
    ASSERT_EQ(renderer.height(), st.ch);
    // The board's middle is the canvas's middle, and the labels over the field stay over it.
    float sx, sy;
    fx.screen->toScreen(PlayScreen::kCameraX, PlayScreen::kCameraY, sx, sy);
    EXPECT_NEAR(sx, float(st.cw) / 2, 2);
    EXPECT_NEAR(sy, float(st.ch) / 2, 2);
    float lx, ly;
    PlayScreen::centreOf(*fx.scene->find("MoveCaption"), lx, ly);
    fx.screen->toScreen(2.0f, 6.0f, sx, sy);
    EXPECT_NEAR(lx, sx, 3);
    EXPECT_NEAR(ly, sy, 3);
    // A drag still moves the block it starts on: the main block goes a cell down, then up again.
    const engine::Vec3 before = fx.pos(0);
    const float dy = before.y > 1.5f ? -1.0f : 1.0f;
    fx.drag(before.x + 1.0f, before.y + 1.0f, before.x + 1.0f, before.y + 1.0f + dy);
    fx.clock->advance(0.3);
    EXPECT_TRUE(testing::near(fx.pos(0), before.x, before.y + dy, 0.01f)) << fx.pos(0).x << "," << fx.pos(0).y;
  }
}

// The text of the first QR code found in a picture (zbar), "" when none is.
std::string decodeQr(const engine::Image& picture) {
  std::vector<uint8_t> grey(size_t(picture.width) * size_t(picture.height));
  for (size_t i = 0; i < grey.size(); ++i)
    grey[i] = uint8_t((int(picture.rgba[4 * i]) * 3 + int(picture.rgba[4 * i + 1]) * 6 + int(picture.rgba[4 * i + 2])) / 10);
  zbar::ImageScanner scanner;
  scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::Image image(unsigned(picture.width), unsigned(picture.height), "Y800", grey.data(), grey.size());
  if (scanner.scan(image) <= 0) return "";
  for (auto s = image.symbol_begin(); s != image.symbol_end(); ++s)
    if (s->get_type() == zbar::ZBAR_QRCODE) return s->get_data();
  return "";
}

TEST(SharePicture, TheResultPopupWritesAPictureWhoseQrCodeReadsBackAsTheLink) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "klotski_share_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::HeadlessRenderer renderer;
  SettingsFixture fx(nullptr, &renderer, [&dir](GameSceneOptions& o) { o.dataDir = dir.string(); });
  ASSERT_TRUE(fx.s->shareButton);
  // A device in simplified Chinese: the Android store's link.
  Language::SetSystemLanguageSource([] { return true; });
  fx.clock->advance(0.3);
  sharePicture(*fx.s);
  fx.clock->frames(2);
  const std::string path = (dir / "share.png").string();
  ASSERT_EQ(fx.s->sharePath, path);
  engine::Image first = engine::Image::loadPng(path);
  ASSERT_FALSE(first.empty());
  EXPECT_GT(first.width, first.height * 3);  // a strip
  EXPECT_EQ(decodeQr(first), "https://huarongdao.example.org/download/android");
  EXPECT_NE(fx.game->ui->tip->text->text.find(path), std::string::npos) << "the tip says where it went";

  // A second capture hands back the first picture without drawing it again.
  std::filesystem::remove(path);
  sharePicture(*fx.s);
  fx.clock->frames(2);
  EXPECT_EQ(fx.s->capture->renders(), 1);
  engine::Image second = engine::Image::loadPng(path);
  EXPECT_EQ(second.rgba, first.rgba);
  // After a switch of language the strip's line is drawn again in the new language.
  ASSERT_TRUE(GameLanguage::apply(*fx.scene, nullptr, GameLanguage::kEnglish, false));
  sharePicture(*fx.s);
  fx.clock->frames(2);
  EXPECT_EQ(fx.s->capture->renders(), 2);
  engine::Image english = engine::Image::loadPng(path);
  ASSERT_EQ(english.rgba.size(), first.rgba.size());
  EXPECT_NE(english.rgba, first.rgba);
  EXPECT_EQ(decodeQr(english), "https://huarongdao.example.org/download/android");
  std::filesystem::remove_all(dir);
}

// The strip fills the picture and its code scans on every shape of screen; the code is chosen by
// the device's language, not by the language the texts are shown in.
TEST(SharePicture, TheStripIsCapturedWholeOnEveryScreenShape) {
  const struct {
    int width, height;
    bool chineseDevice;
    const char* link;
  } cases[] = {
      {1080, 1920, false, "https://huarongdao.example.org/download/googleplay"},
      {1080, 2400, true, "https://huarongdao.example.org/download/android"},  // a 20:9 phone
      {1600, 900, false, "https://huarongdao.example.org/download/googleplay"},  // a landscape window
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "klotski_share_shape_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::HeadlessRenderer renderer(engine::HeadlessRenderer::Options{.outputWidth = c.width, .outputHeight = c.height});
    renderer.fitCanvasToOutput(engine::CanvasFit{});
    SettingsFixture fx(nullptr, &renderer, [&dir](GameSceneOptions& o) {
      o.dataDir = dir.string();
      o.language = "zh";
    });
    Language::SetSystemLanguageSource([&c] { return c.chineseDevice; });
    fx.clock->advance(0.3);
    sharePicture(*fx.s);
    fx.clock->frames(2);
    engine::Image picture = engine::Image::loadPng((dir / "share.png").string());
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(decodeQr(picture), c.link);
    // The strip's wood in its top left and bottom left corners: none of the white ground round it.
    for (int y : {1, picture.height - 2}) {
      const uint8_t* px = &picture.rgba[4 * (size_t(y) * size_t(picture.width) + 1)];
      EXPECT_LT(int(px[0]) + int(px[1]) + int(px[2]), 3 * 160) << "row " << y;
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace klotski
