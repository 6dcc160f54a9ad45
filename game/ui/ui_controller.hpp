#pragma once
// The UI controller: the one owner of the game's overlay panels. Other parts reach a panel
// through it, ask it for an alert, a message or the loading indicator, and it handles the back
// key (Escape on the desktop) by the name on top of its screen stack.
//
//   UIController& ui = *UIController::instance;
//   ui.ShowAlertTip("网络连接失败");                                  // one OK button
//   ui.ShowAlertTipWithNo("确定删除？", "删除", "取消", [] { ... }, nullptr);
//   ui.ShowLoadingTip();  ...  ui.HideLoadingTip();                    // hides itself after 10 s
//   ui.ShowMessage("标题", "正文");
//   ui.toolUseQuery->SetToolReason(ToolUseQueryScript::USE_UNLOCK, [] { ... }, "横刀立马");
//   ui.toolUseQuery->Show();                                           // video or gems pay for it
//   ui.ShowTipWithTextIdAtPosition({540, 300}, {0.5f, 0}, "txtOK");    // balloon above the point
//
// Screen stack: every shown UiPanel puts its screenName on the stack and takes it off when
// hidden; screens do the same ("HomeScreen" for the main screen, "GamePlay" for the play
// screen). The back key, when the stack is not empty and the input gate admits it, acts on the
// top name: a name registered with SetBackKeyAction runs its action; otherwise "HomeScreen" asks
// whether to quit, "GamePlay" does nothing, the template panels' names hide their panel, and any
// other name does nothing.
//
// All panel fields are set by the scene (game/scene/ui_panels.cpp); a field left empty is logged
// when something asks for it, and nothing else happens.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_router.hpp"
#include "engine/kit/popup_manager.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {
class Localization;
}

namespace klotski {

class AlertTipsScript;
class LoadingTipsScript;
class ToolUseQueryScript;
class CommonMessageScreen;
class IntroduceGameScreen;
class TipView;

class UIController : public engine::Component {
 public:
  static inline UIController* instance = nullptr;

  // Names on the screen stack that the back key knows.
  static constexpr const char* kHomeScreen = "HomeScreen";
  static constexpr const char* kGamePlay = "GamePlay";
  static constexpr const char* kCommonMessageScreen = "CommonMessageScreen";
  static constexpr const char* kShop = "Shop";
  static constexpr const char* kPauseGame = "PauseGame";
  // Ordered start-up dialogs.
  static constexpr const char* kConsentSetting = "ConsentSetting";
  static constexpr const char* kDailyRewardScreen = "DailyRewardScreen";
  static constexpr const char* kReviewAppScreen = "ReviewAppScreen";
  static constexpr float kQuitDelay = 0.5f;
  static constexpr float kBalanceFadeSeconds = 0.3f;
  static constexpr float kBalanceHideSeconds = 0.5f;
  static constexpr float kGemFlightSeconds = 0.6f;

  std::vector<std::string> screenStack;
  std::vector<std::string> orderedPopupStack;

  ToolUseQueryScript* toolUseQuery = nullptr;
  AlertTipsScript* alertTips = nullptr;
  LoadingTipsScript* loadingTips = nullptr;
  engine::Popup* leaderBoardLogin = nullptr;
  engine::Popup* gameLeaderBoard = nullptr;
  engine::Popup* realNameVerify = nullptr;
  engine::Popup* ageTipsPanel = nullptr;
  engine::Popup* privacyPanel = nullptr;
  IntroduceGameScreen* introduceScreen = nullptr;
  CommonMessageScreen* commonMessageScreen = nullptr;
  TipView* tipView = nullptr;
  engine::CanvasGroup* currencyBalanceButton = nullptr;
  engine::GameObject* ShopButtonGemsIcon = nullptr;
  engine::GameObject* RuntimeEffectSpawnParent = nullptr;
  // The resource "RewardAnimation": a gem that flies between the gem icon and a point.
  const engine::Template* rewardAnimation = nullptr;
  // Panels of the template screens.
  engine::Popup* shopScreen = nullptr;
  engine::Popup* settingScreen = nullptr;
  engine::Popup* consentScreen = nullptr;
  engine::Popup* reviewScreen = nullptr;
  engine::Popup* selectModeScreen = nullptr;
  engine::Popup* pauseGameScreen = nullptr;
  engine::Popup* rescueGameScreen = nullptr;
  engine::Popup* selectThemeScreen = nullptr;
  engine::Popup* purchaseSuccessScreen = nullptr;
  engine::Popup* dailyRewardScreen = nullptr;
  engine::Popup* gameOverScreen = nullptr;
  engine::Popup* lanagueSelectionScreen = nullptr;
  engine::Popup* adBreakRewardScreen = nullptr;

  // The platform's "send the app to the background" (the Android activity moves to the back; the
  // desktop window minimises). Empty: the scene's Device does it.
  std::function<void()> sendToBackground;
  // What ClearCache releases instead of the scene's renderer's textures of texts and pictures
  // that the last frame did not draw (empty: those).
  std::function<void()> releaseUnusedResources;
  // Called as any of its panels opens (the scene ends a block's drag there, as popups do).
  std::function<void()> panelOpening;

  // Screen stack.
  void Push(const std::string& name);
  void Pop(const std::string& name);
  std::string Peek() const;
  // A screen's own back-key action for its name (it comes before the built-in table).
  void SetBackKeyAction(const std::string& name, std::function<void()> action);
  // What the back key does (the key listener calls it; so may a test).
  void OnBackKey();

  void ShowAlertTip(const std::string& message);
  void ShowAlertTipWithNo(const std::string& tipMsg, const std::string& yesDesc, const std::string& NoDesc,
                          std::function<void()> yesHandle, std::function<void()> noHandle);
  void ShowLoadingTip();
  void HideLoadingTip();
  void ShowMessage(const std::string& title, const std::string& message);
  // 0.5 s later the app goes to the background; it is not ended.
  void QuitGame();

  void EnableCurrencyBalanceButton();
  void DisableCurrencyBalanceButton();
  // Positions are canvas points (canvas units, y up); see canvasPointOf.
  void PlayDeductGemsAnimation(engine::Vec2 position, float delay);
  void PlayAddGemsAnimationAtPosition(engine::Vec2 position, float delay);

  // anchor: the point of the balloon that sits on the position ({0.5, 0}: the balloon stands above
  // it). duration: seconds on view (0 or less: until tapped).
  void ShowTipAtPosition(engine::Vec2 tipPosition, engine::Vec2 anchor, const std::string& tipText,
                         float duration = kTipSeconds);
  void ShowTipWithTextIdAtPosition(engine::Vec2 tipPosition, engine::Vec2 anchor, const std::string& tipText,
                                   float duration = kTipSeconds);
  static constexpr float kTipSeconds = 2.5f;

  void ShowConsentDialogue();
  void ShowDailyRewardsPopup();
  void OpenHomeScreenFromGameOver();
  void OpenHomeScreenFromPauseGame();
  void ClearCache();

  // The quit question's title, message and button labels (the positive button's first), as it
  // opens with them (also set ahead of its first opening).
  struct QuitTexts {
    std::string title, message, positive, negative;
  };
  static QuitTexts quitTexts(engine::Localization& loc);

  // The canvas point at the centre of an interface element.
  static engine::Vec2 canvasPointOf(const engine::GameObject& element);

  void awake() override;
  void onDestroy() override;

 private:
  void showQuitConfirmation();
  void showFirstOrderedPopup();
  void hidePanel(engine::Popup* panel, const char* field);
  void flyGem(engine::Vec2 from, engine::Vec2 to, float delay);
  bool hasPanel(const void* panel, const char* field) const;

  std::map<std::string, std::function<void()>> backKeyActions_;
  engine::KeySubscription keys_;
  engine::TaskHandle balanceHide_;
};

}  // namespace klotski
