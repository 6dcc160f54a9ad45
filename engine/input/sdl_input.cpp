/*
 * Each SDL event passed to handle becomes at most one queued router call, and false is returned
 * for events left to others. Touches are scaled to window pixels, mapped to the canvas and given a
 * small pointer id from a table of ten slots, taken at finger down and freed at finger up. Key
 * presses are tested for paste first, then for letters, then for the remaining named keys.
 */
#include "engine/input/sdl_input.hpp"

#include <SDL.h>

#include "engine/input/input_router.hpp"
#include "engine/render/sdl_renderer.hpp"

namespace engine {

SdlInput::SdlInput(InputRouter& router, const SdlRenderer* renderer) : router_(router), renderer_(renderer) {
  // Compositions longer than SDL's 32-byte event come whole as SDL_TEXTEDITING_EXT.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // The handler captures nothing, so the router may keep it after this object is gone.
  router_.setTextInputHandler([](bool active) {
    if (active)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  });
}

// The id is the slot index plus one, which leaves 0 to the mouse. Known fingers are looked up
// first, so a repeated down keeps its id; otherwise the lowest free slot is taken. If fingers 1
// and 2 are down and 1 lifts, the next finger becomes 1 while the other stays 2.
int SdlInput::fingerId(long long f, bool create) {
  for (int i = 0; i < 10; ++i)
    if (used_[i] && fingers_[i] == f) return i + 1;
  if (!create) return -1;
  for (int i = 0; i < 10; ++i)
    if (!used_[i]) {
      used_[i] = true;
      fingers_[i] = f;
      return i + 1;
    }
  return -1;  // more than ten fingers: ignored
}

void SdlInput::release(long long f) {
  for (int i = 0; i < 10; ++i)
    if (used_[i] && fingers_[i] == f) used_[i] = false;
}

bool SdlInput::handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // With a logical size set SDL already reports mouse coordinates on the canvas.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
      if (ev.type == SDL_MOUSEBUTTONDOWN)
        router_.pointerDown(0, float(ev.button.x), float(ev.button.y));
      else
        router_.pointerUp(0, float(ev.button.x), float(ev.button.y));
      return true;
    case SDL_MOUSEMOTION:
      // Motion counts only while the left button is held, so hovering queues nothing.
      if (ev.motion.which == SDL_TOUCH_MOUSEID || !(ev.motion.state & SDL_BUTTON_LMASK)) return false;
      router_.pointerMove(0, float(ev.motion.x), float(ev.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      float cx = 0, cy = 0;
      int ww = 0, wh = 0;
      SDL_Window* window = SDL_GetWindowFromID(ev.tfinger.windowID);
      if (window) SDL_GetWindowSize(window, &ww, &wh);
      // SDL gives touch positions as fractions of the window, so 0.5 in a window 800 wide becomes
      // 400 before the canvas mapping.
      float wx = ev.tfinger.x * float(ww), wy = ev.tfinger.y * float(wh);
      if (renderer_) {
        renderer_->windowToCanvas(wx, wy, cx, cy);
      } else {
        cx = wx;
        cy = wy;
      }
      // Only a down may claim a slot; a move or up of a finger without one gets -1 and is dropped.
      int id = fingerId(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
      if (id < 0) return false;
      if (ev.type == SDL_FINGERDOWN) router_.pointerDown(id, cx, cy);
      if (ev.type == SDL_FINGERMOTION) router_.pointerMove(id, cx, cy);
      if (ev.type == SDL_FINGERUP) {
        router_.pointerUp(id, cx, cy);
        release(ev.tfinger.fingerId);
      }
      return true;
    }
    case SDL_TEXTINPUT: router_.text(ev.text.text); return true;
    case SDL_TEXTEDITING: router_.composition(ev.edit.text); return true;
    case SDL_TEXTEDITING_EXT:
      // The router takes its own copy as a std::string, so the buffer can be freed right after.
      // The event's text must not be read again once this returns.
      router_.composition(ev.editExt.text ? ev.editExt.text : "");
      SDL_free(ev.editExt.text);  // the receiver owns the extended text
      return true;
    case SDL_KEYDOWN: {
      const SDL_Keymod mod = SDL_Keymod(ev.key.keysym.mod);
      const bool command = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
      const SDL_Keycode sym = ev.key.keysym.sym;
      // Tested before the letters, because Ctrl+V would otherwise reach the command branch below
      // and be refused there.
      const bool paste =
          (command && sym == SDLK_v) || ((mod & KMOD_SHIFT) && sym == SDLK_INSERT) || sym == SDLK_PASTE;
      if (paste) {
        // The clipboard goes in as typed text; the text field judges it as it judges typing.
        if (ev.key.repeat || !SDL_HasClipboardText()) return true;
        char* clip = SDL_GetClipboardText();
        if (clip) router_.text(clip);
        SDL_free(clip);
        return true;
      }
      // Held editing keys repeat (deleting a word); every other key counts once.
      bool editing = ev.key.keysym.sym == SDLK_BACKSPACE || ev.key.keysym.sym == SDLK_DELETE;
      if (ev.key.repeat && !editing) return false;
      if (sym >= SDLK_a && sym <= SDLK_z) {
        // Ctrl+Z (Cmd+Z) is the undo command; other letters count without Ctrl, Alt or Cmd.
        if (command) {
          if (sym != SDLK_z) return false;
          router_.key(Key::Undo);
          return true;
        }
        if (mod & KMOD_ALT) return false;
        // The keycode is the same with or without Shift, so both give one Key: SDLK_c is 2 past
        // SDLK_a, which makes 'c' and then Key::C.
        router_.key(letterKey(char('a' + (sym - SDLK_a))));
        return true;
      }
      switch (sym) {
        case SDLK_SPACE: router_.key(Key::Space); return true;
        case SDLK_TAB: router_.key((mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab); return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: router_.key(Key::Back); return true;
        case SDLK_LEFT: router_.key(Key::Left); return true;
        case SDLK_RIGHT: router_.key(Key::Right); return true;
        case SDLK_UP: router_.key(Key::Up); return true;
        case SDLK_DOWN: router_.key(Key::Down); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: router_.key(Key::Enter); return true;
        case SDLK_BACKSPACE: router_.key(Key::Backspace); return true;
        case SDLK_DELETE: router_.key(Key::Delete); return true;
        case SDLK_HOME: router_.key(Key::Home); return true;
        case SDLK_END: router_.key(Key::End); return true;
        default: return false;
      }
    }
    default: return false;
  }
}

}  // namespace engine
