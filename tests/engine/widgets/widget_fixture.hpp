#pragma once
// A headless interface: a scene with input routing and one 1080 × 1920 canvas, pointers injected
// at canvas points (y up) and frames of 1/60 s.
#include <string>

#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/input/input_router.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"

namespace engine::testing {

struct WidgetScene {
  Scene scene;
  VirtualClock clock{scene};
  InputRouter& input = scene.addSystem<InputRouter>(scene);
  Canvas& canvas = [this]() -> Canvas& {
    GameObject& o = scene.createObject("Canvas");
    return o.addComponent<Canvas>();
  }();

  // An element with a rectangle (fixed size at an anchor point) and an image that takes raycasts.
  GameObject& box(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos = {},
                  Color color = {200, 200, 200, 255}) {
    GameObject& o = parent.addChild(name);
    o.addComponent<RectTransform>().setFixed(anchor, {0.5f, 0.5f}, size, pos);
    o.addComponent<UiImage>(color);
    return o;
  }
  GameObject& root() { return canvas.gameObject(); }

  void screen(float cx, float cy, float& sx, float& sy) const { canvas.canvasToScreen(cx, cy, sx, sy); }
  void down(float cx, float cy, int id = 0) {
    float sx, sy;
    screen(cx, cy, sx, sy);
    input.pointerDown(id, sx, sy);
  }
  void move(float cx, float cy, int id = 0) {
    float sx, sy;
    screen(cx, cy, sx, sy);
    input.pointerMove(id, sx, sy);
  }
  void up(float cx, float cy, int id = 0) {
    float sx, sy;
    screen(cx, cy, sx, sy);
    input.pointerUp(id, sx, sy);
  }
  void tap(float cx, float cy) {
    down(cx, cy);
    clock.frames(1);
    up(cx, cy);
    clock.frames(1);
  }
  // A drag from one point to another over the given frames (one move a frame), then the release.
  void drag(Vec2 from, Vec2 to, int frames, bool release = true) {
    down(from.x, from.y);
    clock.frames(1);
    for (int i = 1; i <= frames; ++i) {
      float k = float(i) / float(frames);
      move(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
      clock.frames(1);
    }
    if (release) {
      up(to.x, to.y);
      clock.frames(1);
    }
  }
};

}  // namespace engine::testing
