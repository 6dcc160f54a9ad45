#pragma once
// The overlay panels of the UI controller, built in code on their own canvas over every screen:
// the alert, the loading indicator, the tool-use query dialog, the message dialog, the tip
// balloon, the floating tip, the marquee, the game introduction, the shop, the gems balance
// button, the gem animations' layer, the banner area and the toast.
//
//   klotski::UiPanelsOptions o;  o.ads = &rewardedAds;  o.currency = &gems;
//   klotski::UiPanels& ui = klotski::buildUiPanels(scene, o);
//   ui.controller->ShowAlertTip("网络连接失败");
//   klotski::tapControl(*ui.alertYes);                          // as a player's tap
//
// The returned record lives as long as the scene; what the options point to must outlive it.
#include <functional>

#include "engine/core/scene.hpp"
#include "engine/kit/currency_store.hpp"
#include "engine/kit/toast.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/canvas.hpp"
#include "game/ads/rewarded_ads.hpp"

namespace klotski {

class UIController;
class AlertTipsScript;
class LoadingTipsScript;
class LoadingSpinner;
class ToolUseQueryScript;
class CommonMessageScreen;
class TipView;
class FlowingTipsScript;
class RightToLeftMarqueePlayer;
class IntroduceGameScreen;
class ShopScreen;

struct UiPanelsOptions {
  RewardedAds* ads = nullptr;              // the ad manager the tool-use dialog asks
  engine::CurrencyStore* currency = nullptr;
  int rescueGameGemsAmount = 10;           // the gem price of a tool (app settings)
  std::function<void()> hintGame;          // starts the hint on the play field
  int canvasOrder = 50;                    // above the screens' canvases
  int toastCanvasOrder = 950;              // the toast's own canvas: over everything, ad videos included
};

struct UiPanels {
  engine::Canvas* canvas = nullptr;
  UIController* controller = nullptr;
  AlertTipsScript* alert = nullptr;
  LoadingTipsScript* loading = nullptr;
  LoadingSpinner* spinner = nullptr;
  ToolUseQueryScript* toolUse = nullptr;
  CommonMessageScreen* message = nullptr;
  TipView* tip = nullptr;
  FlowingTipsScript* flowingTips = nullptr;
  RightToLeftMarqueePlayer* marquee = nullptr;
  IntroduceGameScreen* introduce = nullptr;
  ShopScreen* shop = nullptr;
  engine::GameObject* bannerArea = nullptr;
  engine::Toast* toast = nullptr;
  // The controls, for taps by tests and scripts.
  engine::Button* alertYes = nullptr;
  engine::Button* alertNo = nullptr;
  engine::Button* messagePositive = nullptr;
  engine::Button* messageNegative = nullptr;
  engine::Button* toolVideo = nullptr;
  engine::Button* toolGems = nullptr;
  engine::Button* toolClose = nullptr;
  engine::Button* introduceClose = nullptr;
  engine::Button* shopClose = nullptr;
  engine::Button* balanceButton = nullptr;
  // The resource "RewardAnimation" the gem animations instantiate.
  engine::Template rewardAnimation;
};

UiPanels& buildUiPanels(engine::Scene& scene, const UiPanelsOptions& options);

struct GameScene;
// The panels of the game: its ad manager, gems and gem price (assets/config/AppSettings.json),
// and the play screen's pause popup as the controller's pause panel.
UiPanels& buildGameUiPanels(GameScene& game);

}  // namespace klotski
