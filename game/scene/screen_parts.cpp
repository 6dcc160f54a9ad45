/*
 * Builds interface elements by adding a child to a parent, giving it a rect transform and then its
 * visuals. woodButton stacks these steps: a fixed box with the face picture, a stretched child for
 * the label, then the Button component. It attaches no action itself; onTap does that, behind the
 * tap gate.
 */
#include "game/scene/screen_parts.hpp"

#include <map>

#include "engine/core/scene.hpp"
#include "game/ui/ui_panel.hpp"
#include "engine/widgets/ui_image.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/panel_widgets.hpp"

namespace klotski::parts {

engine::GameObject& fixed(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                          engine::Vec2 pivot, engine::Vec2 size, engine::Vec2 position) {
  engine::GameObject& o = parent.addChild(name);
  o.addComponent<engine::RectTransform>().setFixed(anchor, pivot, size, position);
  return o;
}

engine::GameObject& stretched(engine::GameObject& parent, const std::string& name, float left, float right, float top,
                              float bottom) {
  engine::GameObject& o = parent.addChild(name);
  o.addComponent<engine::RectTransform>().stretch(left, right, top, bottom);
  return o;
}

engine::UiText& textIn(engine::GameObject& element, const std::string& text, float size, engine::Color color,
                       engine::TextAlign align) {
  engine::UiText& t = element.addComponent<engine::UiText>(text, size, color);
  t.align = align;
  return t;
}

engine::Button& woodButton(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 pivot, engine::Vec2 size, engine::Vec2 position, const std::string& label,
                           engine::Color face, float fontSize) {
  engine::GameObject& o = fixed(parent, name, anchor, pivot, size, position);
  // Pictures are kept for the life of the program and shared by buttons of the same face. The key
  // packs red, green and blue, so 0x12, 0x34, 0x56 gives 0x123456. Alpha is left out, so faces
  // that differ only in alpha share one picture.
  static std::map<std::uint32_t, engine::PicturePtr> pictures;
  const std::uint32_t key = (std::uint32_t(face.r) << 16) | (std::uint32_t(face.g) << 8) | face.b;
  if (!pictures[key]) pictures[key] = buttonPicture(face);
  o.addComponent<engine::UiImage>(engine::Color{255, 255, 255, 255}, pictures[key]);
  const float pad = panel_widgets::labelPadding(size);
  engine::GameObject& t = stretched(o, "Text", pad, pad, 0, 0);
  engine::UiText& text = textIn(t, label, fontSize, palette::kPaper);
  text.outline = 1;
  text.outlineColor = face.scaled(0.4f);
  text.shrinkToFit = true;
  engine::Button& b = o.addComponent<engine::Button>();
  b.disabledColor = engine::Color{110, 110, 110, 255};
  return b;
}

void onTap(engine::Button& button, std::function<void()> action) {
  engine::Scene* scene = &button.scene();
  engine::GameObject* object = &button.gameObject();
  // The handler outlives this call, so it owns the action; whatever the action captures must stay
  // alive as long as the button can be tapped.
  button.onClick.add([scene, object, action = std::move(action)] {
    if (!admitButtonTap(*scene, object)) return;
    if (action) action();
  });
}

}  // namespace klotski::parts
