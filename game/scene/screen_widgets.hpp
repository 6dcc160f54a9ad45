#pragma once
// The building blocks of the play screen's interface, placed in field cells: elements placed by
// the field point they sit over, labels, lacquered buttons whose taps ask the input gate first,
// and popups with a dimmed backdrop. They are the panels' building blocks (panel_widgets.hpp),
// which work in canvas units, placed and sized by cells.
//
//   auto& b = screen::button(row, "HintButton", 1.425f, -1.5f, 0.95f, 0.7f, "提示", screen::kButtonFace, true);
//   screen::onTap(b, [] { ... });                // refused taps (input gate closed) do nothing
//
// Canvas units are screen pixels of the 1080 × 1920 canvas (y up); the field's camera shows 210 of
// them a cell. With onField an element's x, y are field cells; under a parent that is itself
// placed over the field, x and y are cells from the parent's centre.
#include <functional>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/render/color.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/panel_widgets.hpp"

namespace klotski::screen {

inline constexpr engine::Color kGold = palette::kGold;
inline constexpr engine::Color kPaper = palette::kPaper;
inline constexpr engine::Color kPanelFace = panel_widgets::kPanelWood;
inline constexpr engine::Color kButtonFace = panel_widgets::kButtonWood;
inline constexpr engine::Color kGreenFace = panel_widgets::kGreen;

// The canvas point over field point (x, y), from the canvas's centre.
engine::Vec2 canvasPointOfField(float x, float y);

// An element centred on (x, y), w × h cells.
engine::GameObject& node(engine::GameObject& parent, const std::string& name, float x, float y, float w, float h,
                         bool onField);
engine::UiText& label(engine::GameObject& parent, const char* name, float x, float y, float w, float h,
                      float textHeight, engine::Color color, const std::string& text, bool onField = true);
engine::Button& button(engine::GameObject& parent, const char* name, float x, float y, float w, float h,
                       const std::string& text, engine::Color face, bool onField);
// Every control asks the input gate first; a refused tap does nothing.
void onTap(engine::Button& b, std::function<void()> action);
// A popup: a full-screen dim layer that also takes every tap (nothing behind an open popup can be
// touched) and a w × h panel in the middle of the screen, returned in panelOut.
engine::GameObject& popupRoot(engine::GameObject& layer, const char* name, float w, float h,
                              engine::GameObject*& panelOut);

}  // namespace klotski::screen
