// The UI controller and its dialogs in the game's scene, on the virtual clock: the back key and the
// screen stack, the quit confirmation, alerts, the loading limit, the tool-use dialog with a
// scripted ad manager and the gem payment, the floating tip, the marquee and what the controller
// does when asked for what the scene lacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/kit/currency_store.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/alert_tips_script.hpp"
#include "game/ui/common_message_screen.hpp"
#include "game/ui/flowing_tips_script.hpp"
#include "game/ui/introduce_game_screen.hpp"
#include "game/ui/loading_tips_script.hpp"
#include "game/ui/popup_pause.hpp"
#include "game/ui/right_to_left_marquee_player.hpp"
#include "game/ui/shop_screen.hpp"
#include "game/ui/tip_view.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "game/ui/ui_controller.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kOpenBoard;
using testing::near;
using testing::PlayFixture;

// An ad manager whose video the test makes ready and whose events it raises.
class ScriptedAds final : public RewardedAds {
 public:
  bool available = false;
  std::vector<std::string> shown;
  bool IsRewardedAvailable() override { return available; }
  void ShowRewardedWithTag(const std::string& tag) override { shown.push_back(tag); }
};

// A template panel the game does not build (consent, daily reward) standing in the scene.
class StandInPanel final : public UiPanel {};

struct UiFixture : PlayFixture {
  UiFixture() : PlayFixture({boardLevel(kOpenBoard, 3)}) {
    ui = game->ui;
    c = ui->controller;
    ui->toolUse->ads = &ads;
    c->sendToBackground = [this] { ++sentToBackground; };
    // The controller on its own: the game opens on its main screen, whose name is taken off the
    // stack here (the screens' own tests cover the names they keep there).
    c->screenStack.clear();
    clock->frames(1);
    c->screenStack.clear();  // the tests start from an empty stack, whatever screen is on view
  }
  void back() {
    input->key(engine::Key::Back);
    clock->frames(1);
  }
  // A tap as the player makes it, after the input gate has reopened.
  bool tap(engine::Button* b) {
    clock->advance(0.3);
    return tapControl(*b);
  }
  // Hide animations end.
  void settle() { clock->advance(0.3); }
  StandInPanel& standIn(const std::string& name) {
    auto& o = scene->createObject(name);
    auto& p = o.addComponent<StandInPanel>();
    p.screenName = name;
    o.setActive(false);
    return p;
  }

  UiPanels* ui = nullptr;
  UIController* c = nullptr;
  ScriptedAds ads;
  int sentToBackground = 0;
};

TEST(UIControllerBackKey, HomeScreenAsksToQuitAndYesSendsTheGameToTheBackgroundHalfASecondLater) {
  UiFixture fx;
  fx.back();  // empty stack: nothing, and the gate stays open
  EXPECT_FALSE(fx.ui->message->IsShowing());
  EXPECT_TRUE(engine::InputGate::of(*fx.scene).isOpen());

  fx.c->Push(UIController::kHomeScreen);
  fx.c->Push(UIController::kHomeScreen);  // already there: unchanged
  EXPECT_EQ(fx.c->screenStack, std::vector<std::string>{"HomeScreen"});
  fx.back();
  ASSERT_TRUE(fx.ui->message->IsShowing());
  EXPECT_TRUE(fx.ui->message->confirmationStyle());
  EXPECT_EQ(fx.ui->message->txtTitle->text, "退出游戏");
  EXPECT_EQ(fx.ui->message->positiveText->text, "否");
  EXPECT_EQ(fx.ui->message->negativeText->text, "是");
  EXPECT_EQ(fx.c->Peek(), "CommonMessageScreen");

  // "否" only closes it.
  ASSERT_TRUE(fx.tap(fx.ui->messagePositive));
  fx.settle();
  EXPECT_FALSE(fx.ui->message->gameObject().activeSelf());
  EXPECT_EQ(fx.c->Peek(), "HomeScreen");
  fx.clock->advance(1.0);
  EXPECT_EQ(fx.sentToBackground, 0);

  // The back key on the confirmation closes it too.
  fx.back();
  ASSERT_TRUE(fx.ui->message->IsShowing());
  fx.clock->advance(0.3);
  fx.back();
  EXPECT_FALSE(fx.ui->message->IsShowing());

  fx.clock->advance(0.3);
  fx.back();
  ASSERT_TRUE(fx.tap(fx.ui->messageNegative));  // "是"
  EXPECT_FALSE(fx.ui->message->IsShowing());
  fx.clock->advance(0.45);
  EXPECT_EQ(fx.sentToBackground, 0);
  fx.clock->advance(0.1);
  EXPECT_EQ(fx.sentToBackground, 1);
}

TEST(UIControllerBackKey, TwoPressesWithinAQuarterSecondAreHandledOnce) {
  UiFixture fx;
  fx.c->Push(UIController::kHomeScreen);
  fx.ui->shop->Show();
  ASSERT_EQ(fx.c->Peek(), "Shop");
  fx.input->key(engine::Key::Back);
  fx.clock->frames(1);
  fx.input->key(engine::Key::Back);
  fx.clock->frames(12);  // 0.2 s after the first press
  EXPECT_FALSE(fx.ui->shop->IsShowing());
  EXPECT_FALSE(fx.ui->message->IsShowing());  // the second press did not reach "HomeScreen"
  EXPECT_EQ(fx.c->Peek(), "HomeScreen");
  fx.clock->advance(0.05);
  fx.back();
  EXPECT_TRUE(fx.ui->message->IsShowing());
}

TEST(UIControllerBackKey, TableActsOnTheTopName) {
  UiFixture fx;
  engine::LogCapture log;
  fx.screen->popups->Show(PopupPause::kId);
  EXPECT_EQ(fx.c->Peek(), "PauseGame");
  fx.back();
  EXPECT_FALSE(fx.screen->popupPause->IsShowing());
  EXPECT_TRUE(fx.c->screenStack.empty());

  // Names that do nothing (without a screen's own action), and a panel the scene does not hold
  // (logged).
  fx.c->SetBackKeyAction("GamePlay", nullptr);
  for (const char* name : {"GamePlay", "SomeScreen", "RescueGame"}) {
    fx.c->Push(name);
    fx.clock->advance(0.3);
    fx.back();
    EXPECT_EQ(fx.c->Peek(), name);
    EXPECT_FALSE(fx.ui->message->IsShowing()) << name;
    fx.c->Pop(name);
  }
  EXPECT_TRUE(log.containsError("no rescueGameScreen"));

  // A screen's own way back comes first.
  int back = 0;
  fx.c->SetBackKeyAction("GamePlay", [&] { ++back; });
  fx.c->Push("GamePlay");
  fx.clock->advance(0.3);
  fx.back();
  EXPECT_EQ(back, 1);
}

TEST(UIControllerStack, PopOfAWaitingStartUpDialogShowsTheNextOne) {
  UiFixture fx;
  StandInPanel& consent = fx.standIn(UIController::kConsentSetting);
  StandInPanel& daily = fx.standIn(UIController::kDailyRewardScreen);
  fx.c->consentScreen = &consent;
  fx.c->dailyRewardScreen = &daily;
  fx.c->ShowConsentDialogue();
  fx.c->ShowDailyRewardsPopup();
  fx.c->ShowConsentDialogue();  // already waiting
  EXPECT_EQ(fx.c->orderedPopupStack, (std::vector<std::string>{"ConsentSetting", "DailyRewardScreen"}));
  EXPECT_TRUE(consent.IsShowing());
  EXPECT_FALSE(daily.IsShowing());
  EXPECT_EQ(fx.c->Peek(), "ConsentSetting");
  consent.Hide();
  EXPECT_TRUE(daily.IsShowing());
  EXPECT_EQ(fx.c->orderedPopupStack, std::vector<std::string>{"DailyRewardScreen"});
  daily.Hide();
  EXPECT_TRUE(fx.c->orderedPopupStack.empty());
  EXPECT_TRUE(fx.c->screenStack.empty());
}

TEST(AlertTips, PlainAlertAfterATwoButtonAlertHasNoNoButtonAndRunsNoEarlierAction) {
  UiFixture fx;
  int yes = 0, no = 0;
  fx.c->ShowAlertTipWithNo("删除存档？", "删除", "取消", [&] { ++yes; }, [&] { ++no; });
  EXPECT_TRUE(fx.ui->alert->NoButton->activeSelf());
  EXPECT_EQ(fx.ui->alert->YesButtonDesc->text, "删除");
  fx.c->ShowAlertTip("网络连接失败");
  EXPECT_FALSE(fx.ui->alert->NoButton->activeSelf());
  EXPECT_EQ(fx.ui->alert->YesButtonDesc->text, "确定");
  EXPECT_EQ(fx.ui->alert->txtTips->text, "网络连接失败");
  ASSERT_TRUE(fx.tap(fx.ui->alertYes));
  fx.settle();
  EXPECT_FALSE(fx.ui->alert->gameObject().activeSelf());
  EXPECT_EQ(yes + no, 0);
}

TEST(AlertTips, EachActionRunsOnceAfterTheDialogHides) {
  UiFixture fx;
  int yes = 0, no = 0;
  bool hiddenWhenRun = false;
  fx.c->ShowAlertTipWithNo("换一个名字？", "好", "不", [&] {
    ++yes;
    hiddenWhenRun = !fx.ui->alert->IsShowing();
  }, [&] { ++no; });
  ASSERT_TRUE(fx.tap(fx.ui->alertYes));
  EXPECT_TRUE(hiddenWhenRun);
  fx.clock->advance(0.3);
  fx.ui->alert->OnOkButtonPressed();  // a late second press: the action is gone
  fx.clock->advance(0.3);
  fx.ui->alert->OnNoButtonPressed();
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);

  fx.c->ShowAlertTipWithNo("再试一次？", "好", "不", [&] { ++yes; }, [&] { ++no; });
  ASSERT_TRUE(fx.tap(fx.ui->alertNo));
  fx.clock->advance(0.3);
  fx.ui->alert->OnNoButtonPressed();
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 1);
}

TEST(LoadingTips, HidesItselfAfterTenSecondsAndASecondRequestRestartsTheLimit) {
  UiFixture fx;
  LoadingTipsScript& loading = *fx.ui->loading;
  fx.c->ShowLoadingTip();
  fx.clock->advance(9.9);
  EXPECT_TRUE(loading.IsShowing());
  fx.clock->advance(0.2);
  EXPECT_FALSE(loading.IsShowing());
  fx.settle();
  EXPECT_FALSE(loading.gameObject().activeSelf());

  fx.c->ShowLoadingTip();
  fx.clock->advance(6);
  fx.c->ShowLoadingTip();
  fx.clock->advance(6);
  EXPECT_TRUE(loading.IsShowing());  // 12 s after the first request
  fx.clock->advance(4.1);
  EXPECT_FALSE(loading.IsShowing());

  fx.c->ShowLoadingTip();
  fx.clock->advance(1);
  fx.c->HideLoadingTip();
  EXPECT_FALSE(loading.autoHidePending());
  fx.settle();
  EXPECT_FALSE(loading.gameObject().activeSelf());

  // The spinner turns while it is on view.
  fx.c->ShowLoadingTip();
  float before = fx.ui->spinner->phase();
  fx.clock->advance(0.25);
  EXPECT_NE(fx.ui->spinner->phase(), before);
}

TEST(ToolUseQuery, VideoButtonFollowsTheAdManagerWhileOpen) {
  UiFixture fx;
  ToolUseQueryScript& q = *fx.ui->toolUse;
  q.SetToolReason(ToolUseQueryScript::USE_HINT, nullptr, "");
  q.Show();
  EXPECT_EQ(q.txtTitle->text, "使用道具");
  EXPECT_EQ(q.txtContent->text, "观看一段短视频，即可获得1次提示。");
  EXPECT_FALSE(q.unlockcontent->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(q.BtnRescueWithAds->gameObject().opacity(), 0.5f);
  EXPECT_FALSE(q.BtnRescueWithAds->interactable());
  EXPECT_FALSE(fx.tap(q.BtnRescueWithAds));
  EXPECT_TRUE(fx.c->currencyBalanceButton->gameObject().activeSelf());

  fx.ads.available = true;
  fx.ads.OnRewardedLoadedEvent.invoke();
  EXPECT_FLOAT_EQ(q.BtnRescueWithAds->gameObject().opacity(), 1.0f);
  EXPECT_TRUE(q.BtnRescueWithAds->interactable());
  ASSERT_TRUE(fx.tap(q.BtnRescueWithAds));
  EXPECT_EQ(fx.ads.shown, std::vector<std::string>{"USE_HINT"});

  ASSERT_TRUE(fx.tap(fx.ui->toolClose));
  EXPECT_EQ(fx.ads.OnRewardedLoadedEvent.size(), 0u);  // no longer listening
  EXPECT_EQ(fx.ads.OnRewardedAdRewardedEvent.size(), 0u);
  fx.clock->advance(0.6);
  EXPECT_FALSE(fx.c->currencyBalanceButton->gameObject().activeSelf());
}

TEST(ToolUseQuery, UnlockPaidByVideoRunsOnceAndRewardsForOtherTagsAreIgnored) {
  UiFixture fx;
  ToolUseQueryScript& q = *fx.ui->toolUse;
  int unlocked = 0, hints = 0;
  q.hintGame = [&] { ++hints; };
  fx.ads.available = true;
  q.SetToolReason(ToolUseQueryScript::USE_UNLOCK, [&] { ++unlocked; }, "横刀立马");
  q.Show();
  EXPECT_TRUE(q.unlockcontent->gameObject().activeSelf());
  EXPECT_EQ(q.unlockcontent->text, "横刀立马");
  ASSERT_TRUE(fx.tap(q.BtnRescueWithAds));
  ASSERT_EQ(fx.ads.shown, std::vector<std::string>{"USE_UNLOCK"});

  fx.ads.OnRewardedAdRewardedEvent.invoke("USE_HINT");
  EXPECT_TRUE(q.IsShowing());
  EXPECT_EQ(unlocked + hints, 0);
  fx.ads.OnRewardedAdRewardedEvent.invoke("USE_UNLOCK");
  fx.ads.OnRewardedAdRewardedEvent.invoke("USE_UNLOCK");
  EXPECT_EQ(unlocked, 1);
  EXPECT_FALSE(q.IsShowing());
  // Opened again for the same reason without a new callback: a reward unlocks nothing twice.
  q.Show();
  fx.ads.OnRewardedAdRewardedEvent.invoke("USE_UNLOCK");
  EXPECT_EQ(unlocked, 1);

  q.SetToolReason(ToolUseQueryScript::USE_HINT, nullptr, "");
  q.Show();
  fx.ads.OnRewardedAdRewardedEvent.invoke("USE_HINT");
  EXPECT_EQ(hints, 1);
}

TEST(ToolUseQuery, TooFewGemsOpenTheShopAndAPaymentUsesTheToolOnceOneAndAHalfSecondsLater) {
  UiFixture fx;
  ToolUseQueryScript& q = *fx.ui->toolUse;
  int hints = 0;
  q.hintGame = [&] { ++hints; };
  q.rescueGameGemsAmount = 10;
  q.SetToolReason(ToolUseQueryScript::USE_HINT, nullptr, "");
  q.Show();
  ASSERT_TRUE(fx.tap(fx.ui->toolGems));
  EXPECT_TRUE(q.attemptedUseToolWithGems);
  EXPECT_TRUE(fx.ui->shop->IsShowing());
  EXPECT_EQ(fx.c->Peek(), "Shop");
  EXPECT_EQ(hints, 0);

  // Gems come in while the shop is open; closing it pays.
  fx.game->currency->AddGems(25);
  ASSERT_TRUE(fx.tap(fx.ui->shopClose));
  EXPECT_EQ(fx.game->currency->GetGems(), 15);
  ASSERT_TRUE(fx.tap(fx.ui->toolGems));  // 0.3 s later: a second tap while the payment runs pays nothing
  EXPECT_EQ(fx.game->currency->GetGems(), 15);
  fx.clock->advance(0.2);
  EXPECT_EQ(fx.ui->controller->RuntimeEffectSpawnParent->childCount(), 1u);  // the gem flies
  fx.clock->advance(0.8);  // 1.3 s after the payment
  EXPECT_EQ(hints, 0);
  EXPECT_TRUE(q.IsShowing());
  fx.clock->advance(0.3);
  EXPECT_EQ(hints, 1);
  EXPECT_FALSE(q.IsShowing());
  EXPECT_FALSE(q.attemptedUseToolWithGems);
  EXPECT_FALSE(engine::InputGate::of(*fx.scene).isOpen());  // touch blocked for 1 s
  fx.clock->advance(1.0);
  EXPECT_TRUE(engine::InputGate::of(*fx.scene).isOpen());
  EXPECT_EQ(fx.ui->controller->RuntimeEffectSpawnParent->childCount(), 0u);
  EXPECT_EQ(fx.game->currency->GetGems(), 15);
}

TEST(UIControllerPanels, ADialogOpeningDuringADragEndsItAsAReleaseWould) {
  UiFixture fx;
  fx.openAndSettle();
  fx.down(0.5f, 0.5f);
  fx.clock->frames(1);
  fx.glide(1.7f, 0.5f, 0.2);
  fx.c->ShowAlertTip("网络连接失败");
  fx.clock->frames(2);
  EXPECT_TRUE(near(fx.pos(3), 1, 0));  // P settled on (1, 0): one move
  EXPECT_EQ(fx.gm->move, 1);
  EXPECT_FALSE(BlockObj::islocking);
  fx.glide(3.5f, 0.5f, 0.2);  // the finger goes on under the dialog
  fx.up();
  fx.clock->frames(2);
  EXPECT_TRUE(near(fx.pos(3), 1, 0));
  EXPECT_EQ(fx.gm->move, 1);
}

TEST(UIControllerBadInput, MissingPanelsUnknownReasonsAndShortFormatsAreLoggedAndTheDialogStillOpens) {
  UiFixture fx;
  engine::LogCapture log;
  ToolUseQueryScript& q = *fx.ui->toolUse;
  q.SetToolReason("USE_MAGIC", nullptr, "");
  EXPECT_TRUE(q.toolVideoTag.empty());
  EXPECT_TRUE(log.containsError("unknown reason 'USE_MAGIC'"));

  engine::Localization::of(*fx.scene).set("useHintTool", "第{0}次，共{2}次");
  q.SetToolReason(ToolUseQueryScript::USE_HINT, nullptr, "");
  q.Show();
  EXPECT_TRUE(q.IsShowing());
  EXPECT_EQ(q.txtContent->text, "第1次，共{2}次");
  EXPECT_TRUE(log.containsError("tag 'useHintTool' has a placeholder with no argument"));

  AlertTipsScript* alert = fx.c->alertTips;
  fx.c->alertTips = nullptr;
  fx.c->loadingTips = nullptr;
  fx.c->ShowAlertTip("x");
  fx.c->ShowLoadingTip();
  fx.c->PlayAddGemsAnimationAtPosition({100, 100}, 0);
  fx.c->rewardAnimation = nullptr;
  fx.c->PlayDeductGemsAnimation({100, 100}, 0);
  EXPECT_TRUE(log.containsError("no alertTips"));
  EXPECT_TRUE(log.containsError("no loadingTips"));
  EXPECT_TRUE(log.containsError("no resource RewardAnimation"));
  EXPECT_FALSE(alert->IsShowing());
  fx.clock->advance(1);
}

TEST(CurrencyBalanceButton, FadesInAndOutAndAShowDuringTheHideKeepsIt) {
  UiFixture fx;
  engine::GameObject& b = fx.c->currencyBalanceButton->gameObject();
  fx.game->currency->AddGems(7);
  fx.c->EnableCurrencyBalanceButton();
  fx.clock->advance(0.35);
  EXPECT_TRUE(b.activeSelf());
  EXPECT_FLOAT_EQ(b.opacity(), 1.0f);
  EXPECT_EQ(b.find("Count")->getComponent<engine::UiText>()->text, "7");
  fx.c->DisableCurrencyBalanceButton();
  fx.clock->advance(0.35);
  EXPECT_FLOAT_EQ(b.opacity(), 0.0f);
  EXPECT_TRUE(b.activeSelf());
  fx.c->EnableCurrencyBalanceButton();  // before the hide ends
  fx.clock->advance(0.5);
  EXPECT_TRUE(b.activeSelf());
  EXPECT_FLOAT_EQ(b.opacity(), 1.0f);
  fx.c->DisableCurrencyBalanceButton();
  fx.clock->advance(0.55);
  EXPECT_FALSE(b.activeSelf());
}

TEST(Tips, BalloonStaysInsideTheCanvasAndFloatingTipRisesAndHides) {
  UiFixture fx;
  fx.c->ShowTipWithTextIdAtPosition({1070, 1900}, {0.5f, 0}, "txtLoading", 1.0f);
  TipView& tip = *fx.ui->tip;
  EXPECT_EQ(tip.text->text, "加载中…");
  engine::RectF r = tip.gameObject().getComponent<engine::RectTransform>()->canvasRect();
  EXPECT_GE(r.x, 0);
  EXPECT_LE(r.x + r.w, 1080);
  EXPECT_LE(r.y + r.h, 1920);
  fx.clock->advance(1.3);
  EXPECT_FALSE(tip.gameObject().activeSelf());

  FlowingTipsScript& f = *fx.ui->flowingTips;
  f.showTips("提示次数 +1");
  EXPECT_EQ(f.flowingTips->color, (engine::Color{0, 0, 0, 255}));
  fx.clock->advance(1.0);
  float y = f.rect->anchoredPosition().y;
  EXPECT_GT(y, 50);
  EXPECT_LT(y, 380);
  EXPECT_LT(f.alpha(), 0.8f);
  ASSERT_TRUE(fx.clock->advanceUntil([&] { return !f.gameObject().activeSelf(); }, 30));
  EXPECT_FLOAT_EQ(f.rect->anchoredPosition().y, 380);
  EXPECT_EQ(f.alpha(), 0);
  EXPECT_FALSE(f.moving());
}

// A tap on the balloon is refused while the input gate is closed (touch disabled for a
// transition, or blocked by the tap before it), as every control's tap is, and closes it after.
TEST(Tips, ATapOnTheBalloonWaitsForTheInputGate) {
  struct Case {
    const char* name;
    std::function<void(engine::InputGate&)> close;
  };
  for (const Case& c : {Case{"touch disabled", [](engine::InputGate& g) { g.disableTouch(); }},
                        Case{"blocked", [](engine::InputGate& g) { g.blockFor(1); }}}) {
    UiFixture fx;
    fx.c->ShowTipWithTextIdAtPosition({540, 960}, {0.5f, 0}, "txtLoading", 0);
    fx.settle();
    TipView& tip = *fx.ui->tip;
    engine::InputGate& gate = engine::InputGate::of(*fx.scene);
    auto tapBalloon = [&] {
      float x, y;
      PlayScreen::centreOf(tip.gameObject(), x, y);
      fx.input->pointerDown(0, x, y);
      fx.clock->frames(1);
      fx.input->pointerUp(0, x, y);
      fx.clock->frames(1);
    };
    c.close(gate);
    tapBalloon();
    fx.settle();
    EXPECT_TRUE(tip.gameObject().activeSelf()) << c.name << ": the tap went through the closed gate";
    gate.enableTouch();
    fx.clock->advance(1);
    ASSERT_TRUE(gate.isOpen()) << c.name;
    tapBalloon();
    fx.settle();
    EXPECT_FALSE(tip.gameObject().activeSelf()) << c.name;
  }
}

TEST(Marquee, StartsAfterTwoSecondsAndComesBackFromTheRight) {
  UiFixture fx;
  RightToLeftMarqueePlayer& m = *fx.ui->marquee;
  m.gameObject().setActive(true);
  fx.clock->advance(1.9);
  EXPECT_FALSE(m.isScrolling);
  EXPECT_EQ(m.content->anchoredPosition().x, 0);
  fx.clock->advance(1.1);
  EXPECT_TRUE(m.isScrolling);
  EXPECT_NEAR(m.content->anchoredPosition().x, -50.0f * 0.95f, 5.0f);
  float width = m.content->size().x;
  m.content->setAnchoredPosition({-width, 0});
  m.targetContent->setAnchoredPosition({5, 0});
  engine::LogCapture log;
  fx.clock->frames(1);
  EXPECT_NEAR(m.content->anchoredPosition().x, width - 50.0f / 60, 0.01f);
  EXPECT_EQ(m.targetContent->anchoredPosition().x, 0);
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "targetContent-RePosition!!!:5"));
}

// The dialogs drawn once, then closed: their texts and pictures stay cached until ClearCache drops
// what the last frame did not draw; the next frame is drawn as before.
TEST(UIControllerCache, ClearCacheDropsWhatTheLastFrameDidNotDraw) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::HeadlessRenderer renderer{engine::HeadlessRenderer::Options{1080, 1920, 270, 480}};
  renderer.setDamageTracking(false);  // every frame drawn whole
  PlayFixture fx({boardLevel(kOpenBoard, 3)}, {}, nullptr, &renderer);
  UiPanels& ui = *fx.game->ui;
  fx.clock->advance(0.5);
  ui.introduce->Show();
  fx.clock->advance(0.5);
  ui.introduce->Hide();
  fx.clock->advance(0.5);
  // Names of this process's own: other builds run the same test beside it.
  const std::string stem = ::testing::TempDir() + "clear_cache_" + std::to_string(::getpid());
  const std::string before = stem + "_before.png", after = stem + "_after.png";
  fx.render->captureNextFrame(before);
  fx.clock->frames(1);
  const engine::RenderStats held = renderer.stats();
  ui.controller->ClearCache();
  const engine::RenderStats cleared = renderer.stats();
  EXPECT_LT(cleared.cachedTexts, held.cachedTexts);
  EXPECT_LT(cleared.cachedPictures, held.cachedPictures);
  EXPECT_LT(cleared.textBytes + cleared.pictureBytes, held.textBytes + held.pictureBytes);
  EXPECT_GT(cleared.cachedPictures, 0u);  // what the main screen's last frame drew stays
  fx.render->captureNextFrame(after);
  fx.clock->frames(1);
  EXPECT_EQ(renderer.stats().pictureBuilds, held.pictureBuilds);  // nothing on view was dropped
  const engine::Image a = engine::Image::loadPng(before), b = engine::Image::loadPng(after);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  EXPECT_EQ(a.rgba, b.rgba);
  std::remove(before.c_str());
  std::remove(after.c_str());
}

}  // namespace
}  // namespace klotski
