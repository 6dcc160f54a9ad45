#pragma once
// Turns SDL's mouse, touch, key and text events into the router's pointer, key and text events.
// The mouse is pointer 0 (left button); each finger gets its own id from 1 up. Mouse events SDL
// makes up from touches are skipped, so a touch is never seen twice. The input method's
// composition (SDL_TEXTEDITING, and SDL_TEXTEDITING_EXT for long ones) goes to the router's
// composition events; a paste (Ctrl+V, Cmd+V, Shift+Insert) sends the clipboard as typed text.
union SDL_Event;

namespace engine {

class InputRouter;
class SdlRenderer;

class SdlInput {
 public:
  // renderer: maps window coordinates to the canvas (touches come normalised to the window).
  // Also lets the router open and close SDL's text input.
  SdlInput(InputRouter& router, const SdlRenderer* renderer);
  // True when the event was input and has been queued.
  bool handle(const SDL_Event& event);

 private:
  int fingerId(long long sdlFinger, bool create);
  void release(long long sdlFinger);

  InputRouter& router_;
  const SdlRenderer* renderer_;
  long long fingers_[10] = {};
  bool used_[10] = {};
};

}  // namespace engine
