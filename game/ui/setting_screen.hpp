#pragma once
// The settings panel (the UI controller's settingScreen; "Settings" on the screen stack, so the
// back key closes it): the music and effects switches with their pictures, the language, full
// screen, further on/off switches that other parts add as rows, the real-name verification entry
// when the host asks for real-name checks, and a close control. Opened from the main screen and
// from the pause popup.
//
//   SettingScreen& s = ...;                                  // built in game/scene/settings_scene.cpp
//   s.AddSwitch({button, image, [] { return on; }, [] { on = !on; }});   // one more switch
//   s.Show();
#include <functional>
#include <string>
#include <vector>

#include "engine/render/picture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

class SoundManager;

class SettingScreen : public UiPanel {
 public:
  static constexpr const char* kScreenName = "Settings";
  SettingScreen() { screenName = kScreenName; }

  // An on/off switch: its control, the picture that shows its state, and what it reads and does.
  struct Switch {
    engine::Button* button = nullptr;
    engine::UiImage* image = nullptr;
    std::function<bool()> isOn;
    std::function<void()> flip;
  };

  SoundManager* sound = nullptr;
  engine::Button* musicButton = nullptr;
  engine::Button* soundButton = nullptr;
  engine::Button* languageButton = nullptr;
  engine::UiText* languageText = nullptr;  // the language the game shows
  engine::Button* realNameButton = nullptr;
  engine::GameObject* realNameRow = nullptr;
  // The row of the other games' promotion buttons (shown while promotionsAllowed() says so).
  engine::GameObject* promotionRow = nullptr;
  engine::Button* closeButton = nullptr;
  engine::PicturePtr switchOn, switchOff;  // the pictures of the plain switches

  // The game's language and the switch to the other one (set in the scene).
  std::function<std::string()> language;
  std::function<void()> switchLanguage;
  // The real-name verification entry: shown when offered; opening it shows the verification screen.
  std::function<bool()> realNameOffered;
  std::function<bool()> promotionsAllowed;
  std::function<void()> openRealName;
  // Called after the rows' visibility may have changed (the scene lays the rows out again).
  std::function<void()> layoutRows;

  // Adds a switch row's behaviour; its control calls it through the input gate.
  void AddSwitch(Switch s);
  const std::vector<Switch>& switches() const { return switches_; }

  void OnShowing(const engine::PopupValues& values) override;
  void OnMusicPressed();
  void OnSoundPressed();
  void OnLanguagePressed();
  void OnRealNamePressed();
  void OnCloseButtonPressed();
  // Shows every switch and the language as they stand.
  void refresh();
  // While open, a switch changed elsewhere (full screen by F11) shows its new state at once.
  void update(float dt) override;

  static std::string languageName(const std::string& language);

 private:
  void showSwitches();
  std::vector<Switch> switches_;
};

}  // namespace klotski
