#include "game/scene/play_aids.hpp"

#include <algorithm>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/kit/keyboard_focus.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/localized_text.hpp"
#include "engine/render/painter.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "game/gameplay/keyboard_play.hpp"
#include "game/gameplay/moves_to_goal.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/gameplay/tap_mover.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/play_screen.hpp"
#include "game/scene/screen_widgets.hpp"
#include "game/scene/settings_scene.hpp"
#include "game/ui/popup_pause.hpp"

namespace klotski {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectF;

// Where the count stands: left of the exit marker, above the controls (field cells).
// Left-aligned from the board's left edge, so the figure does not shift as its mark comes and
// goes, and clear of the exit marker (which starts at 1.75).
constexpr float kCountX = 0.7f;
constexpr float kCountY = -0.62f;
constexpr float kCountWidth = 1.9f;
constexpr float kCountHeight = 0.5f;
constexpr float kCountText = 0.26f;

constexpr Color kRingGold = Color::rgb(0xffe066);
constexpr Color kCarryGreen = Color::rgb(0x6ee07a);

struct PlayAidsHolder : engine::Component {
  PlayAids data;
};

// A target of a tapped block: its shape as a faint paper outline over a faint wash.
engine::PicturePtr outlinePicture() {
  return engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float s = float(std::min(w, h));
        const float m = std::max(3.0f, s * 0.05f);
        const float r = s * 0.12f;
        const RectF box{m, m, float(w) - 2 * m, float(h) - 2 * m};
        p.roundedRect(box, r, palette::kPaper.withOpacity(0.16f));
        p.roundedRectOutline(box, r, std::max(3.0f, s * 0.035f), palette::kPaper.withOpacity(0.7f));
      },
      false, "tap target");
}

// The keyboard's selection round a block: a bright ring with a dark edge, so it reads on every
// lacquer colour and on the board.
engine::PicturePtr ringPicture(Color colour) {
  return engine::Picture::make(
      [colour](engine::Painter& p, int w, int h) {
        const float s = float(std::min(w, h));
        const float t = std::max(4.0f, s * 0.055f);
        const float r = s * 0.16f;
        p.roundedRectOutline(RectF{0, 0, float(w), float(h)}, r, t + 4, Color{20, 14, 8, 210});
        p.roundedRectOutline(RectF{2, 2, float(w) - 4, float(h) - 4}, r - 2, t, colour);
      },
      false, "keyboard ring");
}

void buildCountView(PlayAids& a, PlayScreen& s) {
  GameObject& ui = s.canvas->gameObject();
  GameObject* hud = ui.findChild("Hud");  // under the popups
  GameObject& parent = hud ? *hud : ui;
  a.countText = &screen::label(parent, "MovesToGoal", kCountX, kCountY, kCountWidth, kCountHeight, kCountText,
                               palette::kGold, "");
  a.countText->align = engine::TextAlign::Left;
  a.countView = &a.countText->gameObject();
  a.countView->setActive(false);
  MovesToGoal& count = *a.count;
  count.view = a.countView;
  count.label = a.countText;
  count.color = palette::kGold;
  // Bound to its tag, so it follows a language switch as it stands.
  engine::UiText* label = a.countText;
  count.format = [label](std::int32_t n, bool rose) {
    if (n < 0) engine::localize("txtMovesToGoalNone", *label);
    else engine::localize(rose ? "txtMovesToGoalRose" : "txtMovesToGoal", *label, {std::to_string(n)});
    return label->text;
  };
}

// Keys on the play screen go to the field first; on the pause popup P closes it again.
void connectKeys(PlayAids& a, PlayScreen& s) {
  engine::Scene& scene = *s.scene;
  KeyboardPlay* keys = a.keys;
  PlayScreen* sp = &s;
  keys->shortcuts.undo = [sp] { tapControl(*sp->controls[PlayingManager::kUndoControl]); };
  keys->shortcuts.hint = [sp] { tapControl(*sp->controls[PlayingManager::kHintControl]); };
  keys->shortcuts.replay = [sp] { tapControl(*sp->controls[PlayingManager::kReplayControl]); };
  keys->shortcuts.pause = [sp] { tapControl(*sp->controls[0]); };
  engine::KeyboardFocus& focus = engine::KeyboardFocus::of(scene);
  focus.setHandler(s.canvas->gameObject(), [keys](engine::Key k) { return keys->onKey(k); });
  if (s.popupPause && s.resumeButton) {
    focus.setHandler(s.popupPause->gameObject(), [sp](engine::Key k) {
      if (k != engine::Key::P) return false;
      tapControl(*sp->resumeButton);
      return true;
    });
  }
}

}  // namespace

PlayAids& buildPlayAids(PlayScreen& s, engine::SettingsStore& settings) {
  engine::Scene& scene = *s.scene;
  auto& object = scene.createObject("PlayAids");
  PlayAids& a = object.addComponent<PlayAidsHolder>().data;
  object.setActive(false);

  auto& taps = object.addComponent<TapMover>();
  taps.field = s.playing;
  taps.container = s.field;
  taps.outlinePicture = outlinePicture();
  a.taps = &taps;

  auto& keys = object.addComponent<KeyboardPlay>();
  keys.field = s.playing;
  keys.container = s.field;
  keys.ringPicture = ringPicture(kRingGold);
  keys.carryPicture = ringPicture(kCarryGreen);
  a.keys = &keys;

  auto& count = object.addComponent<MovesToGoal>(&settings);
  count.field = s.playing;
  a.count = &count;
  buildCountView(a, s);
  object.setActive(true);  // the switch is read from the store here, and the count shown or not
  connectKeys(a, s);
  return a;
}

void connectPlayAids(PlayAids& aids, SettingsScene& settings) {
  MovesToGoal* count = aids.count;
  aids.countSwitch = &settings.addSwitchRow(
      "txtMovesToGoalSwitch", [count] { return count->shown(); }, [count] { count->SetShown(!count->shown()); });
}

}  // namespace klotski
