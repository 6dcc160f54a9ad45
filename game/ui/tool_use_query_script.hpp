#pragma once
// The tool-use query dialog: asks the player to pay for a tool (a hint, unlocking a level, a
// skin) by watching a rewarded video or with gems.
//
//   ToolUseQueryScript& q = *UIController::instance->toolUseQuery;
//   q.SetToolReason(ToolUseQueryScript::USE_UNLOCK, [] { /* unlock and open the level */ }, "横刀立马");
//   q.Show();
//
// While shown it listens to the ad manager: its video button is enabled (fully opaque) only while
// a rewarded video is available, and follows the loaded event. A reward for the dialog's own
// reason tag uses the tool and hides the dialog; rewards for other tags are ignored. The gems
// button pays rescueGameGemsAmount from the currency store (too few: the shop opens). Using the
// tool: "USE_HINT" starts the hint on the play field, "USE_UNLOCK" runs the callback given with
// the reason once and forgets it, "USE_SKIN" does nothing.
#include <functional>
#include <string>

#include "engine/kit/currency_store.hpp"
#include "engine/kit/localization.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/ads/rewarded_ads.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

class ToolUseQueryScript : public UiPanel {
 public:
  static constexpr const char* USE_HINT = "USE_HINT";
  static constexpr const char* USE_UNLOCK = "USE_UNLOCK";
  static constexpr const char* USE_SKIN = "USE_SKIN";
  static constexpr float kGemsDeductDelay = 0.1f;
  static constexpr float kGemsUseDelay = 1.5f;
  static constexpr float kGemsTouchBlock = 1.0f;
  static constexpr float kDisabledVideoOpacity = 0.5f;

  ToolUseQueryScript() { screenName = "ToolUseQuery"; }

  // Set in the scene.
  engine::UiText* txtTitle = nullptr;
  engine::UiText* txtContent = nullptr;
  engine::UiText* unlockcontent = nullptr;  // the name of the level to unlock
  engine::GameObject* gemsIcon = nullptr;
  engine::UiText* txtRescueGemAmount = nullptr;
  engine::Button* BtnRescueWithAds = nullptr;
  engine::GameObject* gemsButton = nullptr;
  engine::GameObject* closeButton = nullptr;
  RewardedAds* ads = nullptr;                // the ad manager
  engine::CurrencyStore* currency = nullptr;  // the gems
  int rescueGameGemsAmount = 10;             // the app settings' gem price
  // Starts the hint on the play field (PlayingManager.HintGame).
  std::function<void()> hintGame;

  std::string toolVideoTag;
  std::function<void()> useUnlockCallback;
  bool attemptedUseToolWithGems = false;

  void SetToolReason(const std::string& tag, std::function<void()> callback, const std::string& unlockTitle);
  // The text txtContent shows for a reason ("" for an unknown one), so it can be set ahead.
  static std::string contentText(const std::string& tag, engine::Localization& loc);
  void OnContinueWithWatchVideoButtonPressed();
  void OnContinueWithGemsButtonPressed();
  void OnCloseButtonPressed();
  // After the shop: pays again when an earlier payment found too few gems (success path only).
  void ReattemptRescueWithGems();

  void OnShowing(const engine::PopupValues& values) override;
  void Hide() override;
  void awake() override;

  // The video button's state from the ad manager.
  void refreshVideoButton();

 private:
  bool payWithGems();
  void useTool(const std::string& tag);
  void onRewarded(const std::string& tag);

  AdSubscription loaded_, rewarded_;
  bool paymentPending_ = false;  // gems paid, the tool comes 1.5 s later
};

}  // namespace klotski
