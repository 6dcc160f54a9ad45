#pragma once
// Small builders for the screens' interface elements in canvas units (the 1080 × 1920 canvas,
// y up): fixed and stretched elements, texts, the wooden buttons, and taps that ask the input
// gate first.
#include <functional>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/render/color.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski::parts {

// An element of a fixed size at an anchor point of its parent.
engine::GameObject& fixed(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                          engine::Vec2 pivot, engine::Vec2 size, engine::Vec2 position = {});
// An element filling its parent, inset by the margins.
engine::GameObject& stretched(engine::GameObject& parent, const std::string& name, float left = 0, float right = 0,
                              float top = 0, float bottom = 0);
// A text filling its element.
engine::UiText& textIn(engine::GameObject& element, const std::string& text, float size, engine::Color color,
                       engine::TextAlign align = engine::TextAlign::Center);
// A wooden button with a label (font size in canvas units).
engine::Button& woodButton(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 pivot, engine::Vec2 size, engine::Vec2 position, const std::string& label,
                           engine::Color face, float fontSize);
// Every control asks the input gate first (an admitted tap plays the button-press feedback); a
// refused tap does nothing.
void onTap(engine::Button& button, std::function<void()> action);

}  // namespace klotski::parts
