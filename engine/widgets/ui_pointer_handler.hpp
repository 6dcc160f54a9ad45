#pragma once
// What interface components implement to receive the pointer from their canvas.
//
// The canvas gives a press to two handlers found from the element under the pointer upwards: the
// first that takes clicks (a button, a toggle, a text field) and the first that takes drags (a
// scroll view). The click handler sees down, up and click; once the pointer has moved beyond the
// drag threshold the drag handler takes over (begin, drag, end) and the click is cancelled.
namespace engine {

class Canvas;

struct UiPointerEvent {
  int pointerId = 0;
  float screenX = 0, screenY = 0;  // pixels, y down
  float x = 0, y = 0;              // canvas units, y up
  float pressX = 0, pressY = 0;    // canvas point where the press began
  Canvas* canvas = nullptr;
};

class UiPointerHandler {
 public:
  virtual ~UiPointerHandler() = default;
  virtual bool takesClicks() const { return false; }
  virtual bool takesDrags() const { return false; }
  virtual void uiPointerDown(const UiPointerEvent&) {}
  virtual void uiPointerUp(const UiPointerEvent&) {}    // also when the press turned into a drag
  virtual void uiClick(const UiPointerEvent&) {}        // up on the element that went down
  virtual void uiPress(const UiPointerEvent&) {}        // a drag handler hears of every press
  virtual void uiBeginDrag(const UiPointerEvent&) {}
  virtual void uiDrag(const UiPointerEvent&) {}
  virtual void uiEndDrag(const UiPointerEvent&) {}
};

}  // namespace engine
