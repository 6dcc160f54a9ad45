#pragma once
// The result popup ("win"): counts the stars in one by one, 0.35 s apart, shows the move and best
// figures, and holds its controls back (transparent and locked) until 0.5 s after the last star.
// Input: [0] stars, [1] moves, [2] best moves, [3] last level of the pack (disables next).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "game/gameplay/gameplay_hooks.hpp"
#include "game/ui/popup_host.hpp"

namespace engine {
class Drawable;
}

namespace klotski {

class PopupWin : public Popup {
 public:
  static constexpr const char* kId = "win";
  static constexpr float kStarInterval = 0.35f;
  static constexpr float kControlsDelay = 0.5f;
  static constexpr float kStarSoundStep = 0.03f;

  // Set in the scene. The grand-parent of each star is its empty slot.
  std::vector<engine::GameObject*> stars;
  engine::Drawable* moveText = nullptr;
  engine::Drawable* bestMoveText = nullptr;
  PlayControlRef* nextBtn = nullptr;
  engine::GameObject* buttonsGroup = nullptr;  // with a ControlGroup
  // Format texts by tag ("move:{0}", "best:{0}").
  std::function<std::string(std::string_view tag)> localize;
  std::function<void()> StarCompletedSound;
  // The won level's mini (the number of slots is ceil(mini / 10)).
  std::function<std::int32_t()> wonLevelMini;

  void OnShowing(const PopupArgs& args) override;

  // Slots shown for a level's mini.
  static std::int32_t slotCount(std::int32_t mini);

 private:
  engine::Routine starRoutine(std::int32_t s);
  static engine::GameObject* slotOf(engine::GameObject* star);
  void setGroupInteractable(bool interactable);
};

}  // namespace klotski
