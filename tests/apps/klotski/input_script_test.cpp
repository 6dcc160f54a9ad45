/*
 * Feeds script text to InputScript::parse and checks the timed events that come out, then covers
 * the program's command line and the escaping of text for messages. Parsing expands a drag or a
 * tap into several events and orders them by time, and one test plays the result into a real
 * InputRouter to see what its handlers receive. The refusal tests look for a part of the message,
 * so wording around that part can change without breaking them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/klotski/app_options.hpp"
#include "apps/klotski/input_script.hpp"
#include "apps/klotski/printable.hpp"

namespace klotski {
namespace {

using Kind = ScriptEvent::Kind;

// The lines are deliberately out of time order: the key at 1.5 comes first in the text but ends up
// ninth, after the down at 0.25 and the whole drag. Comment lines, trailing comments and an empty
// line ending in CR add no events.
TEST(InputScriptTest, ReadsEventsInTimeOrderAndExpandsDrags) {
  std::string error;
  auto s = InputScript::parse(
      "# a comment line\n"
      "1.5 key back\n"
      "0.25 down 2 540 960   # trailing comment\n"
      "\r\n"
      "0.5 drag 1 @1.5 1.5 @1.5 0.5 0.1\n"
      "1.5 up 1 @1.5 0.5\n"
      "2 background\n"
      "2 foreground\n"
      "3 quit\n",
      error);
  ASSERT_TRUE(s) << error;
  const auto& e = s->events();
  // The drag adds no release of its own, which is why the script has a separate up line; that up
  // is the 1 after the 7.
  ASSERT_EQ(e.size(), 1u + 1 + 7 + 1 + 3);  // the drag: a down and 6 moves (0.1 s at 60 a second)
  EXPECT_EQ(e[0].kind, Kind::Down);
  EXPECT_EQ(e[0].pointer, 2);
  // Without "@" a point is in screen pixels; "@" marks one in world units.
  EXPECT_FALSE(e[0].point.world);
  EXPECT_FLOAT_EQ(e[0].point.x, 540);
  EXPECT_EQ(e[1].kind, Kind::Down);
  EXPECT_TRUE(e[1].point.world);
  EXPECT_EQ(e[7].kind, Kind::Move);
  // The last move falls at the end of the drag, 0.5 + 0.1 s, and lands exactly on its end point.
  EXPECT_NEAR(e[7].time, 0.6, 1e-9);
  EXPECT_FLOAT_EQ(e[7].point.y, 0.5f);
  // World y grows upwards, so a drag from 1.5 to 0.5 must show falling values from one move to the
  // next.
  for (size_t i = 2; i < 7; ++i) EXPECT_GT(e[i].point.y, e[i + 1].point.y);  // moving down
  // Equal times keep the file's order: the key before the up.
  EXPECT_EQ(e[8].kind, Kind::Key);
  EXPECT_EQ(e[8].key, engine::Key::Back);
  EXPECT_EQ(e[9].kind, Kind::Up);
  EXPECT_EQ(e[10].kind, Kind::Background);
  EXPECT_EQ(e[11].kind, Kind::Foreground);
  EXPECT_EQ(e[12].kind, Kind::Quit);
}

// Seven lines give eight events, because a tap becomes a down and an up. The up at 1.05 has to be
// sorted in between ctrl+z at 1.04 and u at 1.06, which puts it at index 5.
TEST(InputScriptTest, TapsAndTheKeysOfKeyboardPlay) {
  std::string error;
  auto s = InputScript::parse(
      "1 tap 0 @0.5 1.5\n"
      "1.01 key tab\n"
      "1.02 key shift+tab\n"
      "1.03 key space\n"
      "1.04 key ctrl+z\n"
      "1.06 key u\n"
      "1.07 key P\n",
      error);
  ASSERT_TRUE(s) << error;
  const auto& e = s->events();
  ASSERT_EQ(e.size(), 8u);
  // The tap's release comes 0.05 s after its press, on the same point, after the keys before it.
  EXPECT_EQ(e[0].kind, Kind::Down);
  EXPECT_EQ(e[5].kind, Kind::Up);
  EXPECT_NEAR(e[5].time, 1.05, 1e-9);
  EXPECT_TRUE(e[5].point.world);
  EXPECT_FLOAT_EQ(e[5].point.x, 0.5f);
  EXPECT_FLOAT_EQ(e[5].point.y, 1.5f);
  // Modifier combinations map to keys of their own, shift+tab to BackTab and ctrl+z to Undo, and a
  // capital P is read like a small one.
  const engine::Key keys[] = {engine::Key::Tab, engine::Key::BackTab, engine::Key::Space, engine::Key::Undo,
                              engine::Key::U, engine::Key::P};
  std::size_t k = 0;
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (e[i].kind != Kind::Key) continue;
    EXPECT_EQ(e[i].key, keys[k++]) << "event " << i;
  }
  // Makes sure the loop really compared six keys; with no key events it would have passed without
  // checking anything.
  EXPECT_EQ(k, 6u);
}

// The text and the empty compose share the time 1.1, as the two keys share 1.2, so this also shows
// that file order survives up to the handlers. A compose without text arrives as an empty string,
// and spaces inside the text are kept.
TEST(InputScriptTest, TypingAnInputMethodsCompositionAndEditingKeysReachTheRouterInOrder) {
  std::string error;
  auto s = InputScript::parse(
      "1.0 compose guan yu\n"
      "1.1 text 关羽 云长\n"
      "1.1 compose\n"  // composing ends
      "1.2 key backspace\n"
      "1.2 key home\n",
      error);
  ASSERT_TRUE(s) << error;
  engine::Scene scene;
  auto& router = scene.addSystem<engine::InputRouter>(scene);
  std::vector<std::string> got;
  auto t = router.onText([&](const std::string& x) { got.push_back("text:" + x); });
  auto c = router.onComposition([&](const std::string& x) { got.push_back("compose:" + x); });
  auto k = router.onKey([&](engine::Key key) { got.push_back("key:" + std::to_string(int(key))); });
  // 2.0 lies past the last event at 1.2, so one call covers the whole script; a frame then runs
  // before the recorded calls are compared.
  s->play(2.0, router, nullptr);
  scene.frame(1.0 / 60);
  // Comparing the whole list also catches calls that are doubled, missing or swapped between the
  // three handlers.
  EXPECT_EQ(got, (std::vector<std::string>{"compose:guan yu", "text:关羽 云长", "compose:",
                                           "key:" + std::to_string(int(engine::Key::Backspace)),
                                           "key:" + std::to_string(int(engine::Key::Home))}));
}

TEST(InputScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"0.1 pinch 0 1 2", "line 1: unknown event"},
      {"0 tap 0 @1", "expected a point"},
      {"0 key ctrl", "unknown key"},
      {"0 key uu", "unknown key"},
      {"\nsoon down 0 1 2", "line 2: expected a time"},
      {"-1 down 0 1 2", "expected a time"},
      {"nan down 0 1 2", "expected a time"},
      {"1e300 down 0 1 2", "expected a time"},
      {"0 down 16 1 2", "pointer id"},
      {"0 down 1.5 1 2", "pointer id"},
      {"0 down 0 1", "expected a point"},
      {"0 move 0 @1 inf", "expected a point"},
      {"0 up 0 1 2 3", "unexpected '3'"},
      {"0 drag 0 1 2 3 4 0", "drag duration"},
      {"0 drag 0 1 2 3 4 601", "drag duration"},
      {"0 drag 0 @1 2 3 4 1", "both drag points"},
      {"0 key escape", "unknown key"},
      {"0 key", "expected a key name"},
      {"0", "missing the event"},
      {"0 quit now", "unexpected 'now'"},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, so a message from the case before cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(InputScriptTest, AScriptCannotExpandWithoutBound) {
  std::string text;
  // A 600 s drag is the longest accepted, so no single line is at fault; together the six make
  // 216,006 events, and the limit applies to that expanded total rather than to the length of the
  // text.
  for (int i = 0; i < 6; ++i) text += "0 drag 0 1 2 3 4 600\n";  // 36,001 events each
  std::string error;
  EXPECT_FALSE(InputScript::parse(text, error));
  EXPECT_NE(error.find("too many events"), std::string::npos) << error;
  EXPECT_FALSE(InputScript::load("/nonexistent/script.txt", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(AppOptionsTest, ParsesTheCommandLine) {
  std::string error;
  auto o = AppOptions::parse({"--headless", "--frames", "120", "--screenshot", "out.png", "--script", "s.txt",
                              "--data-dir", "/tmp/d", "--language", "zh-CN", "--test-scene", "--test-mode"},
                             error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->screenshot, "out.png");
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->language, "zh-CN");
  EXPECT_TRUE(o->testScene);
  EXPECT_TRUE(o->testMode);
  // Dereferenced at once, so an empty command line must parse; test mode is off unless asked for.
  EXPECT_FALSE(AppOptions::parse({}, error)->testMode);
  // Zero frames is refused here together with a screenshot, since there would be no picture to
  // write.
  struct Bad {
    std::vector<std::string> args;
    const char* message;
  } bad[] = {{{"--frames", "ten"}, "whole number"}, {{"--frames", "-3"}, "whole number"},
             {{"--frames"}, "needs a value"},     {{"--fullscreen"}, "unknown argument"},
             {{"--data-dir", ""}, "needs a name"}, {{"--frames", "0", "--screenshot", "a.png"}, "draws no frame"}};
  for (const auto& b : bad) {
    EXPECT_FALSE(AppOptions::parse(b.args, error));
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
}

// The literal with \x01 is split in two because a following b would be read as part of the hex
// escape. The malformed cases are escaped byte by byte: c0 af encodes "/" in two bytes where one
// is enough, e8 b7 is the start of the three-byte 跳, and ed a0 80 would decode to U+D800.
TEST(Printable, EscapesWhatATerminalWouldNotShowAndKeepsUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"drag", "drag"},
      {"跳 jump", "跳 jump"},                      // well-formed UTF-8 stays
      {"a\x01" "b\x1b[2Jc\x7f", "a\\x01b\\x1b[2Jc\\x7f"},  // control bytes and DEL
      {"\xff\xfe", "\\xff\\xfe"},                // not UTF-8
      {"\xc0\xaf", "\\xc0\\xaf"},                // an overlong "/"
      {"\xe8\xb7", "\\xe8\\xb7"},                // a character cut short
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},        // a surrogate
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(printable(in), out);
}

}  // namespace
}  // namespace klotski
