/*
 * Runs one request to use a tool, from the reason given to the tool being used. SetToolReason()
 * comes first, as its tag decides the texts, which video reward counts and what useTool() does.
 * Payment then takes one of two ways, a rewarded video through onRewarded() or gems through
 * payWithGems(), and both end in useTool() followed by Hide(). The ad subscriptions last from
 * OnShowing() to Hide().
 */
#include "game/ui/tool_use_query_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/kit/localization.hpp"
#include "game/ui/ui_controller.hpp"

namespace klotski {

void ToolUseQueryScript::awake() {
  if (txtRescueGemAmount) txtRescueGemAmount->text = std::to_string(rescueGameGemsAmount);
}

void ToolUseQueryScript::SetToolReason(const std::string& tag, std::function<void()> callback,
                                       const std::string& unlockTitle) {
  // Hidden before the tag is looked at, so that a level name from an earlier unlock does not show
  // under another reason.
  if (unlockcontent) unlockcontent->gameObject().setActive(false);
  engine::Localization& loc = engine::Localization::of(scene());
  // An unknown tag returns here, with the earlier texts, callback and toolVideoTag unchanged.
  if (tag != USE_HINT && tag != USE_UNLOCK && tag != USE_SKIN) {
    engine::log::error("tool-use dialog: unknown reason '" + tag + "'");
    return;
  }
  if (txtTitle) txtTitle->text = loc.Get("txtUseTool");
  if (txtContent) txtContent->text = contentText(tag, loc);
  if (tag == USE_UNLOCK) {
    if (unlockcontent) {
      unlockcontent->gameObject().setActive(true);
      unlockcontent->text = unlockTitle;
    }
    // Only an unlock keeps its callback; for the other reasons the argument is dropped.
    useUnlockCallback = std::move(callback);
  }
  toolVideoTag = tag;
}

std::string ToolUseQueryScript::contentText(const std::string& tag, engine::Localization& loc) {
  if (tag == USE_HINT) return loc.Format("useHintTool", {"1", ""});
  if (tag == USE_UNLOCK) return loc.Format("useUnlockTool", {"1", ""});
  if (tag == USE_SKIN) return loc.Get("useSkinTool");
  return "";
}

void ToolUseQueryScript::OnShowing(const engine::PopupValues& values) {
  // Written again at each showing, since the price may have been set or changed after awake().
  if (txtRescueGemAmount) txtRescueGemAmount->text = std::to_string(rescueGameGemsAmount);
  if (ads) {
    loaded_ = ads->OnRewardedLoadedEvent.subscribe([this] { refreshVideoButton(); });
    rewarded_ = ads->OnRewardedAdRewardedEvent.subscribe([this](const std::string& tag) { onRewarded(tag); });
  }
  if (UIController::instance) UIController::instance->EnableCurrencyBalanceButton();
  UiPanel::OnShowing(values);
  refreshVideoButton();
}

void ToolUseQueryScript::Hide() {
  loaded_.reset();
  rewarded_.reset();
  attemptedUseToolWithGems = false;
  if (UIController::instance) UIController::instance->DisableCurrencyBalanceButton();
  UiPanel::Hide();
}

void ToolUseQueryScript::refreshVideoButton() {
  if (!BtnRescueWithAds) return;
  // No ad manager counts as no video, so the button is dimmed and disabled.
  bool available = ads && ads->IsRewardedAvailable();
  BtnRescueWithAds->gameObject().setOpacity(available ? 1.0f : kDisabledVideoOpacity);
  BtnRescueWithAds->setInteractable(available);
}

void ToolUseQueryScript::OnContinueWithWatchVideoButtonPressed() {
  if (!admitTap(BtnRescueWithAds ? &BtnRescueWithAds->gameObject() : nullptr)) return;
  // Asked again at the tap, because the video may have gone since the button was last refreshed.
  if (ads && ads->IsRewardedAvailable()) ads->ShowRewardedWithTag(toolVideoTag);
}

void ToolUseQueryScript::onRewarded(const std::string& tag) {
  if (tag != toolVideoTag || toolVideoTag.empty()) return;
  useTool(tag);
  Hide();
}

// True means the gems are paid or a payment is already under way. False means there is no store or
// it refused the deduction, and nothing has changed.
bool ToolUseQueryScript::payWithGems() {
  if (paymentPending_) return true;  // one payment at a time: a second tap must not pay twice
  if (!currency || !currency->DeductGems(rescueGameGemsAmount)) return false;
  paymentPending_ = true;
  if (UIController* ui = UIController::instance; ui && gemsIcon)
    ui->PlayDeductGemsAnimation(UIController::canvasPointOf(*gemsIcon), kGemsDeductDelay);
  // The tag is copied so that a reason set during the 1.5 s delay does not change which tool was
  // paid for.
  std::string tag = toolVideoTag;
  invoke(kGemsUseDelay, [this, tag] {
    paymentPending_ = false;
    engine::InputGate::of(scene()).blockFor(kGemsTouchBlock);
    useTool(tag);
    Hide();
  });
  return true;
}

void ToolUseQueryScript::OnContinueWithGemsButtonPressed() {
  if (!admitTap(gemsButton)) return;
  if (payWithGems()) return;
  // Remembered so that ReattemptRescueWithGems() can pay after the shop; Hide() clears it, so
  // closing the dialog gives up the attempt.
  attemptedUseToolWithGems = true;
  UIController* ui = UIController::instance;
  if (ui && ui->shopScreen) ui->shopScreen->Show();
  else engine::log::error("tool-use dialog: too few gems and no shop panel in the scene");
}

void ToolUseQueryScript::ReattemptRescueWithGems() {
  // The result is ignored: if gems are still short the shop is not opened again, and the flag
  // stays set for another try.
  if (attemptedUseToolWithGems) payWithGems();
}

void ToolUseQueryScript::OnCloseButtonPressed() {
  if (!admitTap(closeButton)) return;
  Hide();
}

void ToolUseQueryScript::useTool(const std::string& tag) {
  if (tag == USE_HINT) {
    if (hintGame) hintGame();
    else engine::log::error("tool-use dialog: no hint to start on the play field");
  } else if (tag == USE_UNLOCK) {
    // Moved out and cleared before the call, so each callback runs once and one that sets a new
    // unlock reason does not have it wiped afterwards.
    std::function<void()> callback = std::move(useUnlockCallback);
    useUnlockCallback = nullptr;
    if (callback) callback();
  }
  // USE_SKIN: nothing.
}

}  // namespace klotski
