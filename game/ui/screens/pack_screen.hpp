#pragma once
// The pack list: one entry per pack in a vertical list, each with the pack's banner, its
// localized name, the player's progress in it and the stars needed to open it. A pack opens when
// the stars over all packs reach its requirement; tapping an open pack selects it and shows the
// level screen, tapping a closed one makes its lock badge pulse.
//
//   auto& screen = root.addComponent<klotski::PackScreen>();     // values set by the scene
//   screen.entryTemplate = ...;  screen.packListContainer = ...;  screen.packScrollRect = ...;
//   screens.Show("packs");
#include <functional>
#include <memory>
#include <string>

#include "engine/kit/expandable_list_handler.hpp"
#include "game/ui/screens/stacked_screen.hpp"
#include "engine/render/picture.hpp"
#include "game/levels/game_mode_infor.hpp"

namespace engine {
class UiImage;
class UiText;
class ScrollRect;
}  // namespace engine

namespace klotski {

class GameManager;

class PackListItem : public engine::ExpandableListItem<GameModeInfor> {
 public:
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kPulseSeconds = 0.3f;

  // Values set in the scene.
  engine::UiImage* banner = nullptr;
  engine::GameObject* locked = nullptr;     // lock badge, shown while the pack is closed
  engine::GameObject* showLevel = nullptr;  // progress group, shown while it is open
  engine::UiText* levelText = nullptr;
  engine::UiText* starRequestText = nullptr;
  engine::UiText* gameModeText = nullptr;
  // The banner picture of a pack's two colours.
  std::function<engine::PicturePtr(const PackBanner&)> bannerPicture;
  GameManager* gameManager = nullptr;  // null: GameManager::instance

  GameModeInfor* dataObject = nullptr;
  engine::RectTransform* rectLocked = nullptr;
  bool unlock = false;

  void Initialize(GameModeInfor& pack) override;
  void Setup(GameModeInfor& pack, bool isExpanded) override;
  void Collapsed() override {}
  void Removed() override {}
  void OnEventClicked();
  // The lock pulse: both scales to 1.2 over 0.3 s, a 0.3 s wait, back to 1 over 0.3 s.
  engine::Routine ScaleBoardLocked();

 private:
  GameManager* manager() const;
};

class PackScreen : public StackedScreen {
 public:
  // Values set in the scene.
  engine::Template entryTemplate;
  engine::GameObject* packListContainer = nullptr;
  engine::ScrollRect* packScrollRect = nullptr;
  engine::UiText* starAllModeText = nullptr;
  float expandAnimDuration = 0.5f;
  GameManager* gameManager = nullptr;  // null: GameManager::instance

  std::unique_ptr<engine::ExpandableListHandler<GameModeInfor>> expandableListHandler;

  PackScreen() {
    id = "packs";
    screenName = "SelectMode";
  }
  void Show(bool back, bool immediate) override;

 private:
  GameManager* manager() const;
};

}  // namespace klotski
