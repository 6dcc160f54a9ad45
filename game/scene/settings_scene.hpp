#pragma once
// Sound, the settings panel, screen fitting and the share picture, built in code and connected to
// the rest of the game: the sound manager with its players (clips synthesised off the first
// frame), the click on every button, the settings panel (opened from the main screen and from the
// pause popup), the cameras and canvases that follow the screen's size, the language the texts
// are shown in, and the result popup's share control with the text capture behind it.
//
//   prepareSettings(scene, settings, options);      // first: language, button clicks
//   ... the screens and panels ...
//   SettingsScene& s = buildSettingsScene(game);     // last: connects to what exists
//   s.addSwitchRow("txtShowMovesToGoal", [] { return on; }, [] { on = !on; });
//   s.panel->Show();
//
// The returned record lives as long as the scene.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/widgets/button.hpp"

namespace klotski {

struct GameScene;
struct GameSceneOptions;
class SoundManager;
class SettingScreen;
class TextCaptureCameraScaler;
class CameraSize;

struct SettingsScene {
  SoundManager* sound = nullptr;
  SettingScreen* panel = nullptr;
  engine::Button* musicButton = nullptr;
  engine::Button* soundButton = nullptr;
  engine::Button* languageButton = nullptr;
  engine::Button* fullscreenButton = nullptr;  // only where a window can go full screen
  engine::Button* realNameButton = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* pauseSettingsButton = nullptr;  // in the pause popup
  engine::Button* shareButton = nullptr;          // in the result popup
  TextCaptureCameraScaler* capture = nullptr;
  CameraSize* cameraSize = nullptr;
  std::string dataDir;    // where the share picture is written
  std::string sharePath;  // the last share picture written ("" before the first)

  // One more on/off switch row under the others, with the label of the tag; the panel grows.
  engine::Button& addSwitchRow(const std::string& labelTag, std::function<bool()> isOn, std::function<void()> flip);
  // The rows, top to bottom, and the panel's height to hold them.
  void layoutRows();

  engine::GameObject* panelBox = nullptr;
  engine::GameObject* title = nullptr;
  std::vector<engine::GameObject*> rows;
};

// The language of the texts (the forced option, the stored switch, the system's) and the click
// of every button: before anything with a text or a button is built.
void prepareSettings(engine::Scene& scene, engine::SettingsStore& settings, const GameSceneOptions& options);

SettingsScene& buildSettingsScene(GameScene& game);

// The real-name verification entry of the panel (shown while offered() says so).
void connectRealNameEntry(SettingsScene& s, std::function<bool()> offered, std::function<void()> open);

// Writes the share picture as a PNG into the data folder and shows where in a tip (what the
// result popup's share control does).
void sharePicture(SettingsScene& s);

}  // namespace klotski
