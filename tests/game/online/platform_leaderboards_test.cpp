// The platform boards over this machine's game-services stand-in, on the game's virtual clock:
// the sign-in's wait, its timeout and failure toasts, the score report and the platform's board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kit/localization.hpp"
#include "engine/kit/toast.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/online/googl_play_leaderboard_manager.hpp"
#include "game/online/ios_leaderboard_manager.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/online/leaderboard_manager.hpp"
#include "game/online/play_fab_leaderboard_manager.hpp"
#include "game/scene/leaderboard_scene.hpp"
#include "game/ui/ui_panel.hpp"
#include "services/gameservices/local_game_services.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kOpenBoard;
using testing::PlayFixture;
using Mode = LeaderboarMode;

struct Platform : PlayFixture {
  Platform() : PlayFixture({boardLevel(kOpenBoard, 1)}) {
    game->leaderboard->host->totalStars = [] { return 57; };
    clock->frames(2);
  }
  LocalGameServices& services() { return *game->leaderboard->gameServices; }
  std::string toast() const {
    engine::Toast* t = engine::Toast::Instance();
    return t && t->IsShowing() ? t->text() : "";
  }
};

TEST(PlatformLeaderboards, TheSignInIsWaitedForTenSecondsAndItsAnswerActedOnWhenItComes) {
  struct Case {
    const char* what;
    Mode mode;
    double answerAfter;
    bool succeeds;
    std::string atTenSeconds;  // the toast just after the wait
    std::string atAnswer;      // the toast just after the answer
    bool reported, boardShown;
  } cases[] = {
      {"board, slow sign-in", Mode::SHOW_BOARD, 12, true, "排行榜登录超时", "", true, true},
      {"upload, slow sign-in", Mode::UPLOAD_SCORE, 12, true, "", "", true, false},
      {"upload, failed sign-in", Mode::UPLOAD_SCORE, 1, false, "", "排行榜登录失败", false, false},
      {"board, failed sign-in", Mode::SHOW_BOARD, 1, false, "", "排行榜登录失败", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Platform p;
    p.services().settings().loginDelaySeconds = c.answerAfter;
    p.services().settings().loginSucceeds = c.succeeds;
    iOSLeaderboardManager::getInstance().Authenticate(c.mode);
    EXPECT_EQ(p.services().loginRequests(), 1);
    const double first = std::min(c.answerAfter, 10.0);
    p.clock->advance(first - 0.1);
    EXPECT_EQ(p.toast(), "");
    if (c.answerAfter > 10) {
      p.clock->advance(0.2);  // 10.1 s: the wait is over, no answer yet
      EXPECT_EQ(p.toast(), c.atTenSeconds);
      p.clock->advance(c.answerAfter - 10.1 - 0.1);
      EXPECT_TRUE(p.services().reports().empty());
      p.clock->advance(0.2);
    } else {
      p.clock->advance(0.2);
      EXPECT_EQ(p.toast(), c.atAnswer);
      p.clock->advance(10.0 - c.answerAfter);  // past the wait: an answered sign-in says nothing more
      EXPECT_NE(p.toast(), "排行榜登录超时");
    }
    p.clock->advance(0.5);  // the score report's answer
    EXPECT_EQ(p.services().signedIn(), c.succeeds);
    if (c.reported) {
      ASSERT_EQ(p.services().reports().size(), 1u);
      EXPECT_EQ(p.services().reports()[0].leaderboardID, "klotskistarnum");
      EXPECT_EQ(p.services().reports()[0].score, 57);
    } else {
      EXPECT_TRUE(p.services().reports().empty());
    }
    EXPECT_EQ(p.services().boardOnScreen(), c.boardShown);
    if (c.boardShown) {
      EXPECT_EQ(p.services().boardLines().front()->text, "klotskistarnum    57");
      // Every showing reports again, changed or not; the close control closes the board.
      iOSLeaderboardManager::getInstance().Authenticate(Mode::SHOW_BOARD);
      p.clock->advance(13);
      EXPECT_EQ(p.services().reports().size(), 2u);
      p.services().boardClose()->press();
      EXPECT_FALSE(p.services().boardOnScreen());
    }
  }
}

TEST(PlatformLeaderboards, TheOtherPlatformIsAShellAndNeitherIsChosenByTheFacade) {
  Platform p;
  EXPECT_EQ(LeaderboardManager::getInstance().targetLeaderBoardManager, &PlayFabLeaderboardManager::getInstance());
  GooglPlayLeaderboardManager& shell = GooglPlayLeaderboardManager::getInstance();
  EXPECT_EQ(shell.StarNumID, "starnum");
  shell.Authenticate(Mode::SHOW_BOARD);
  p.clock->advance(11);
  EXPECT_EQ(p.services().loginRequests(), 0);
  EXPECT_EQ(p.toast(), "");
  shell.ShowAllLeaderboardUI();  // its board is the leaderboard's login panel
  p.clock->advance(0.5);
  EXPECT_TRUE(p.game->leaderboard->loginPanel->IsShowing());
  // Its login routine, which nothing starts: no timeout toast, its own failure text.
  p.game->leaderboard->loginPanel->Hide();
  p.services().settings().loginDelaySeconds = 12;
  p.services().settings().loginSucceeds = false;
  shell.LoginRoutine(Mode::SHOW_BOARD);
  p.clock->advance(10.1);
  EXPECT_EQ(p.toast(), "");
  p.clock->advance(2.0);
  EXPECT_EQ(p.toast(), engine::Localization::of(*p.scene).Get(GooglPlayLeaderboardManager::kOpenTipsKey));
  EXPECT_TRUE(p.services().reports().empty());
}

}  // namespace
}  // namespace klotski
