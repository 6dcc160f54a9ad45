// The leaderboard client in the game's scene against the real service on a free loopback port:
// uploads, the board and its pages, the login panel, ticket expiry and no network.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/device/device.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/popup_manager.hpp"
#include "engine/kit/toast.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/online/leader_board_data_source_mgr.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/online/leaderboard_manager.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/online/play_fab_leaderboard_manager.hpp"
#include "game/online/play_fab_login.hpp"
#include "game/scene/leaderboard_scene.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/alert_tips_script.hpp"
#include "game/ui/loading_tips_script.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"
#include "tests/game/online/leaderboard_game.hpp"

namespace klotski {
namespace {

using namespace klotski::testing;
namespace api = leaderboard_api;
using Mode = LeaderboarMode;

TEST_F(LeaderboardClient, UploadsOnlyWhatTheServiceHasNotConfirmedInThisRun) {
  namedAccount("关羽云长");
  {
    Game g(service, store);
    g.stars = 17;
    LeaderboardManager::getInstance().Authenticate(Mode::UPLOAD_SCORE);
    ASSERT_TRUE(g.until([&] { return g.client()._uploadedSocre == 17; }));
    EXPECT_EQ(storedValue(), 17);
    EXPECT_EQ(PlayFabAuthService::Instance().tempDisplayNameId, "关羽云长");
    EXPECT_EQ(g.boardsShown, 0);  // an upload alone shows nothing
    // The same total again sends nothing: the value changed behind the client's back stays.
    setStoredValue(3);
    LeaderboardManager::getInstance().Authenticate(Mode::UPLOAD_SCORE);
    g.settle();
    EXPECT_EQ(storedValue(), 3);
  }
  // A new run uploads its first total even though it did not change since the last run.
  Game again(service, store);
  again.stars = 17;
  LeaderboardManager::getInstance().Authenticate(Mode::UPLOAD_SCORE);
  ASSERT_TRUE(again.until([&] { return storedValue() == 17; }));
}

TEST_F(LeaderboardClient, TheBoardOpensAtOnceWhenTheTotalIsUnchangedAndAfterTheUploadOtherwise) {
  namedAccount("关羽云长");
  others(2, 50);
  Game g(service, store);
  g.stars = 20;
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 1 && !g.myRank.empty(); }));
  EXPECT_EQ(storedValue(), 20);  // uploaded before the board was fetched
  EXPECT_EQ(g.rows(), (std::vector<std::string>{"棋手50_0:50", "棋手50_1:50", "关羽云长:20"}));
  EXPECT_EQ(g.myRank, "2:关羽云长:20");
  EXPECT_TRUE(g.board->IsShowing());

  // Unchanged: no upload (the value changed behind its back stays), the board comes at once.
  setStoredValue(4);
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 2; }));
  EXPECT_EQ(storedValue(), 4);
  // Changed: uploaded first, then the board shows the new total.
  g.stars = 60;
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 3; }));
  EXPECT_EQ(g.rows().front(), "关羽云长:60");
}

TEST_F(LeaderboardClient, AfterANameWasCreatedInThisRunTheBoardOpensTwoSecondsAfterTheUpload) {
  namedAccount("张飞翼德");
  Game g(service, store);
  g.stars = 5;
  PlayFabAuthService::Instance().firstDisplay = true;
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  ASSERT_TRUE(g.until([&] { return g.client()._uploadedSocre == 5; }));
  g.clock->advance(1.9);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a board request would have its answer by now
  g.clock->frames(2);
  EXPECT_EQ(g.boardsShown, 0);
  EXPECT_EQ(g.myRank, "");
  g.clock->advance(0.1);
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 1; }));
  // Without an upload the board opens at once.
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  const double before = g.clock->elapsed();
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 2; }));
  EXPECT_LT(g.clock->elapsed() - before, 1.5);
}

TEST_F(LeaderboardClient, AnExpiredTicketDuringABoardRequestLogsInAgainAndRepeatsTheRequest) {
  namedAccount("赵云子龙");
  Game g(service, store);
  g.stars = 8;
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 1; }));
  const std::string firstTicket = PlayFabAuthServiceForManager::SessionTicket();
  service.advanceSeconds(24 * 3600 + 1);
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 2; }));
  EXPECT_NE(PlayFabAuthServiceForManager::SessionTicket(), firstTicket);
  EXPECT_EQ(PlayFabAuthService::Instance().tempDisplayNameId, "赵云子龙");
  g.settle();
  EXPECT_EQ(g.boardsShown, 2) << "the two failed requests of the board lead to one login and one board";
}

TEST_F(LeaderboardClient, LoadMoreAppendsTheNextPageAndAnEmptyPageSaysItIsTheEnd) {
  namedAccount("马超孟起");
  others(14, 30);
  Game g(service, store);
  g.stars = 2;
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 1; }));
  ASSERT_EQ(g.lb->rows->TotalItemCount(), 11);
  int finished = 0;
  g.lb->rows->RequestLoadMoreDataList(20, [&] { ++finished; });
  ASSERT_TRUE(g.until([&] { return finished == 1; }));
  ASSERT_EQ(g.lb->rows->TotalItemCount(), 15);
  EXPECT_EQ(g.lb->rows->GetItemDataByIndex(14)->mName, "马超孟起");
  EXPECT_EQ(g.lb->rows->GetItemDataByIndex(14)->mId, 14);
  EXPECT_EQ(g.toast(), "");
  g.lb->rows->RequestLoadMoreDataList(20, [&] { ++finished; });
  ASSERT_TRUE(g.until([&] { return finished == 2; }));
  EXPECT_EQ(g.lb->rows->TotalItemCount(), 15);
  EXPECT_EQ(g.toast(), "已到最后");
}

TEST_F(LeaderboardClient, WithoutANetworkTheBoardSaysSoAndAnUploadFailsIntoTheLog) {
  namedAccount("黄忠汉升");
  Game g(service, store);
  g.stars = 9;
  g.setOffline();
  engine::LogCapture log;
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  EXPECT_EQ(g.toast(), "排行榜需要连接网络");
  g.settle();
  EXPECT_EQ(g.boardsShown, 0);
  EXPECT_FALSE(g.game->ui->loading->isVisible());
  // The upload is attempted: its login fails, which the player is told of; nothing reaches the service.
  LeaderboardManager::getInstance().Authenticate(Mode::UPLOAD_SCORE);
  g.settle();
  EXPECT_TRUE(log.containsError("ConnectionError"));
  EXPECT_EQ(storedValue(), 0);
  // Logged in, an upload without a network fails silently into the error log.
  g.host->networkReachable = nullptr;
  g.host->api->networkReachable = nullptr;
  g.game->ui->alert->Hide();
  LeaderboardManager::getInstance().Authenticate(Mode::UPLOAD_SCORE);
  ASSERT_TRUE(g.until([&] { return g.client()._uploadedSocre == 9; }));
  g.stars = 10;
  g.setOffline();
  log.clear();
  LeaderboardManager::getInstance().Authenticate(Mode::UPLOAD_SCORE);
  g.settle();
  EXPECT_TRUE(log.containsError("no network connection"));
  EXPECT_FALSE(g.game->ui->alert->isVisible());
  EXPECT_EQ(storedValue(), 9);
}

TEST_F(LeaderboardClient, TheLoginPanelFindsTheNameOrLeadsToTheNameEntry) {
  Game g(service, store);
  g.stars = 1;
  // No name on the device: the board request opens the login panel.
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  g.clock->frames(30);
  ASSERT_TRUE(g.lb->loginPanel->IsShowing());
  EXPECT_EQ(store.getInt(kPlayFabLoginRememberKey, 0), 1);
  EXPECT_TRUE(g.lb->login->loginPanel->activeSelf());
  EXPECT_FALSE(g.lb->login->inputDisplayNamePanel->activeSelf());
  // OK logs in; the new account has no name, so the name entry comes next.
  g.lb->login->OnOkButtonPressed();
  EXPECT_TRUE(g.game->ui->loading->isVisible());
  ASSERT_TRUE(g.until([&] { return g.lb->login->inputDisplayNamePanel->activeSelf(); }));
  EXPECT_FALSE(g.lb->login->loginPanel->activeSelf());
  EXPECT_FALSE(PlayFabAuthService::Instance().playFabId.empty());
  EXPECT_EQ(store.getInt(kPlayFabAuthTypeKey, 0), 1);
  EXPECT_EQ(store.getString(kPlayFabIdPassGuidKey), engine::Device::identifierIn(&store));
  EXPECT_EQ(store.getString(kPlayFabDisplayNameIdKey), "");
  EXPECT_EQ(g.boardsShown, 0);

  // Once the account has a name, the panel remembers it, closes and shows the board.
  ApiClient c = service.client();
  const Reply login = c.post(api::kLoginWithAndroidDeviceID, loginBody(androidIdIn(store)));
  ASSERT_TRUE(c.post(api::kUpdateUserTitleDisplayName, engine::Json{{"DisplayName", "曹孟德"}},
                     login.data()["SessionTicket"])
                  .ok());
  g.lb->loginPanel->Hide();
  g.clock->advance(0.5);
  g.lb->loginPanel->Show();
  g.clock->frames(2);
  EXPECT_TRUE(g.lb->login->loginPanel->activeSelf()) << "each showing starts at the login part";
  g.lb->login->OnOkButtonPressed();
  ASSERT_TRUE(g.until([&] { return g.boardsShown == 1; }));
  EXPECT_EQ(store.getString(kPlayFabDisplayNameIdKey), "曹孟德");
  EXPECT_FALSE(g.lb->loginPanel->IsShowing());
}

TEST_F(LeaderboardClient, AFailedLoginIsShownWithTheServicesReport) {
  Game g(service, store);
  g.host->api = std::make_unique<PlayFabClientAPI>(
      PlayFabClientAPI::Options{"http://127.0.0.1:" + std::to_string(service.port), "WRONG", 5000},
      g.scene->mainThreadQueue());
  LeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
  g.clock->frames(30);
  engine::LogCapture log;
  g.lb->login->OnOkButtonPressed();
  ASSERT_TRUE(g.until([&] { return g.game->ui->alert->isVisible(); }));
  const std::string shown = g.game->ui->alert->txtTips->text;
  EXPECT_EQ(shown.rfind("排行榜登陆失败：", 0), 0u) << shown;
  EXPECT_NE(shown.find("InvalidTitleId"), std::string::npos) << shown;
  g.clock->advance(0.5);  // the indicator's closing
  EXPECT_FALSE(g.game->ui->loading->isVisible());
  EXPECT_TRUE(PlayFabAuthService::Instance().playFabId.empty());
}

TEST_F(LeaderboardClient, AWinUploadsTheStarsOnlyWhenANameIsStored) {
  const auto win = [](Game& g) {
    ASSERT_TRUE(openLevel(*g.game->play, GAME_MODE_ID::CLASSIC, 1));
    g.clock->advance(2);
    g.game->play->playing->WinGame();
  };
  {
    Game g(service, store);
    g.stars = 3;
    win(g);
    g.settle();
    EXPECT_FALSE(g.lb->loginPanel->IsShowing()) << "a win without a name asks nothing";
    EXPECT_EQ(g.client()._uploadedSocre, -1);
    EXPECT_EQ(g.boardsShown, 0);
  }
  namedAccount("曹孟德");
  Game g(service, store);
  g.stars = 3;
  win(g);
  ASSERT_TRUE(g.until([&] { return storedValue() == 3; }));
  EXPECT_EQ(g.boardsShown, 0);
}

}  // namespace
}  // namespace klotski
