#pragma once
// The parts of the screens' construction shared by their files (internal to game/scene).
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/widgets/ui_text.hpp"

namespace engine {
class Button;
}

namespace klotski {

class GameManager;
class LevelScreen;
class PackScreen;
struct GameScreens;

namespace screens_build {

// The pack list's and the level pages' header sits below the top corners, which the overlay's
// entries (the age-rating badge, the privacy link, the gems balance) keep for themselves; the
// screen's content starts below the header.
inline constexpr float kHeaderTop = 150;
inline constexpr float kContentTop = 290;
// What the screens hold stays this far inside the screen's edges, clear of the backdrop's gilt
// frame (its inner line lies 4 % of the screen's width inside the edge).
inline constexpr float kFrameInset = 64;

// A full-screen screen object with the backdrop.
engine::GameObject& screenRoot(engine::GameObject& parent, const std::string& name);

// The header of the pack list and the level pages: a back control at the left, a title in the
// middle and a star count at the right.
struct Header {
  engine::Button* back = nullptr;
  engine::UiText* title = nullptr;
  engine::UiText* stars = nullptr;
};
Header header(engine::GameObject& screen, const std::string& title);

// A star and a count beside it in a plate (fixed at an anchor of the parent).
engine::UiText& starCount(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pivot,
                          engine::Vec2 size, engine::Vec2 position, float fontSize);

PackScreen& buildPackScreen(engine::GameObject& screensRoot, GameManager& gm, GameScreens& screens);
LevelScreen& buildLevelScreen(engine::GameObject& screensRoot, GameManager& gm, GameScreens& screens);

}  // namespace screens_build
}  // namespace klotski
