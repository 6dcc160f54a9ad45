/*
 * Maps panel names to small functions that fill a panel with sample content and show it, and runs
 * the chosen one from a scene routine. The table in openers() is the single source: names() and
 * the error text are built from it, and open() searches it. open() only schedules the work;
 * openWhenSettled() waits, then calls the function with the game, its UI and the ad source that
 * PanelPreview owns. The panels are the game's own, so what a function sets on them stays set
 * after it returns.
 */
#include "apps/klotski/panel_preview.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/kit/localization.hpp"
#include "game/online/confirm_display_name.hpp"
#include "game/online/game_leader_board_script.hpp"
#include "game/online/leader_board_data_source_mgr.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/online/play_fab_login.hpp"
#include "game/scene/compliance_panels.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/leaderboard_scene.hpp"
#include "game/scene/settings_scene.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/flowing_tips_script.hpp"
#include "game/ui/introduce_game_screen.hpp"
#include "game/ui/right_to_left_marquee_player.hpp"
#include "game/ui/setting_screen.hpp"
#include "game/ui/shop_screen.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {
namespace {

// A rewarded video always ready, to look at the dialog's enabled video button.
class ReadyRewardedAds final : public RewardedAds {
 public:
  bool IsRewardedAvailable() override { return true; }
  // No video plays: the rewarded event is raised straight from the call, with the caller's tag.
  void ShowRewardedWithTag(const std::string& tag) override { OnRewardedAdRewardedEvent.invoke(tag); }
};

using Opener = std::function<void(GameScene&, UiPanels&, RewardedAds*)>;

// A board of made-up players with the player's own row among them (no service is asked).
void previewBoard(GameScene& g) {
  LeaderboardScene* lb = g.leaderboard;
  // A game without a leaderboard, or with one only partly built, leaves the screen as it is;
  // open() has already returned true by then.
  if (!lb || !lb->rows || !lb->board) return;
  static const char* names[] = {"关羽云长", "张飞翼德", "赵云子龙", "马超孟起", "黄忠汉升",
                                "一二三四五六七八九十一二三四五六七八九十一二三四五",  // the longest name
                                "曹孟德", "Liu Bei 刘备", "😀棋手Player", "司马仲达", "孙伯符", "陆伯言", "姜伯约", "庞士元"};
  // Old rows go first, so opening the board does not mix these players with rows already there.
  lb->rows->ClearItem();
  const int count = int(std::size(names));
  // The remainder taken off is at most 12, well under the step of 97, so scores strictly fall from
  // row to row and the list is already in rank order. Row 0 gets 2934, row 1 gets 2934 - 97 - 1 =
  // 2836 and the last, row 13, gets 2934 - 1261 - 0 = 1673.
  for (int i = 0; i < count; ++i)
    lb->rows->InsertSourceData(i, names[i], 2934 - i * 97 - (i * i) % 13, "preview-" + std::to_string(i));
  // Row 3 was inserted with this same id, which makes it the player's own. It replaces the id held
  // by the shared auth service and is not put back.
  PlayFabAuthService::Instance().playFabId = "preview-3";
  lb->board->Show();
  lb->board->ShowBoardData();
  // Must agree with row 3 above: the same index, name and score, 2934 - 291 - 9 = 2634. Changing
  // the score formula or the player's row means changing this line and the id too.
  lb->board->SetMyRankData(3, names[3], 2934 - 3 * 97 - 9);
}

// The login panel on its name entry (or its confirmation) part.
void previewNamePart(GameScene& g, bool confirm) {
  LeaderboardScene* lb = g.leaderboard;
  if (!lb || !lb->loginPanel) return;
  lb->loginPanel->Show();
  // The parts are switched after Show(), so the choice made here is the one that stands: the login
  // part is off and exactly one of the two name parts is on.
  lb->login->loginPanel->setActive(false);
  lb->login->inputDisplayNamePanel->setActive(!confirm);
  lb->login->confirmDisplayNamePanel->setActive(confirm);
  if (confirm) lb->confirm->setInputName("关羽云长");
}

const std::vector<std::pair<std::string, Opener>>& openers() {
  // Built on the first call and never changed, so iterators into it stay valid. The order here is
  // the order in which names() lists the panels.
  static const std::vector<std::pair<std::string, Opener>> all = {
      {"alert", [](GameScene&, UiPanels& ui, RewardedAds*) { ui.controller->ShowAlertTip("网络连接失败，请稍后再试。"); }},
      {"alert-two",
       [](GameScene&, UiPanels& ui, RewardedAds*) {
         ui.controller->ShowAlertTipWithNo("这个名字已经有人使用了，换一个名字再试试吧？", "换一个", "取消", nullptr,
                                           nullptr);
       }},
      {"loading", [](GameScene&, UiPanels& ui, RewardedAds*) { ui.controller->ShowLoadingTip(); }},
      {"tooluse-hint",
       [](GameScene&, UiPanels& ui, RewardedAds*) {
         ui.toolUse->SetToolReason(ToolUseQueryScript::USE_HINT, nullptr, "");
         ui.toolUse->Show();
       }},
      {"tooluse-unlock",
       [](GameScene&, UiPanels& ui, RewardedAds*) {
         ui.toolUse->SetToolReason(ToolUseQueryScript::USE_UNLOCK, nullptr, "「横刀立马」");
         ui.toolUse->Show();
       }},
      {"tooluse-video",
       [](GameScene&, UiPanels& ui, RewardedAds* ready) {
         // The always-ready source is in place before the reason is set and the dialog shown. The
         // other two tool dialogs leave the ads pointer alone.
         ui.toolUse->ads = ready;
         ui.toolUse->SetToolReason(ToolUseQueryScript::USE_HINT, nullptr, "");
         ui.toolUse->Show();
       }},
      {"message", [](GameScene&, UiPanels& ui, RewardedAds*) { ui.controller->ShowMessage("排行榜", "成绩已经上传，继续加油！"); }},
      {"quit",
       [](GameScene&, UiPanels& ui, RewardedAds*) {
         // The quit panel is raised through the back key rather than shown directly, so the home
         // screen is pushed first for the key to act on.
         ui.controller->Push(UIController::kHomeScreen);
         ui.controller->OnBackKey();
       }},
      {"tip",
       [](GameScene&, UiPanels& ui, RewardedAds*) {
         ui.controller->ShowTipAtPosition({540, 330}, {0.5f, 0}, "没有提示次数时，可以看一段视频换一次提示。", 0);
       }},
      {"floating", [](GameScene&, UiPanels& ui, RewardedAds*) { ui.flowingTips->showTips("提示次数 +1"); }},
      {"marquee", [](GameScene&, UiPanels& ui, RewardedAds*) { ui.marquee->gameObject().setActive(true); }},
      {"introduce", [](GameScene&, UiPanels& ui, RewardedAds*) { ui.introduce->Show(); }},
      {"shop", [](GameScene&, UiPanels& ui, RewardedAds*) { ui.shop->Show(); }},
      {"realname", [](GameScene& g, UiPanels&, RewardedAds*) { g.compliance->realName->Show(); }},
      {"agetips", [](GameScene& g, UiPanels&, RewardedAds*) { g.compliance->ageTips->Show(); }},
      {"privacy", [](GameScene& g, UiPanels&, RewardedAds*) { g.compliance->privacy->Show(); }},
      {"privacy-policy",
       [](GameScene& g, UiPanels&, RewardedAds*) {
         g.compliance->privacy->Show();
         g.compliance->policyView->setActive(true);
       }},
      {"service-agreement",
       [](GameScene& g, UiPanels&, RewardedAds*) {
         g.compliance->privacy->Show();
         g.compliance->agreementView->setActive(true);
       }},
      {"settings", [](GameScene& g, UiPanels&, RewardedAds*) { g.sound->panel->Show(); }},
      // The share picture is written into the data folder and its path shown, as the result
      // popup's share control does.
      {"share", [](GameScene& g, UiPanels&, RewardedAds*) { sharePicture(*g.sound); }},
      {"leaderboard-login",
       [](GameScene& g, UiPanels&, RewardedAds*) {
         if (g.leaderboard && g.leaderboard->loginPanel) g.leaderboard->loginPanel->Show();
       }},
      {"leaderboard", [](GameScene& g, UiPanels&, RewardedAds*) { previewBoard(g); }},
      {"leaderboard-name", [](GameScene& g, UiPanels&, RewardedAds*) { previewNamePart(g, false); }},
      {"leaderboard-confirm", [](GameScene& g, UiPanels&, RewardedAds*) { previewNamePart(g, true); }},
  };
  return all;
}

}  // namespace

// Defined here because ReadyRewardedAds is local to this source.
PanelPreview::PanelPreview() : videoReady_(std::make_unique<ReadyRewardedAds>()) {}
PanelPreview::~PanelPreview() = default;

const std::vector<std::string>& PanelPreview::names() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> n;
    for (const auto& [name, open] : openers()) n.push_back(name);
    return n;
  }();
  return list;
}

bool PanelPreview::open(GameScene& game, const std::string& name, std::string& error) {
  // The match is exact and case-sensitive, and the first entry wins if a name occurs twice.
  auto it = std::find_if(openers().begin(), openers().end(), [&](const auto& e) { return e.first == name; });
  // A game whose UI is not built is refused with the same message as an unknown name. The error
  // string is written only on this path.
  if (it == openers().end() || !game.ui) {
    error = "no panel '" + name + "'; the panels are:";
    for (const std::string& n : names()) error += " " + n;
    return false;
  }
  // The routine outlives this call. It takes its own copy of the function but only refers to the
  // game and the ad source, so both the game and this PanelPreview must live until the panel has
  // opened, and longer for "tooluse-video", whose dialog keeps the pointer.
  game.scene->startRoutine(openWhenSettled(game, it->second, videoReady_.get()));
  return true;
}

// Opens the panel once the level's blocks are in and the input gate is open (so the panel shows
// over the whole board, and the back key, which asks the gate, works).
engine::Routine PanelPreview::openWhenSettled(GameScene& game, std::function<void(GameScene&, UiPanels&, RewardedAds*)> opener,
                                              RewardedAds* ready) {
  engine::Scene* scene = game.scene;
  // The gate is not asked during the first 0.1 s, so one that happens to be open when the panel is
  // requested does not let it open at once.
  co_await engine::wait(0.1);
  co_await engine::waitUntil([scene] { return engine::InputGate::of(*scene).isOpen(); });
  // open() checked game.ui before scheduling; it must still be set by now.
  opener(game, *game.ui, ready);
}

}  // namespace klotski
