#pragma once
// The play aids on the play screen: tap to move (the faint outlines of a tapped block's targets),
// keyboard play (the selection ring, the shortcuts on the play screen's controls) and the live
// moves-to-goal count beside the exit with its switch "显示剩余步数" on the settings panel. None
// of them changes what the play screen shows or does until it is used: no tap on a block, no
// key, the switch off.
//
//   klotski::PlayAids& aids = klotski::buildPlayAids(*game.play, settings);   // in buildGameScene
//   klotski::connectPlayAids(aids, *game.sound);                               // once the panel is built
#include "engine/core/settings_store.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski {

struct PlayScreen;
struct SettingsScene;
class TapMover;
class KeyboardPlay;
class MovesToGoal;

struct PlayAids {
  TapMover* taps = nullptr;
  KeyboardPlay* keys = nullptr;
  MovesToGoal* count = nullptr;
  engine::GameObject* countView = nullptr;  // the count's element beside the exit
  engine::UiText* countText = nullptr;
  engine::Button* countSwitch = nullptr;    // on the settings panel
};

// The returned record lives as long as the scene. The store must outlive it.
PlayAids& buildPlayAids(PlayScreen& screen, engine::SettingsStore& settings);
// The count's switch, a row of the settings panel.
void connectPlayAids(PlayAids& aids, SettingsScene& settings);

}  // namespace klotski
