#pragma once
// The interface canvas: the root of a tree of interface objects, drawn over the field and asked
// for the pointer before the field.
//
//   engine::GameObject& ui = scene.createObject("Canvas");
//   auto& canvas = ui.addComponent<engine::Canvas>();      // 1080 × 1920 reference, matches height
//   canvas.matchWidthOrHeight = 0;                           // follow the screen's width instead
//   engine::GameObject& panel = ui.addChild("Panel");
//   panel.addComponent<engine::RectTransform>().stretch();
//   panel.addComponent<engine::UiImage>().color = engine::Color::rgb(0x203040);
//
// Sizes are in reference units: the canvas is referenceWidth × referenceHeight scaled to the
// screen by its width (match 0) or height (match 1), or between the two on a log scale. The canvas
// takes the screen size of the scene's renderer (or setScreenSize). It draws in a pass of the
// scene's RenderSystem and registers with the scene's InputRouter when it wakes, whichever exist.
//
// Pointer: a hit on any of its elements hands the press to the canvas object itself (so a press
// survives its element being hidden or recycled while the finger moves); the canvas then keeps
// the press and passes it to the element's handlers (see ui_pointer_handler.hpp).
#include <vector>

#include "engine/core/component.hpp"
#include "engine/input/pointer_raycaster.hpp"
#include "engine/render/color.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_pointer_handler.hpp"

namespace engine {

class Renderer;
class InputRouter;
class RenderSystem;

class Canvas : public Component, public PointerRaycaster {
 public:
  float referenceWidth = 1080;
  float referenceHeight = 1920;
  float matchWidthOrHeight = 1;  // 0: width, 1: height
  int order = 0;                 // canvases with a higher order draw later and get the pointer first
  float dragThresholdPixels = 10;

  void setScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas size in reference units.
  Vec2 size() const;
  LayoutFrame rootFrame() const;

  // Conversions between screen pixels (y down) and canvas units (y up).
  Vec2 screenToCanvas(float sx, float sy) const;
  void canvasToScreen(float cx, float cy, float& sx, float& sy) const;
  RectF canvasToScreen(const RectF& canvasRect) const;

  // The topmost element under the screen point that takes raycasts (nullptr: none).
  GameObject* elementAt(float sx, float sy);
  // Every element under the point, topmost first.
  void elementsAt(float sx, float sy, std::vector<GameObject*>& out);

  // Draws the canvas (the render pass calls it; tests and captures may too).
  void draw(Renderer& renderer);
  // Sets the texts and paints the pictures of object (one of this canvas's, shown or not) at the
  // size they have when it is shown and settled, without drawing anything, so that its first
  // showing finds them ready (a closed panel, in a spare frame).
  void prepare(GameObject& object);

  // Forgets presses held by a handler that goes away.
  void releaseHandler(const UiPointerHandler* handler);
  bool pressed() const { return !presses_.empty(); }

  // PointerRaycaster
  void raycast(float screenX, float screenY, std::vector<GameObject*>& hits) override;
  int sortOrder() const override { return order; }

  void awake() override;
  void onDestroy() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  // The canvas an object belongs to (nearest canvas above or on it).
  static Canvas* of(const GameObject& object);

 private:
  struct Press {
    int id = 0;
    GameObject* element = nullptr;
    UiPointerHandler* click = nullptr;
    GameObject* clickObject = nullptr;
    UiPointerHandler* drag = nullptr;
    float downX = 0, downY = 0;  // screen
    float pressX = 0, pressY = 0;  // canvas
    bool dragging = false;
  };
  Press* findPress(int id);
  UiPointerEvent makeEvent(const Press& p, float sx, float sy) const;
  void pick(GameObject& object, const LayoutFrame& frame, float cx, float cy, bool clipped,
            std::vector<GameObject*>* all, GameObject*& top);

  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  bool screenSet_ = false;
  InputRouter* router_ = nullptr;
  RenderSystem* renderSystem_ = nullptr;
  int passId_ = 0;
  std::vector<Press> presses_;
  std::vector<GameObject*> scratch_;
};

}  // namespace engine
