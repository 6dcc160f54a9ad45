#pragma once
// Building blocks of the overlay panels, in the wooden style of the play screen: rectangles on
// the canvas (canvas units, y up, positions from the anchor), texts, lacquered buttons with a
// paper label, dialogs (a dim backdrop that takes every tap and a wooden panel), text fields and
// scrolling texts.
//
//   GameObject* panel = nullptr;
//   GameObject& root = parts::dialog(layer, "AgeTips", {940, 1400}, panel);
//   parts::text(*panel, "Title", {800, 100}, {0, 620}, 64, palette::kGold, "适龄提示");
//   parts::ButtonParts ok = parts::woodButton(*panel, "Close", {360, 120}, {0, -590}, "知道了", parts::kGreen);
//   parts::scrollingText(*panel, "Body", {840, 820}, {0, -20}, longText, 40);
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/render/color.hpp"
#include "engine/render/picture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski::parts {

inline constexpr engine::Color kWhite{255, 255, 255, 255};
inline constexpr engine::Color kPanelWood = engine::Color::rgb(0x6b3f1d);
inline constexpr engine::Color kButtonWood = engine::Color::rgb(0x9c5b2a);
inline constexpr engine::Color kGreen = engine::Color::rgb(0x2e7d4f);
inline constexpr engine::Color kInkText = engine::Color::rgb(0x3b2410);

engine::GameObject& box(engine::GameObject& parent, const std::string& name, engine::Vec2 size, engine::Vec2 pos,
                        engine::Vec2 anchor = {0.5f, 0.5f}, engine::Vec2 pivot = {0.5f, 0.5f});
engine::GameObject& fill(engine::GameObject& parent, const std::string& name);
engine::UiText& text(engine::GameObject& parent, const std::string& name, engine::Vec2 size, engine::Vec2 pos,
                     float fontSize, engine::Color color, const std::string& value, bool wrap = false,
                     engine::TextAlign align = engine::TextAlign::Center);

struct ButtonParts {
  engine::Button* button = nullptr;
  engine::UiText* label = nullptr;
};
// A lacquered wooden button with a paper label outlined in the button's dark shade.
ButtonParts woodButton(engine::GameObject& parent, const std::string& name, engine::Vec2 size, engine::Vec2 pos,
                       const std::string& label, engine::Color face, float fontSize = 50);
// A full-screen dim layer that takes every tap, and a wooden panel in its middle (panelOut).
engine::GameObject& dialog(engine::GameObject& layer, const std::string& name, engine::Vec2 panelSize,
                           engine::GameObject*& panelOut, std::uint8_t dim = 150);

// A single-line text field on a paper inset, with its placeholder.
engine::InputField& textField(engine::GameObject& parent, const std::string& name, engine::Vec2 size,
                              engine::Vec2 pos, const std::string& placeholder, float fontSize = 46);

struct ScrollingText {
  engine::GameObject* view = nullptr;     // the clipped viewport (drag to scroll), with its scroll bar
  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  std::vector<engine::UiText*> paragraphs;
};
// A long text in a clipped, vertically scrolling view: paragraphs (split at blank lines) stacked
// from the top, each as tall as it wraps to, shown from the top; a thin scroll bar along the
// view's right edge shows the part in view.
ScrollingText scrollingText(engine::GameObject& parent, const std::string& name, engine::Vec2 size, engine::Vec2 pos,
                            const std::string& text, float fontSize, engine::Color color);

}  // namespace klotski::parts
