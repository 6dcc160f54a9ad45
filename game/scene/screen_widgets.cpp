#include "game/scene/screen_widgets.hpp"

#include <cstdint>
#include <map>

#include "engine/kit/input_gate.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/play_screen.hpp"

namespace klotski::screen {

using engine::Color;
using engine::GameObject;

engine::Vec2 canvasPointOfField(float x, float y) {
  return {540.0f + (x - PlayScreen::kCameraX) * PlayScreen::kPixelsPerCell,
          960.0f + (y - PlayScreen::kCameraY) * PlayScreen::kPixelsPerCell};
}

GameObject& node(GameObject& parent, const std::string& name, float x, float y, float w, float h, bool onField) {
  auto& o = parent.addChild(name);
  engine::Vec2 at = onField ? canvasPointOfField(x, y)
                            : engine::Vec2{x * PlayScreen::kPixelsPerCell, y * PlayScreen::kPixelsPerCell};
  engine::Vec2 anchor = onField ? engine::Vec2{0, 0} : engine::Vec2{0.5f, 0.5f};
  o.addComponent<engine::RectTransform>().setFixed(anchor, {0.5f, 0.5f},
                                                   {w * PlayScreen::kPixelsPerCell, h * PlayScreen::kPixelsPerCell}, at);
  return o;
}

engine::UiText& label(GameObject& parent, const char* name, float x, float y, float w, float h, float textHeight,
                      Color color, const std::string& text, bool onField) {
  auto& o = node(parent, name, x, y, w, h, onField);
  return o.addComponent<engine::UiText>(text, textHeight * PlayScreen::kPixelsPerCell, color);
}

engine::Button& button(GameObject& parent, const char* name, float x, float y, float w, float h,
                       const std::string& text, Color face, bool onField) {
  auto& o = node(parent, name, x, y, w, h, onField);
  static std::map<std::uint32_t, engine::PicturePtr> pictures;
  std::uint32_t key = (std::uint32_t(face.r) << 16) | (std::uint32_t(face.g) << 8) | face.b;
  if (!pictures[key]) pictures[key] = buttonPicture(face);
  o.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, pictures[key]);
  auto& t = o.addChild("Text");
  t.addComponent<engine::RectTransform>().stretch();
  auto& ut = t.addComponent<engine::UiText>(text, h * 0.42f * PlayScreen::kPixelsPerCell, kPaper);
  ut.outline = 1;
  ut.outlineColor = face.scaled(0.4f);
  auto& b = o.addComponent<engine::Button>();
  b.disabledColor = Color{110, 110, 110, 255};
  return b;
}

void onTap(engine::Button& b, std::function<void()> action) {
  engine::Scene* scene = &b.scene();
  b.onClick.add([scene, action = std::move(action)] {
    if (!engine::InputGate::of(*scene).canInput(0.25f, true)) return;
    if (action) action();
  });
}

GameObject& popupRoot(GameObject& layer, const char* name, float w, float h, GameObject*& panelOut) {
  auto& root = layer.addChild(name);
  root.addComponent<engine::RectTransform>().stretch();
  auto& dim = root.addChild("Backdrop");
  dim.addComponent<engine::RectTransform>().stretch();
  dim.addComponent<engine::UiImage>(Color{0, 0, 0, 150});
  auto& panel = root.addChild("Panel");
  panel.addComponent<engine::RectTransform>().setFixed({0.5f, 0.5f}, {0.5f, 0.5f},
                                                       {w * PlayScreen::kPixelsPerCell, h * PlayScreen::kPixelsPerCell});
  static const engine::PicturePtr picture = panelPicture(kPanelFace);
  panel.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, picture);
  panelOut = &panel;
  return root;
}

}  // namespace klotski::screen
