// The leaderboard's panels in the game's scene against the real service on a free loopback port,
// played with taps, typing and drags: a new player's way to a name and the board, the service's
// refusal of a taken name, pulling a board of 250 players to its end, names that must come back
// as they were typed, and what the name entry must refuse without sending anything.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/kit/recycling_list.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/online/confirm_display_name.hpp"
#include "game/online/input_display_name.hpp"
#include "game/online/leader_board_list_item2.hpp"
#include "game/online/leader_board_pull_to_load_more_demo_script.hpp"
#include "game/online/leaderboard_manager.hpp"
#include "game/online/play_fab_login.hpp"
#include "game/online/wordfilter/word_filter.hpp"
#include "game/ui/alert_tips_script.hpp"
#include "game/ui/loading_tips_script.hpp"
#include "game/ui/ui_controller.hpp"
#include "tests/game/online/leaderboard_game.hpp"

namespace klotski {
namespace {

using namespace klotski::testing;
using Mode = LeaderboarMode;

class LeaderboardPanels : public LeaderboardClient {
 protected:
  // The display name the service holds for this device ("" for none, or no account).
  std::string serviceName() {
    ApiClient c = service.client();
    const Reply r = c.post(api::kLoginWithAndroidDeviceID, loginBody(androidIdIn(store)));
    if (!r.ok()) return "<login failed>";
    const engine::Json& title = r.data()["InfoResultPayload"]["AccountInfo"]["TitleInfo"];
    return title.is_object() && title.contains("DisplayName") && title["DisplayName"].is_string()
               ? title["DisplayName"].get<std::string>()
               : std::string();
  }
  // Players with the values given, named "棋手<i>".
  void players(const std::vector<int>& values) {
    ApiClient c = service.client();
    for (std::size_t i = 0; i < values.size(); ++i) {
      const Reply r = c.post(api::kLoginWithAndroidDeviceID, loginBody("player-" + std::to_string(i)));
      ASSERT_TRUE(r.ok());
      const std::string t = r.data()["SessionTicket"];
      ASSERT_TRUE(c.post(api::kUpdateUserTitleDisplayName, engine::Json{{"DisplayName", "棋手" + std::to_string(i)}}, t).ok());
      ASSERT_TRUE(c.post(api::kUpdatePlayerStatistics,
                         engine::Json{{"Statistics", {{{"StatisticName", "total_score"}, {"Value", values[i]}}}}}, t)
                      .ok());
    }
  }
  static std::string alertText(Game& g) {
    return g.game->ui->alert->isVisible() ? g.game->ui->alert->txtTips->text : std::string();
  }
  // The name entry on view, from a board request on a device without a name.
  static void toNameEntry(Game& g) {
    LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
    g.clock->frames(30);
    ASSERT_TRUE(g.lb->loginPanel->IsShowing());
    g.tap(g.lb->loginOk);
    ASSERT_TRUE(g.until([&] { return g.lb->login->inputDisplayNamePanel->activeInHierarchy(); }));
    g.clock->advance(0.5);  // the loading tip closes
  }
  static void typeName(Game& g, const std::string& name) {
    g.lb->nameField->setText("");
    g.tap(g.lb->nameField->gameObject());
    ASSERT_TRUE(g.lb->nameField->isFocused());
    g.type(name);
  }
};

// Player-facing texts of the game's table.
std::string text(Game& g, const char* tag) { return engine::Localization::of(*g.scene).Get(tag); }

TEST_F(LeaderboardPanels, ANewPlayerPicksANameAndSeesTheBoardTwoSecondsAfterTheUpload) {
  players({40, 30});
  Game g(service, store);
  g.stars = 35;
  toNameEntry(g);
  ASSERT_EQ(WordFilter::Instance().replace(u"傻逼"), u"**") << "the packaged word list is loaded";

  // A listed word: the alert shows the name masked, the field keeps it, nothing is sent.
  typeName(g, "关羽傻逼");
  g.tap(g.lb->nameOk);
  EXPECT_EQ(alertText(g), "昵称中存在敏感词:关羽**,请重新输入");
  EXPECT_EQ(g.lb->nameField->text(), "关羽傻逼");
  EXPECT_TRUE(g.lb->nameEntry->gameObject().activeInHierarchy());
  g.tap(g.game->ui->alertYes);
  g.clock->advance(0.4);

  // A clean name: the confirmation shows it; back returns to the entry and OK again comes back.
  typeName(g, " 关羽云长 ");
  g.tap(g.lb->nameOk);
  ASSERT_TRUE(g.lb->confirm->gameObject().activeInHierarchy());
  EXPECT_FALSE(g.lb->nameEntry->gameObject().activeInHierarchy());
  EXPECT_EQ(g.lb->confirmField->text(), "关羽云长");
  g.tap(g.lb->confirmBack);
  EXPECT_TRUE(g.lb->nameEntry->gameObject().activeInHierarchy());
  g.tap(g.lb->nameOk);
  EXPECT_EQ(serviceName(), "");

  g.tap(g.lb->confirmOk);
  ASSERT_TRUE(g.until([&] { return store.getString(kPlayFabDisplayNameIdKey) == "关羽云长"; }));
  EXPECT_TRUE(PlayFabAuthService::Instance().firstDisplay);
  EXPECT_EQ(PlayFabAuthService::Instance().tempDisplayNameId, "关羽云长");
  ASSERT_TRUE(g.until([&] { return g.client()._uploadedSocre == 35; }));
  EXPECT_EQ(serviceName(), "关羽云长");
  // The board waits two seconds after the upload's answer.
  g.clock->advance(1.9);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  g.clock->frames(2);
  EXPECT_EQ(g.boardsShown, 0);
  EXPECT_FALSE(g.board->IsShowing());
  g.clock->advance(0.1);
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 1 && !g.myRank.empty(); }));
  g.clock->advance(0.5);
  EXPECT_TRUE(g.board->IsShowing());
  EXPECT_FALSE(g.lb->loginPanel->IsShowing());
  EXPECT_EQ(g.rows(), (std::vector<std::string>{"棋手0:40", "关羽云长:35", "棋手1:30"}));

  // On the board: medals for the first three, the player's row lit, the own rank at the foot.
  auto item = [&](int i) { return g.lb->list->VisibleRow(i)->gameObject().getComponent<LeaderBoardListItem2>(); };
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(g.lb->list->VisibleRow(i), nullptr) << i;
    EXPECT_TRUE(item(i)->NoImage->gameObject().activeSelf());
    EXPECT_EQ(item(i)->ImgNoTxt->text, std::to_string(i + 1));
    EXPECT_EQ(item(i)->selfImage->activeSelf(), i == 1) << i;
  }
  EXPECT_EQ(item(1)->mNameText->text, "关羽云长");
  EXPECT_EQ(item(1)->mDescText2->text, "35");
  EXPECT_EQ(g.lb->myRank->mDescText->text, "2");
  EXPECT_EQ(g.lb->myRank->mNameText->text, "关羽云长");
  EXPECT_EQ(g.lb->myRank->mDescText2->text, "35");
  // Its close control, and the back key, close it.
  g.tap(g.lb->boardClose);
  g.clock->advance(0.5);
  EXPECT_FALSE(g.board->IsShowing());
}

TEST_F(LeaderboardPanels, ATakenNameGetsTheServicesRefusalAndTheLoginPanelCloses) {
  players({9});
  ApiClient c = service.client();
  const Reply other = c.post(api::kLoginWithAndroidDeviceID, loginBody("player-0"));
  ASSERT_TRUE(c.post(api::kUpdateUserTitleDisplayName, engine::Json{{"DisplayName", "张飞翼德"}},
                     other.data()["SessionTicket"].get<std::string>())
                  .ok());
  Game g(service, store);
  toNameEntry(g);
  typeName(g, "张飞翼德");
  g.tap(g.lb->nameOk);
  g.tap(g.lb->confirmOk);
  ASSERT_TRUE(g.until([&] { return !alertText(g).empty(); }));
  EXPECT_EQ(alertText(g), "创建昵称失败：NameNotAvailable");
  g.clock->advance(0.5);
  EXPECT_FALSE(g.lb->loginPanel->IsShowing());
  EXPECT_FALSE(g.lb->confirm->gameObject().activeSelf());
  EXPECT_FALSE(g.game->ui->loading->isVisible());
  EXPECT_EQ(store.getString(kPlayFabDisplayNameIdKey), "");
  EXPECT_EQ(PlayFabAuthService::Instance().tempDisplayNameId, "");
  EXPECT_EQ(g.boardsShown, 0);
}

TEST_F(LeaderboardPanels, PullingPastTheEndLoadsEveryPageOnceUntilTheEnd) {
  std::vector<int> values;
  for (int i = 0; i < 250; ++i) values.push_back(1000 - 2 * i);  // 1000, 998, ... 502
  players(values);
  namedAccount("马超孟起");
  Game g(service, store);
  g.stars = 801;  // between the 100th (802) and the 101st (800): rank 101
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 1 && !g.myRank.empty(); }));
  g.clock->advance(0.5);
  ASSERT_EQ(g.lb->rows->TotalItemCount(), 11);
  EXPECT_EQ(g.lb->myRank->mDescText->text, "101");
  engine::RecyclingList& list = *g.lb->list;
  float cx = 0, cy = 0;
  PlayScreen::centreOf(list.gameObject(), cx, cy);
  const float h = list.ViewportSize();

  int pulls = 0;
  std::string endToast;
  while (pulls < 40 && endToast.empty()) {
    const int before = g.lb->rows->TotalItemCount();
    list.ScrollToRow(before);  // at the end, as a player who scrolled there
    g.clock->frames(2);
    // Up past the end and let go: "加载更多" while held far enough, then "加载中 ...".
    g.drag(cx, cy + h * 0.3f, cx, cy - h * 0.45f, 0.4);
    ++pulls;
    ASSERT_EQ(g.lb->pull->mLoadingTipStatus, LoadingTipStatus::WaitLoad) << "pull " << pulls;
    ASSERT_TRUE(g.until([&] { return g.lb->pull->mLoadingTipStatus == LoadingTipStatus::None; })) << "pull " << pulls;
    endToast = g.toast();
    if (endToast.empty()) {
      ASSERT_GT(g.lb->rows->TotalItemCount(), before) << "pull " << pulls;
    }
    g.clock->advance(1.6);  // a toast runs out
  }
  EXPECT_EQ(endToast, "已到最后");
  EXPECT_EQ(pulls, 22 + 1);  // 251 rows: 22 more pages after the first (the last of 9), then an empty one
  ASSERT_EQ(g.lb->rows->TotalItemCount(), 251);
  std::set<std::string> ids;
  for (int i = 0; i < 251; ++i) {
    const ItemData* row = g.lb->rows->GetItemDataByIndex(i);
    EXPECT_EQ(row->mId, i);
    ids.insert(row->playFabId);
  }
  EXPECT_EQ(ids.size(), 251u) << "no row twice";
  EXPECT_EQ(list.Count(), 252);  // and the loading row
  // The player's row, scrolled to, is the one lit; only rows on view exist.
  list.ScrollToRow(95);
  g.clock->frames(2);
  int lit = 0;
  for (int i = 0; i < list.Count(); ++i)
    if (engine::RecyclingListRow* r = list.VisibleRow(i)) {
      auto* item = r->gameObject().getComponent<LeaderBoardListItem2>();
      if (item && item->selfImage->activeSelf()) {
        ++lit;
        EXPECT_EQ(i, 100);
        EXPECT_EQ(item->mNameText->text, "马超孟起");
      }
    }
  EXPECT_EQ(lit, 1);
  EXPECT_LE(list.VisibleCount(), 12);
  EXPECT_LE(list.createdRows(), 16u);
}

TEST_F(LeaderboardPanels, PushingBackBeforeLettingGoRequestsNothing) {
  players(std::vector<int>(14, 7));
  namedAccount("黄忠汉升");
  Game g(service, store);
  g.stars = 3;
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 1; }));
  g.clock->advance(0.5);
  engine::RecyclingList& list = *g.lb->list;
  float cx = 0, cy = 0;
  PlayScreen::centreOf(list.gameObject(), cx, cy);
  const float h = list.ViewportSize();
  list.ScrollToRow(11);
  g.clock->frames(2);
  // Pulled far enough, then pushed back down before the finger lifts.
  g.input->pointerDown(0, cx, cy + h * 0.3f);
  g.clock->frames(1);
  for (int f = 1; f <= 20; ++f) {
    g.input->pointerMove(0, cx, cy + h * 0.3f - h * 0.75f * float(f) / 20);
    g.clock->frames(1);
  }
  EXPECT_EQ(g.lb->pull->mLoadingTipStatus, LoadingTipStatus::WaitRelease);
  auto* loading = list.VisibleRow(11)->gameObject().getComponent<LoadingTipItem>();
  EXPECT_TRUE(loading->mRoot->activeSelf());
  EXPECT_EQ(loading->mText->text, "加载更多");
  for (int f = 1; f <= 20; ++f) {
    g.input->pointerMove(0, cx, cy - h * 0.45f + h * 0.75f * float(f) / 20);
    g.clock->frames(1);
  }
  EXPECT_EQ(g.lb->pull->mLoadingTipStatus, LoadingTipStatus::None);
  g.input->pointerUp(0, cx, cy + h * 0.3f);
  g.settle();
  EXPECT_EQ(g.lb->pull->mLoadingTipStatus, LoadingTipStatus::None);
  EXPECT_EQ(g.lb->rows->TotalItemCount(), 11);
  EXPECT_FALSE(loading->mRoot->activeSelf());
}

// Names leave the field, cross the service and come back on the board exactly as typed.
TEST_F(LeaderboardPanels, NamesOfEveryScriptAndTheLongestComeBackUnchanged) {
  const std::string names[] = {
      "😀棋手Player",                                             // an emoji (a surrogate pair) and two scripts
      "Ελληνικά中文Русский",                                      // three scripts
      "一二三四五六七八九十一二三四五六七八九十一二三四五",        // 25 characters, the most
      "a😀😀😀😀😀😀😀😀😀😀😀😀",                               // 25 UTF-16 code units with 12 emoji
      "한국어 ひらがな",                                           // a space inside
  };
  Game g(service, store);
  g.stars = 4;
  toNameEntry(g);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    typeName(g, name);
    EXPECT_EQ(g.lb->nameField->text(), name);
    g.tap(g.lb->nameOk);
    ASSERT_EQ(g.lb->confirmField->text(), name);
    const int shown = g.boardsShown;
    g.tap(g.lb->confirmOk);
    ASSERT_TRUE(g.until([&] { return store.getString(kPlayFabDisplayNameIdKey) == name; }));
    g.settle();
    g.clock->advance(2.1);  // the board of a name made in this run waits two seconds
    ASSERT_TRUE(g.until([&] { return g.boardsShown == shown + 1; }));
    EXPECT_EQ(serviceName(), name);
    ASSERT_EQ(g.lb->rows->TotalItemCount(), 1);
    EXPECT_EQ(g.lb->rows->GetItemDataByIndex(0)->mName, name);
    // Back to the name entry for the next one, as a rename would go.
    g.board->Hide();
    g.lb->loginPanel->Show();
    g.clock->advance(0.5);
    g.lb->login->loginPanel->setActive(false);
    g.lb->nameEntry->gameObject().setActive(true);
  }
  // One code unit more than the most does not go in.
  typeName(g, "一二三四五六七八九十一二三四五六七八九十一二三四五");
  g.type("六");
  EXPECT_EQ(engine::utf8::utf16Length(g.lb->nameField->text()), 25u);
  EXPECT_EQ(g.toast(), text(g, "txtNameTooLong"));
}

// Each refused with its message and never sent; the player stays on the entry.
TEST_F(LeaderboardPanels, BadNamesAreRefusedWithAMessageAndNeverSent) {
  Game g(service, store);
  toNameEntry(g);
  const std::string account = serviceName();  // the account exists, without a name
  ASSERT_EQ(account, "");
  struct Typed {
    const char* what;
    std::string typed;
    const char* toastTag;  // the refusal said as it is typed
  } typed[] = {
      {"invalid UTF-8", "名\xC0\xAF字", "txtNameBadCharacters"},
      {"a lone surrogate, encoded", "名\xED\xA0\x80字", "txtNameBadCharacters"},
      {"a control character", "名\x1B字", "txtNameBadCharacters"},
      {"a 10 kB paste", std::string(10 * 1024, 'x'), "txtNameTooLong"},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.what);
    typeName(g, t.typed);
    EXPECT_EQ(g.lb->nameField->text(), "");
    EXPECT_EQ(g.toast(), text(g, t.toastTag));
    g.clock->advance(1.6);
  }
  struct AtOk {
    const char* what;
    std::string name;
    std::string toast;  // or the alert
    bool alert;
  } atOk[] = {
      {"spaces only", "  \xE3\x80\x80 ", "请输入游戏昵称", false},
      {"too short", "ab", text(g, "txtNameTooShort"), false},
      {"a typed asterisk", "曹*操", "昵称中存在敏感词:曹*操,请重新输入", true},
      {"a control character set by other means", "名\t字很好", text(g, "txtNameBadCharacters"), false},
  };
  for (const AtOk& k : atOk) {
    SCOPED_TRACE(k.what);
    g.lb->nameField->setText(k.name);
    g.tap(g.lb->nameOk);
    if (k.alert) {
      EXPECT_EQ(alertText(g), k.toast);
      g.tap(g.game->ui->alertYes);
    } else {
      EXPECT_EQ(g.toast(), k.toast);
    }
    EXPECT_TRUE(g.lb->nameEntry->gameObject().activeInHierarchy());
    EXPECT_FALSE(g.lb->confirm->gameObject().activeInHierarchy());
    g.clock->advance(1.6);
  }
  EXPECT_EQ(serviceName(), "");
  EXPECT_EQ(store.getString(kPlayFabDisplayNameIdKey), "");
}

}  // namespace
}  // namespace klotski
