#pragma once
// The building blocks of the overlay panels, in the wooden style of the play screen: boxes laid
// out on the canvas, texts, pictures, lacquered buttons and the dimmed dialog frame. Every
// panel built in game/scene uses these, so the panels look alike.
//
//   using namespace klotski::panel_widgets;
//   GameObject* p = nullptr;
//   GameObject& root = dialog(layer, "LeaderboardLogin", {860, 700}, p);
//   text(*p, "Title", {760, 90}, {0, 260}, 58, palette::kGold, "排行榜");
//   ButtonParts ok = woodButton(*p, "OkButton", {320, 120}, {0, -230}, "登录", kGreen);
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/kit/deferred_builds.hpp"
#include "engine/render/color.hpp"
#include "engine/render/picture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski::panel_widgets {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kPanelWood = Color::rgb(0x6b3f1d);
inline constexpr Color kButtonWood = Color::rgb(0x9c5b2a);
inline constexpr Color kGreen = Color::rgb(0x2e7d4f);
inline constexpr Color kInkText = Color::rgb(0x3b2410);

// A child of the given size at pos (canvas units) from its anchor.
GameObject& box(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, Vec2 anchor = {0.5f, 0.5f},
                Vec2 pivot = {0.5f, 0.5f});
// A child that fills its parent.
GameObject& fill(GameObject& parent, const std::string& name);
engine::UiText& text(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, float fontSize, Color color,
                     const std::string& value, bool wrap = false, engine::TextAlign align = engine::TextAlign::Center);
engine::UiImage& image(GameObject& o, engine::PicturePtr picture);
// One button picture per face colour.
const engine::PicturePtr& cachedButton(Color face);

struct ButtonParts {
  engine::Button* button = nullptr;
  engine::UiText* label = nullptr;
};
// The room kept free at either side of a button's label, clear of the rounded ends (a longer
// label, English, is set smaller rather than run to the edges).
inline float labelPadding(Vec2 buttonSize) { return 0.16f * std::min(buttonSize.x, buttonSize.y); }
// A lacquered wooden button with a paper label (outlined in the button's dark shade).
ButtonParts woodButton(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, const std::string& label,
                       Color face, float fontSize = 50);
// A dialog: a full-screen dim layer that takes every tap and a wooden panel in the middle.
GameObject& dialog(GameObject& layer, const std::string& name, Vec2 panelSize, GameObject*& panel,
                   std::uint8_t dim = 150);
void onClick(engine::Button* b, std::function<void()> f);

// The labels of a row of buttons at one size: where one label is set smaller to stand inside its
// button (a longer word, English), the others of the row are set at that size too. Kept up to
// date (a change of language) by a component on `host`.
void sameLabelSize(GameObject& host, const std::vector<engine::Button*>& buttons);

// A single-line text field on a paper inset, with its placeholder.
engine::InputField& textField(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos,
                              const std::string& placeholder, float fontSize = 46);

struct ScrollingText {
  GameObject* view = nullptr;  // the clipped viewport (drag to scroll), with its scroll bar
  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  // The paragraphs, made and measured a paragraph a frame after the first frame, or all at once
  // when the view is shown before that (ensure makes them now).
  std::shared_ptr<engine::LazyBuild> paragraphs;
};
// A long text in a clipped, vertically scrolling view: paragraphs (split at blank lines) stacked
// from the top, each as tall as it wraps to, shown from the top; a thin scroll bar along the
// view's right edge shows the part in view.
ScrollingText scrollingText(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, const std::string& text,
                            float fontSize, Color color);

}  // namespace klotski::panel_widgets
