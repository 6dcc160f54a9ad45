// Keyboard use of the interface: the newest open part takes the keys, Tab and the arrows move the
// focus, Enter presses, a ring shows it, a pointer takes it away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kit/keyboard_focus.hpp"
#include "engine/kit/popup_manager.hpp"
#include "engine/widgets/button.hpp"
#include "tests/engine/widgets/widget_fixture.hpp"

namespace engine {
namespace {

using testing::WidgetScene;

struct FocusScene : WidgetScene {
  FocusScene() {
    // A screen of four controls: a row of three and one under the middle one; a popup with two.
    GameObject& screen = box(root(), "Screen", {0.5f, 0.5f}, {1080, 1920});
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) add(screen, names[i], {-300.0f + 300 * float(i), 300});
    add(screen, "D", {0, -300});
    GameObject& popup = box(screen, "Popup", {0.5f, 0.5f}, {800, 400});
    dialog = &popup.addComponent<Popup>();
    dialog->animationSeconds = 0;
    add(popup, "Yes", {-200, 0});
    add(popup, "No", {200, 0});
    popup.setActive(false);
    focus.open(screen);
    screenRoot = &screen;
  }
  void add(GameObject& parent, const std::string& name, Vec2 pos) {
    GameObject& o = box(parent, name, {0.5f, 0.5f}, {200, 120}, pos);
    auto& b = o.addComponent<Button>();
    b.onClick.add([this, name] { pressed.push_back(name); });
    buttons.push_back(&b);
  }
  Button* named(const std::string& name) {
    for (Button* b : buttons)
      if (b->gameObject().name() == name) return b;
    return nullptr;
  }
  std::string focusedName() const { return focus.focused() ? focus.focused()->gameObject().name() : ""; }
  void key(Key k) {
    input.key(k);
    clock.frames(1);
  }

  KeyboardFocus& focus = KeyboardFocus::of(scene);
  std::vector<Button*> buttons;
  std::vector<std::string> pressed;
  Popup* dialog = nullptr;
  GameObject* screenRoot = nullptr;
};

TEST(KeyboardFocusTest, TabAndArrowsMoveTheFocusAndEnterPressesIt) {
  FocusScene s;
  EXPECT_EQ(s.focus.focused(), nullptr);  // nothing until a key moves it
  s.named("C")->setInteractable(false);   // passed by
  struct Step {
    Key key;
    const char* focused;
  } steps[] = {
      {Key::Tab, "A"},   {Key::Tab, "B"},     {Key::Tab, "D"},     {Key::Tab, "A"},  // wraps round
      {Key::BackTab, "D"}, {Key::Up, "B"},    {Key::Left, "A"},    {Key::Left, "A"},  // nothing further left
      {Key::Down, "D"},  {Key::Right, "D"},
  };
  for (const Step& st : steps) {
    s.key(st.key);
    EXPECT_EQ(s.focusedName(), st.focused) << "after key " << int(st.key);
  }
  // The ring is a child of the focused control, drawn round it and taking no taps.
  GameObject* ring = s.named("D")->gameObject().findChild("FocusRing");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(s.named("A")->gameObject().findChild("FocusRing"), nullptr);
  s.key(Key::Enter);
  s.key(Key::Space);
  EXPECT_EQ(s.pressed, (std::vector<std::string>{"D", "D"}));

  // A finger on the screen takes the ring away; Enter then presses nothing.
  s.down(0, -800);
  s.clock.frames(1);
  s.up(0, -800);
  s.clock.frames(1);
  EXPECT_EQ(s.focus.focused(), nullptr);
  EXPECT_EQ(s.named("D")->gameObject().findChild("FocusRing"), nullptr);
  s.key(Key::Enter);
  EXPECT_EQ(s.pressed.size(), 2u);

  // Keys typed into a text field are the field's.
  s.input.setTextInputActive(true);
  s.key(Key::Tab);
  EXPECT_EQ(s.focus.focused(), nullptr);
}

TEST(KeyboardFocusTest, AnOpenPopupTakesTheKeysAndAHandlerComesFirst) {
  FocusScene s;
  s.key(Key::Tab);
  EXPECT_EQ(s.focusedName(), "A");
  s.dialog->Show();
  s.clock.frames(1);
  // The popup's controls only; the focus on the screen behind it is gone.
  s.key(Key::Tab);
  EXPECT_EQ(s.focusedName(), "Yes");
  s.key(Key::Right);
  EXPECT_EQ(s.focusedName(), "No");
  s.key(Key::Enter);
  EXPECT_EQ(s.pressed, (std::vector<std::string>{"No"}));
  s.dialog->Hide();
  s.clock.frames(1);
  EXPECT_EQ(s.focus.focused(), nullptr);
  EXPECT_EQ(s.focus.top(), s.screenRoot);
  // A closed popup's controls are not the screen's.
  s.key(Key::BackTab);
  EXPECT_EQ(s.focusedName(), "D");

  // The screen's handler takes the arrows; what it leaves goes to the controls.
  std::vector<Key> handled;
  s.focus.setHandler(*s.screenRoot, [&](Key k) {
    handled.push_back(k);
    return k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down;
  });
  s.key(Key::Up);
  EXPECT_EQ(s.focusedName(), "D");
  s.key(Key::Tab);
  EXPECT_EQ(s.focusedName(), "A");
  EXPECT_EQ(handled, (std::vector<Key>{Key::Up, Key::Tab}));
  // A destroyed control lets go of the focus.
  s.named("A")->gameObject().destroy();
  s.clock.frames(1);
  EXPECT_EQ(s.focus.focused(), nullptr);
}

}  // namespace
}  // namespace engine
