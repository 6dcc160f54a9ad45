#include "game/scene/play_aids.hpp"

#include <algorithm>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/kit/keyboard_focus.hpp"
#include "engine/kit/localization.hpp"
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

// The switch: a pill with its knob on the right and the word "开" when on, on the left and "关"
// when off.
engine::PicturePtr switchPicture(bool on) {
  return engine::Picture::make(
      [on](engine::Painter& p, int w, int h) {
        const float H = float(h), W = float(w);
        const Color track = on ? Color::rgb(0x2e7d4f) : Color::rgb(0x5c5046);
        p.roundedRect(RectF{0, 0, W, H}, H / 2, Color::rgb(0x2a1a0c));
        p.roundedRect(RectF{3, 3, W - 6, H - 6}, (H - 6) / 2, track);
        const float k = H / 2 - 6;
        p.circle(on ? W - H / 2 : H / 2, H / 2, k, palette::kPaper);
      },
      false, on ? "switch on" : "switch off");
}

void buildCountView(PlayAids& a, PlayScreen& s, engine::Localization& loc) {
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
  const std::string some = loc.Get("txtMovesToGoal"), none = loc.Get("txtMovesToGoalNone");
  engine::Localization* table = &loc;
  count.format = [table](std::int32_t n, bool rose) {
    std::string t = n >= 0 ? table->Format("txtMovesToGoal", {std::to_string(n)}) : table->Get("txtMovesToGoalNone");
    return rose ? t + " ↑" : t;
  };
}

// The switch's row on the pause popup: its name on the left, the switch on the right.
void buildSwitch(PlayAids& a, PlayScreen& s, engine::Localization& loc) {
  GameObject* row = s.popupPause ? s.popupPause->gameObject().findPath("Panel/MovesToGoalRow") : nullptr;
  if (!row) return;
  auto& name = screen::label(*row, "Label", -0.45f, 0, 2.0f, 0.5f, 0.26f, palette::kPaper,
                             loc.Get("txtMovesToGoalSwitch"), false);
  name.align = engine::TextAlign::Left;
  GameObject& knob = screen::node(*row, "MovesToGoalSwitch", 1.0f, 0, 0.8f, 0.42f, false);
  static const engine::PicturePtr on = switchPicture(true), off = switchPicture(false);
  auto& image = knob.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, a.count->shown() ? on : off);
  auto& button = knob.addComponent<engine::Button>();
  MovesToGoal* count = a.count;
  engine::UiImage* look = &image;
  screen::onTap(button, [count, look] {
    count->SetShown(!count->shown());
    look->picture = count->shown() ? on : off;
  });
  a.countSwitch = &button;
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
  engine::Localization& loc = engine::Localization::of(scene);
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
  buildCountView(a, s, loc);
  object.setActive(true);  // the switch is read from the store here, and the count shown or not

  buildSwitch(a, s, loc);
  connectKeys(a, s);
  return a;
}

}  // namespace klotski
