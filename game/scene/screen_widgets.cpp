/*
 * Places interface elements by field cells instead of canvas units. Sizes and positions are
 * converted at 210 units a cell and handed to the panel_widgets builders. With onField true, a
 * position is a field point, shifted by the camera's centre; otherwise it is an offset from the
 * parent's centre. The field form therefore needs a parent centred on the canvas, such as a
 * stretched one.
 */
#include "game/scene/screen_widgets.hpp"

#include "engine/kit/input_gate.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "game/scene/panel_widgets.hpp"
#include "game/scene/play_screen.hpp"

namespace klotski::screen {

using engine::Color;
using engine::GameObject;

// The camera's point maps to zero: (2, 2.55) gives (0, 0) and (3, 2.55) gives (210, 0).
engine::Vec2 canvasPointOfField(float x, float y) {
  return {(x - PlayScreen::kCameraX) * PlayScreen::kPixelsPerCell, (y - PlayScreen::kCameraY) * PlayScreen::kPixelsPerCell};
}

// Built on the panels' building blocks, placed by field cells.
namespace {
engine::Vec2 sizeOf(float w, float h) { return {w * PlayScreen::kPixelsPerCell, h * PlayScreen::kPixelsPerCell}; }
engine::Vec2 placeOf(float x, float y, bool onField) {
  return onField ? canvasPointOfField(x, y) : engine::Vec2{x * PlayScreen::kPixelsPerCell, y * PlayScreen::kPixelsPerCell};
}
// The field's camera looks at the canvas's centre whatever the screen's shape, so elements over
// the field are placed from the centre too.
engine::Vec2 anchorOf(bool) { return engine::Vec2{0.5f, 0.5f}; }
}  // namespace

GameObject& node(GameObject& parent, const std::string& name, float x, float y, float w, float h, bool onField) {
  return panel_widgets::box(parent, name, sizeOf(w, h), placeOf(x, y, onField), anchorOf(onField));
}

engine::UiText& label(GameObject& parent, const char* name, float x, float y, float w, float h, float textHeight,
                      Color color, const std::string& text, bool onField) {
  auto& o = node(parent, name, x, y, w, h, onField);
  return o.addComponent<engine::UiText>(text, textHeight * PlayScreen::kPixelsPerCell, color);
}

engine::Button& button(GameObject& parent, const char* name, float x, float y, float w, float h,
                       const std::string& text, Color face, bool onField) {
  // The label size follows the height: 0.7 cells gives 0.7 × 0.42 × 210, about 62 units.
  panel_widgets::ButtonParts b =
      panel_widgets::woodButton(parent, name, sizeOf(w, h), placeOf(x, y, onField), text, face,
                                h * 0.42f * PlayScreen::kPixelsPerCell);
  // woodButton is given no anchor, so the rect is set again here with anchor and pivot at the
  // centre.
  b.button->getComponent<engine::RectTransform>()->setFixed(anchorOf(onField), {0.5f, 0.5f}, sizeOf(w, h),
                                                             placeOf(x, y, onField));
  return *b.button;
}

void onTap(engine::Button& b, std::function<void()> action) {
  engine::Scene* scene = &b.scene();
  b.onClick.add([scene, action = std::move(action)] {
    if (!engine::InputGate::of(*scene).canInput(0.25f, true)) return;
    if (action) action();
  });
}

// Callers put their contents in panelOut and the popup's component on the returned root.
GameObject& popupRoot(GameObject& layer, const char* name, float w, float h, GameObject*& panelOut) {
  return panel_widgets::dialog(layer, name, sizeOf(w, h), panelOut);
}

}  // namespace klotski::screen
