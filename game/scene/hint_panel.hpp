#pragma once
// The hint's parts of the play screen: the hint panel over the booster controls (the previous
// control, the step label "3/12", the next control), the pointing hand that glides from the
// moving block to its target, and the credits badge on the hint control. The see-through target
// and the dim overlays are parts of the block templates (block_art.cpp).
//
//   klotski::HintParts hint = klotski::buildHintParts(scene, canvasObject, hintControl);
//   field.hintContent = hint.content;  field.handPointer = hint.hand;  boosters.hintText = hint.badge;
#include "engine/core/scene.hpp"
#include "engine/kit/hand_pointer.hpp"
#include "engine/render/picture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski {

struct HintParts {
  engine::GameObject* content = nullptr;  // the panel, hidden until a hint plays
  engine::UiText* stepText = nullptr;
  engine::Button* previous = nullptr;
  engine::Button* next = nullptr;
  engine::HandPointer* hand = nullptr;
  engine::UiText* badge = nullptr;
};

// canvas: the play screen's canvas object; hintControl: the hint control, which gets the badge.
HintParts buildHintParts(engine::Scene& scene, engine::GameObject& canvas, engine::Button& hintControl);

struct GameScene;
// Connects the hint and the boosters to the panels above the play field: a hint without credits
// opens the tool-use dialog, whose video starts the hint; the leaderboard control shows the board.
void connectBoosters(GameScene& game);

// A white-gloved hand pointing up; its fingertip is the top of the picture, a third from the left.
engine::PicturePtr handPointerPicture();

}  // namespace klotski
