#pragma once
// The result popup ("win"): counts the stars in one by one, 0.35 s apart, shows the move and best
// figures, and holds its controls back (transparent and locked) until 0.5 s after the last star.
// Input: [0] stars, [1] moves, [2] best moves, [3] last level of the pack (disables next).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/kit/popup_manager.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski {

class PopupWin : public engine::Popup {
 public:
  static constexpr const char* kId = "win";
  static constexpr float kStarInterval = 0.35f;
  static constexpr float kControlsDelay = 0.5f;
  static constexpr float kStarSoundStep = 0.03f;

  // Set in the scene. The grand-parent of each star is its empty slot.
  std::vector<engine::GameObject*> stars;
  engine::UiText* moveText = nullptr;
  engine::UiText* bestMoveText = nullptr;
  engine::Button* nextBtn = nullptr;
  engine::CanvasGroup* buttonsGroup = nullptr;
  std::function<void()> StarCompletedSound;
  // The won level's mini (the number of slots is ceil(mini / 10)).
  std::function<std::int32_t()> wonLevelMini;
  // Places the k slots being shown (scene layout); optional.
  std::function<void(std::int32_t k)> layoutSlots;

  void OnShowing(const engine::PopupValues& values) override;

  // Slots shown for a level's mini.
  static std::int32_t slotCount(std::int32_t mini);

 private:
  engine::Routine starRoutine(std::int32_t s);
  static engine::GameObject* slotOf(engine::GameObject* star);
  engine::RoutineHandle stars_;
};

}  // namespace klotski
