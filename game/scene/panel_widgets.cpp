#include "game/scene/panel_widgets.hpp"

#include <map>

#include "engine/widgets/rect_transform.hpp"
#include "game/scene/block_art.hpp"

namespace klotski::panel_widgets {

GameObject& box(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, Vec2 anchor,
                Vec2 pivot) {
  GameObject& o = parent.addChild(name);
  o.addComponent<engine::RectTransform>().setFixed(anchor, pivot, size, pos);
  return o;
}

GameObject& fill(GameObject& parent, const std::string& name) {
  GameObject& o = parent.addChild(name);
  o.addComponent<engine::RectTransform>().stretch();
  return o;
}

engine::UiText& text(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, float fontSize, Color color,
                     const std::string& value, bool wrap, engine::TextAlign align) {
  GameObject& o = box(parent, name, size, pos);
  auto& t = o.addComponent<engine::UiText>(value, fontSize, color);
  t.wrap = wrap;
  t.align = align;
  return t;
}

engine::UiImage& image(GameObject& o, engine::PicturePtr picture) {
  return o.addComponent<engine::UiImage>(kWhite, std::move(picture));
}

const engine::PicturePtr& cachedButton(Color face) {
  static std::map<std::uint32_t, engine::PicturePtr> pictures;
  std::uint32_t key = (std::uint32_t(face.r) << 16) | (std::uint32_t(face.g) << 8) | face.b;
  engine::PicturePtr& p = pictures[key];
  if (!p) p = buttonPicture(face);
  return p;
}

ButtonParts woodButton(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, const std::string& label,
                       Color face, float fontSize) {
  GameObject& o = box(parent, name, size, pos);
  image(o, cachedButton(face));
  GameObject& t = fill(o, "Text");
  auto& ut = t.addComponent<engine::UiText>(label, fontSize, palette::kPaper);
  ut.outline = 1;
  ut.outlineColor = face.scaled(0.4f);
  auto& b = o.addComponent<engine::Button>();
  b.disabledColor = Color{110, 110, 110, 255};
  return {&b, &ut};
}

GameObject& dialog(GameObject& layer, const std::string& name, Vec2 panelSize, GameObject*& panel,
                   std::uint8_t dim) {
  GameObject& root = fill(layer, name);
  GameObject& backdrop = fill(root, "Backdrop");
  backdrop.addComponent<engine::UiImage>(Color{0, 0, 0, dim});
  panel = &box(root, "Panel", panelSize, {0, 0});
  static const engine::PicturePtr picture = panelPicture(kPanelWood);
  image(*panel, picture);
  return root;
}

void onClick(engine::Button* b, std::function<void()> f) {
  if (b) b->onClick.add(std::move(f));
}


}  // namespace klotski::panel_widgets
