/*
 * Sends requests for alerts, messages, dialogs, gem flights and tips on to panels held as plain
 * pointers, and decides what the back key does. Names pushed onto screenStack tell the back key
 * what is on top, and the last one picks the action. orderedPopupStack works as a queue instead:
 * its front dialog is shown, and popping a name from it brings up the next. Both lists are changed
 * by Pop, so closing a panel can open another. Panel pointers are tested with hasPanel before use,
 * which turns an unset one into an error line.
 */
#include "game/ui/ui_controller.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/kit/localization.hpp"
#include "engine/render/render_system.hpp"
#include "game/ui/alert_tips_script.hpp"
#include "game/ui/common_message_screen.hpp"
#include "game/ui/loading_tips_script.hpp"
#include "game/ui/tip_view.hpp"

namespace klotski {

// The first controller to awake keeps the shared instance; a later one does not replace it. Both
// lists are emptied, so names pushed before this point are lost.
void UIController::awake() {
  if (!instance) instance = this;
  scene().setTargetFrameRate(60);
  screenStack.clear();
  orderedPopupStack.clear();
  engine::InputRouter* input = scene().system<engine::InputRouter>();
  // The key subscription below needs a router, so one is added when the scene has none yet.
  if (!input) input = &scene().addSystem<engine::InputRouter>(scene());
  // The callback holds this, so the subscription is kept in keys_ and dropped in onDestroy. A
  // disabled or inactive controller still receives the key but ignores it.
  keys_ = input->onKey([this](engine::Key k) {
    if (k == engine::Key::Back && isActiveAndEnabled()) OnBackKey();
  });
}

// Clears instance only when it points here, so destroying a second controller leaves the first one
// reachable.
void UIController::onDestroy() {
  keys_.reset();
  if (instance == this) instance = nullptr;
}

// Takes an untyped pointer so that popups, scripts, game objects and templates share one test;
// field serves only the log line.
bool UIController::hasPanel(const void* panel, const char* field) const {
  if (panel) return true;
  engine::log::error(std::string("UIController: the scene holds no ") + field);
  return false;
}

// ---- screen stack and back key ----

void UIController::Push(const std::string& name) {
  // A name already on the stack keeps its place: with A, B on it, pushing A again leaves B on top.
  // Pop relies on a name being there once, as it erases a single match.
  if (std::find(screenStack.begin(), screenStack.end(), name) == screenStack.end()) screenStack.push_back(name);
}

// Removes the name wherever it stands, so panels may close in any order.
void UIController::Pop(const std::string& name) {
  if (auto it = std::find(screenStack.begin(), screenStack.end(), name); it != screenStack.end()) screenStack.erase(it);
  // With ConsentSetting and DailyRewardScreen queued, popping ConsentSetting leaves the other in
  // front and shows it. Popping a name further back leaves the front dialog alone if it is already
  // showing.
  if (auto it = std::find(orderedPopupStack.begin(), orderedPopupStack.end(), name); it != orderedPopupStack.end()) {
    orderedPopupStack.erase(it);
    showFirstOrderedPopup();
  }
}

std::string UIController::Peek() const { return screenStack.empty() ? std::string() : screenStack.back(); }

// An empty action removes the entry and brings the built-in behaviour back. Stored instead, it
// would be found by OnBackKey, and calling an empty std::function throws.
void UIController::SetBackKeyAction(const std::string& name, std::function<void()> action) {
  if (action) backKeyActions_[name] = std::move(action);
  else backKeyActions_.erase(name);
}

void UIController::hidePanel(engine::Popup* panel, const char* field) {
  if (hasPanel(panel, field)) panel->Hide();
}

// The steps go from the special to the general: a registered action, the home screen's question,
// the message screen, then the table. The empty stack is tested before the gate, so a key press
// with nothing open does not ask the gate at all.
void UIController::OnBackKey() {
  if (screenStack.empty()) return;
  if (!engine::InputGate::of(scene()).canInput(0.25f, true)) return;
  // A copy, because an action or a panel's Hide may take this very name off the vector.
  const std::string top = screenStack.back();
  engine::log::debug("UIController: back key on '" + top + "'");
  if (auto it = backKeyActions_.find(top); it != backKeyActions_.end()) {
    std::function<void()> action = it->second;  // the action may change the table
    action();
    return;
  }
  // Holds a pointer to a member, not a panel, so the static table suits any controller and the
  // field is read at the key press, after the scene has set it.
  struct Row {
    const char* name;
    engine::Popup* UIController::*panel;
    const char* field;
  };
  // Names are compared letter for letter with those on the stack, so a panel's screenName must be
  // spelled exactly as its row here.
  static const Row rows[] = {
      {"SelectLangauge", &UIController::lanagueSelectionScreen, "lanagueSelectionScreen"},
      {"SelectMode", &UIController::selectModeScreen, "selectModeScreen"},
      {kShop, &UIController::shopScreen, "shopScreen"},
      {kPauseGame, &UIController::pauseGameScreen, "pauseGameScreen"},
      {kReviewAppScreen, &UIController::reviewScreen, "reviewScreen"},
      {"PurchaseSuccessScreen", &UIController::purchaseSuccessScreen, "purchaseSuccessScreen"},
      {"Settings", &UIController::settingScreen, "settingScreen"},
      {"RescueGame", &UIController::rescueGameScreen, "rescueGameScreen"},
  };
  if (top == kHomeScreen) {
    showQuitConfirmation();
    return;
  }
  // Handled apart from the table because this field has the type CommonMessageScreen*, which a
  // row's pointer to an engine::Popup* member cannot name.
  if (top == kCommonMessageScreen) {
    if (hasPanel(commonMessageScreen, "commonMessageScreen")) commonMessageScreen->Hide();
    return;
  }
  for (const Row& r : rows)
    if (top == r.name) {
      hidePanel(this->*(r.panel), r.field);
      return;
    }
  // "GamePlay" and any other name: nothing.
}

// Staying is the positive button, with no handler of its own; leaving is the negative one and runs
// QuitGame.
void UIController::showQuitConfirmation() {
  if (!hasPanel(commonMessageScreen, "commonMessageScreen")) return;
  const QuitTexts t = quitTexts(engine::Localization::of(scene()));
  commonMessageScreen->ShowConfirmation(t.title, t.message, t.positive, nullptr, t.negative, [this] { QuitGame(); });
}

// The order must follow the fields of QuitTexts: title, message, positive, negative. "No"
// therefore lands in positive and "Yes" in negative, as showQuitConfirmation expects.
UIController::QuitTexts UIController::quitTexts(engine::Localization& loc) {
  return {loc.Get("txtQuitTitle"), loc.Get("txtQuitConfirm"), loc.Get("txtNo"), loc.Get("txtYes")};
}

// The route is chosen when the delay ends, not at the call: sendToBackground replaces the Device
// if it is set by then.
void UIController::QuitGame() {
  invoke(kQuitDelay, [this] {
    engine::log::debug("UIController: the game goes to the background");
    if (sendToBackground) {
      sendToBackground();
    } else if (engine::Device* device = scene().system<engine::Device>()) {
      device->moveToBackground();
    } else {
      engine::log::error("UIController: no platform to send the game to the background");
    }
  });
}

// ---- ordered start-up dialogs ----

void UIController::ShowConsentDialogue() {
  // A dialog already waiting is not queued twice (it would be shown a second time).
  if (std::find(orderedPopupStack.begin(), orderedPopupStack.end(), kConsentSetting) == orderedPopupStack.end())
    orderedPopupStack.push_back(kConsentSetting);
  // Also called when the name was already waiting, so a repeated request shows the front dialog
  // again if it is not on view.
  showFirstOrderedPopup();
}

// Dialogs open in the order they were asked for. If consent is already waiting, this one joins
// behind it and opens only after "ConsentSetting" has been popped.
void UIController::ShowDailyRewardsPopup() {
  if (std::find(orderedPopupStack.begin(), orderedPopupStack.end(), kDailyRewardScreen) == orderedPopupStack.end())
    orderedPopupStack.push_back(kDailyRewardScreen);
  showFirstOrderedPopup();
}

// Shows the front entry without removing it; only Pop takes it off. A panel shown from here must
// therefore have its queue name popped when it closes, or the dialogs behind it keep waiting.
void UIController::showFirstOrderedPopup() {
  if (orderedPopupStack.empty()) return;
  // Refers into the vector, so it is read only before Show, which may run code that changes the
  // queue.
  const std::string& first = orderedPopupStack.front();
  engine::Popup* panel = nullptr;
  const char* field = nullptr;
  if (first == kConsentSetting) {
    panel = consentScreen;
    field = "consentScreen";
  } else if (first == kDailyRewardScreen) {
    panel = dailyRewardScreen;
    field = "dailyRewardScreen";
  } else if (first == kReviewAppScreen) {
    panel = reviewScreen;
    field = "reviewScreen";
  } else {
    return;
  }
  if (!hasPanel(panel, field)) return;
  // Pop and the two request methods can arrive here while the front dialog is already open; the
  // test keeps it from being shown a second time.
  if (!panel->IsShowing()) panel->Show();
}

// ---- alerts, loading, messages ----

void UIController::ShowAlertTip(const std::string& message) {
  if (!hasPanel(alertTips, "alertTips")) return;
  // The text goes in before Show, so the panel opens with the new message.
  alertTips->showTips(message);
  alertTips->Show();
}

void UIController::ShowAlertTipWithNo(const std::string& tipMsg, const std::string& yesDesc, const std::string& NoDesc,
                                      std::function<void()> yesHandle, std::function<void()> noHandle) {
  if (!hasPanel(alertTips, "alertTips")) return;
  alertTips->showTipsWithNo(tipMsg, yesDesc, NoDesc, std::move(yesHandle), std::move(noHandle));
  alertTips->Show();
}

void UIController::ShowLoadingTip() {
  if (hasPanel(loadingTips, "loadingTips")) loadingTips->ShowLoadingTip();
}

void UIController::HideLoadingTip() {
  if (hasPanel(loadingTips, "loadingTips")) loadingTips->HideLoadingTip();
}

void UIController::ShowMessage(const std::string& title, const std::string& message) {
  if (hasPanel(commonMessageScreen, "commonMessageScreen")) commonMessageScreen->ShowInformation(title, message);
}

// ---- gems ----

void UIController::EnableCurrencyBalanceButton() {
  if (!hasPanel(currencyBalanceButton, "currencyBalanceButton")) return;
  engine::GameObject& o = currencyBalanceButton->gameObject();
  // A hide scheduled by DisableCurrencyBalanceButton may still be pending. Enabling 0.2 s after
  // disabling would otherwise see the button vanish 0.3 s later.
  balanceHide_.cancel();
  // Ends a fade-out still running, which would pull the opacity against the new fade.
  scene().tweens().killAll(o);
  // Only a hidden button starts from zero. One caught halfway through fading out continues from
  // its present opacity, without a jump.
  if (!o.activeSelf()) o.setOpacity(0);
  o.setActive(true);
  scene().tweens().fadeTo(o, 1.0f, kBalanceFadeSeconds);
}

void UIController::DisableCurrencyBalanceButton() {
  if (!hasPanel(currencyBalanceButton, "currencyBalanceButton")) return;
  engine::GameObject& o = currencyBalanceButton->gameObject();
  // Already hidden: no fade is started and no second hide is scheduled.
  if (!o.activeSelf()) return;
  scene().tweens().killAll(o);
  scene().tweens().fadeTo(o, 0.0f, kBalanceFadeSeconds);
  balanceHide_.cancel();
  engine::GameObject* target = &o;
  // The hide comes at 0.5 s, after the 0.3 s fade has had time to finish. The handle is kept so
  // that enabling can cancel it.
  balanceHide_ = invoke(kBalanceHideSeconds, [target] { target->setActive(false); });
}

// A rectangle with x 100 and width 40 gives 120 for x; y works the same way.
engine::Vec2 UIController::canvasPointOf(const engine::GameObject& element) {
  engine::RectF r = engine::layoutFrameOf(element).canvasRect();
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Each flight makes its own gem and destroys it on arrival, so several may be in the air at once.
void UIController::flyGem(engine::Vec2 from, engine::Vec2 to, float delay) {
  if (!hasPanel(rewardAnimation, "resource RewardAnimation") ||
      !hasPanel(RuntimeEffectSpawnParent, "RuntimeEffectSpawnParent"))
    return;
  engine::LayoutFrame parent = engine::layoutFrameOf(*RuntimeEffectSpawnParent);
  // Both ends arrive as canvas points, but the gem moves in its parent's local coordinates, so
  // both are converted with the same frame.
  engine::Vec2 a = parent.toLocal(from.x, from.y), b = parent.toLocal(to.x, to.y);
  engine::GameObject& gem = scene().instantiate(*rewardAnimation, RuntimeEffectSpawnParent);
  // The start must be set before the tween, which is given only the target. With a delay the gem
  // waits at this point.
  gem.setLocalPosition(a.x, a.y);
  gem.setLocalScale(1);
  engine::GameObject* g = &gem;
  scene().tweens()
      .moveTo(gem, engine::Vec3{b.x, b.y, 0}, kGemFlightSeconds, engine::Ease::InOutQuad)
      .setDelay(delay)
      .onComplete([g] { g->destroy(); });
}

// Spending flies from the shop button's icon to position; PlayAddGemsAnimationAtPosition swaps the
// two ends.
void UIController::PlayDeductGemsAnimation(engine::Vec2 position, float delay) {
  if (!hasPanel(ShopButtonGemsIcon, "ShopButtonGemsIcon")) return;
  flyGem(canvasPointOf(*ShopButtonGemsIcon), position, delay);
}

void UIController::PlayAddGemsAnimationAtPosition(engine::Vec2 position, float delay) {
  if (!hasPanel(ShopButtonGemsIcon, "ShopButtonGemsIcon")) return;
  flyGem(position, canvasPointOf(*ShopButtonGemsIcon), delay);
}

// ---- tips and the rest ----

void UIController::ShowTipAtPosition(engine::Vec2 tipPosition, engine::Vec2 anchor, const std::string& tipText,
                                     float duration) {
  if (hasPanel(tipView, "tipView")) tipView->ShowTip(tipPosition, anchor, tipText, duration);
}

// Here tipText is a text id, looked up in the scene's Localization before the plain version shows
// it.
void UIController::ShowTipWithTextIdAtPosition(engine::Vec2 tipPosition, engine::Vec2 anchor,
                                               const std::string& tipText, float duration) {
  ShowTipAtPosition(tipPosition, anchor, engine::Localization::of(scene()).Get(tipText), duration);
}

// The panel is looked up when the 0.1 s have passed, so a field set or changed meanwhile counts.
void UIController::OpenHomeScreenFromGameOver() {
  invoke(0.1, [this] { hidePanel(gameOverScreen, "gameOverScreen"); });
}

void UIController::OpenHomeScreenFromPauseGame() {
  invoke(0.1, [this] { hidePanel(pauseGameScreen, "pauseGameScreen"); });
}

// A set releaseUnusedResources replaces the renderer's own release and does not add to it. With
// neither available the call does nothing.
void UIController::ClearCache() {
  if (releaseUnusedResources) releaseUnusedResources();
  else if (engine::RenderSystem* drawing = scene().system<engine::RenderSystem>()) drawing->renderer().releaseUnused();
}

}  // namespace klotski
