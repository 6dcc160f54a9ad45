#pragma once
// The booster controls of the play screen: hint, undo and replay, and the leaderboard control.
// It keeps the hint credits under "Hint" (300 to start with in test mode), spends one per hint
// and, with none left, sends the player to the tool-use dialog, where a rewarded video pays for
// one. It also carries two play-wide flags: blocks accept touches, and the game may be saved.
//
//   auto& boosters = object.addComponent<klotski::BoosterManager>(&settings, testMode);
//   boosters.hintText = &badge;  boosters.hooks.toolUseQuery = [](const std::string& tag) {...};
//   hintButton.onClick.add([&] { boosters.OnEventHint(); });
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/settings_store.hpp"
#include "game/gameplay/gameplay_hooks.hpp"
#include "game/gameplay/mono_handler.hpp"

namespace engine {
class GameObject;
class UiText;
}  // namespace engine

namespace klotski {

// What the boosters need from the layers above them, connected by the scene; empty ones do nothing.
struct BoosterHooks {
  // Opens the tool-use query dialog with a reason tag ("USE_HINT"); its video pays for the tool.
  std::function<void(const std::string& reason)> toolUseQuery;
  // The leaderboard control: the leaderboard's sign-in in its show-the-board mode.
  std::function<void()> showLeaderboard;
  // The host bridge: whether the age-rating notice is to be shown, and hiding the splash screen.
  std::function<bool()> ageNoticeShown;
  std::function<void()> hideSplashScreen;
};

class BoosterManager : public MonoHandler {
 public:
  static inline BoosterManager* instance = nullptr;
  static constexpr const char* kHintKey = "Hint";
  static constexpr const char* kUseHint = "USE_HINT";
  static constexpr std::int32_t kTestModeHints = 300;

  // settings: where the hint credits live (may be null in tests that need none).
  explicit BoosterManager(engine::SettingsStore* settings = nullptr, bool testMode = false)
      : testMode(testMode), settings_(settings) {}
  ~BoosterManager() override;

  // Blocks accept touches; false while a level enters or resets.
  bool IsMoveBeginGame() const { return isMoveBeginGame_; }
  void IsMoveBeginGame(bool value) { isMoveBeginGame_ = value; }
  // The saved-progress store may write the game.
  bool isCanSave = false;

  std::int32_t hintNumber = 0;
  engine::UiText* hintText = nullptr;      // the hint control's badge (set in the scene)
  bool testMode = false;                   // set in the scene: 300 credits to start with
  engine::GameObject* ageTipObject = nullptr;  // the age-rating notice button (set in the scene)
  InterstitialAds* ads = &NoInterstitialAds::shared();
  BoosterHooks hooks;

  // Adds to the credits (−1 for a spent one), stores them at once and refreshes the badge.
  void AddHint(std::int32_t number);
  // The badge: the credits in decimal, or "AD" with none (a video will be asked for).
  std::string badgeText() const;

  // The controls. A hint spends a credit and starts playback, or with none opens the tool-use
  // dialog; undo takes the last move back; replay puts the level back at its start.
  void OnEventHint();
  void OnEventUndo();
  void OnEventReplay();
  void OnRankShow();

  void awake() override;
  void onDestroy() override;

 private:
  engine::SettingsStore* settings_;
  bool isMoveBeginGame_ = false;
};

}  // namespace klotski
