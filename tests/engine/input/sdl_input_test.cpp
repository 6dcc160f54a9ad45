/*
 * Feeds hand-filled SDL events straight into SdlInput::handle and checks what the InputRouter
 * hands on: pointer events to a component that is hit everywhere, and keys, typed text and
 * compositions to subscribers. The result of handle says whether an event was taken, so refusals
 * are checked both there and by their absence from the recorded lists. Both tests compare those
 * lists after a frame of the virtual clock has run.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/input/input_router.hpp"
#include "engine/input/sdl_input.hpp"

namespace engine {
namespace {

// Catches every pointer event that reaches the interface layer.
class Catcher : public PointerRaycaster, public Component {
 public:
  // Must be set before the first raycast, which pushes it without a check.
  GameObject* self = nullptr;
  // Ignores the position, so the catcher is hit at all coordinates and the test needs no canvas or
  // layout.
  void raycast(float, float, std::vector<GameObject*>& hits) override { hits.push_back(self); }
  std::vector<PointerEvent> downs, ups;
  void onPointerDown(const PointerEvent& e) override { downs.push_back(e); }
  void onPointerUp(const PointerEvent& e) override { ups.push_back(e); }
};

TEST(SdlInputTest, MouseAndKeysBecomeRouterEventsAndTouchMouseEchoesAreSkipped) {
  Scene scene;
  testing::VirtualClock clock(scene);
  auto& input = scene.addSystem<InputRouter>(scene);
  GameObject& o = scene.createObject("Catcher");
  auto& catcher = o.addComponent<Catcher>();
  catcher.self = &o;
  input.addRaycaster(&catcher);
  SdlInput sdl(input, nullptr);
  std::vector<Key> keys;
  auto sub = input.onKey([&](Key k) { keys.push_back(k); });

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 200;
  EXPECT_TRUE(sdl.handle(e));
  e.type = SDL_MOUSEBUTTONUP;
  // Only x changes: the release keeps y 200 and the left button of the press, which lets the
  // checks tell the two positions apart.
  e.button.x = 110;
  EXPECT_TRUE(sdl.handle(e));
  e.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch: the touch itself counts
  EXPECT_FALSE(sdl.handle(e));
  // Back to an ordinary mouse, so the refusal that follows is due to the right button alone.
  e.button.which = 0;
  e.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(sdl.handle(e));
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  // Escape and the Android back key both come out as Key::Back, hence the two Back entries at the
  // head of the expected list.
  for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_UP, SDLK_RETURN, SDLK_a}) {
    k.key.keysym.sym = code;
    sdl.handle(k);
  }
  // Keys with modifiers: Shift+Tab goes back, Ctrl+Z is the undo command, other Ctrl or Alt letters
  // are not the game's.
  const struct {
    SDL_Keycode code;
    Uint16 mod;
    // What handle must return. A taken row also adds one key to the list; the two refused rows add
    // none.
    bool taken;
  } modified[] = {{SDLK_TAB, KMOD_NONE, true},  {SDLK_TAB, KMOD_LSHIFT, true}, {SDLK_SPACE, KMOD_NONE, true},
                  {SDLK_z, KMOD_LCTRL, true},   {SDLK_z, KMOD_LGUI, true},    {SDLK_c, KMOD_LCTRL, false},
                  {SDLK_u, KMOD_LALT, false},   {SDLK_u, KMOD_LSHIFT, true}};
  for (const auto& m : modified) {
    k.key.keysym.sym = m.code;
    k.key.keysym.mod = m.mod;
    EXPECT_EQ(sdl.handle(k), m.taken) << SDL_GetKeyName(m.code) << " mod " << m.mod;
  }
  // Clears the Shift left by the last row, so that the repeat flag is the only reason to refuse
  // this Escape.
  k.key.keysym.mod = KMOD_NONE;
  k.key.keysym.sym = SDLK_ESCAPE;
  k.key.repeat = 1;  // a held key repeats: one back only
  EXPECT_FALSE(sdl.handle(k));
  k.key.keysym.sym = SDLK_BACKSPACE;  // but a held backspace keeps deleting
  EXPECT_TRUE(sdl.handle(k));
  std::vector<std::string> typed;
  auto textSub = input.onText([&](const std::string& t) { typed.push_back(t); });
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "曹", sizeof(t.text.text));
  EXPECT_TRUE(sdl.handle(t));
  clock.frames(1);
  // Exactly one of each: the touch echo and the right button added nothing. The assertions also
  // guard the [0] reads below.
  ASSERT_EQ(catcher.downs.size(), 1u);
  ASSERT_EQ(catcher.ups.size(), 1u);
  EXPECT_EQ(catcher.downs[0].screenX, 100);
  EXPECT_EQ(catcher.downs[0].screenY, 200);
  EXPECT_EQ(catcher.ups[0].screenX, 110);
  // Twelve keys: five from the first loop, six taken rows of the table, and the repeated
  // Backspace. The repeated Escape is missing.
  EXPECT_EQ(keys, (std::vector<Key>{Key::Back, Key::Back, Key::Up, Key::Enter, Key::A, Key::Tab, Key::BackTab,
                                     Key::Space, Key::Undo, Key::Undo, Key::U, Key::Backspace}));
  EXPECT_EQ(typed, (std::vector<std::string>{"曹"}));
}

TEST(SdlInputTest, CompositionsAndPastesBecomeRouterEventsInOrder) {
  // The clipboard needs SDL's video layer; the offscreen driver keeps it in memory.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Scene scene;
  testing::VirtualClock clock(scene);
  auto& input = scene.addSystem<InputRouter>(scene);
  SdlInput sdl(input, nullptr);
  std::vector<std::string> events;
  // Both callbacks write to one list, with a prefix for the kind, so the order between texts and
  // compositions is checked too.
  auto textSub = input.onText([&](const std::string& t) { events.push_back("text:" + t); });
  auto compSub = input.onComposition([&](const std::string& t) { events.push_back("compose:" + t); });

  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  SDL_strlcpy(e.edit.text, "cao", sizeof(e.edit.text));
  EXPECT_TRUE(sdl.handle(e));
  SDL_Event ext{};
  ext.type = SDL_TEXTEDITING_EXT;  // a long composition, handed over in SDL's own allocation
  // The extended event carries a pointer, not a fixed buffer. The text must come from SDL's
  // allocator because SDL leaves its receiver to free it with SDL_free.
  ext.editExt.text = SDL_strdup("caocao mengde");
  EXPECT_TRUE(sdl.handle(ext));
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "曹操", sizeof(t.text.text));
  sdl.handle(t);
  ASSERT_EQ(SDL_SetClipboardText("孟德"), 0) << SDL_GetError();
  SDL_Event paste{};
  paste.type = SDL_KEYDOWN;
  // Ctrl+V arrives as a key press but comes out as a text event holding the clipboard's content.
  paste.key.keysym.sym = SDLK_v;
  paste.key.keysym.mod = KMOD_LCTRL;
  EXPECT_TRUE(sdl.handle(paste));
  paste.key.repeat = 1;  // a held paste pastes once
  sdl.handle(paste);
  // Shift+Insert is a fresh press, so the repeat flag has to be cleared or it would be dropped
  // like the held Ctrl+V.
  paste.key.repeat = 0;
  paste.key.keysym.sym = SDLK_INSERT;
  paste.key.keysym.mod = KMOD_LSHIFT;
  sdl.handle(paste);
  clock.frames(1);
  // Three paste events give two texts: Ctrl+V and Shift+Insert, with the repeat left out.
  EXPECT_EQ(events, (std::vector<std::string>{"compose:cao", "compose:caocao mengde", "text:曹操", "text:孟德",
                                              "text:孟德"}));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
