#pragma once
// The leaderboard client: logs in silently when it must, uploads the player's star total as the
// statistic "total_score", and fetches the board's first page (11 rows), the player's own row and
// further pages. Replies arrive on the main thread; failures go to one handler, which logs in
// again after a ticket error and repeats the interrupted request.
//
//   PlayFabLeaderboardManager::getInstance().Authenticate(LeaderboarMode::SHOW_BOARD);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.hpp"
#include "game/ads/ad_event.hpp"
#include "game/online/customer_data.hpp"
#include "game/online/leaderboar_mode.hpp"
#include "game/online/play_fab_client_api.hpp"

namespace klotski {

class PlayFabLeaderboardManager : public ILeaderboardManager {
 public:
  static PlayFabLeaderboardManager& getInstance();
  static void Dispose();

  static constexpr float WAIT_SECOND = 10.0f;  // not read by this class
  const std::string StarNumID = "total_score";
  LeaderboarMode _currentType = LeaderboarMode::UPLOAD_SCORE;
  std::int32_t _uploadedSocre = -1;  // the last score the service confirmed in this run
  static constexpr std::int32_t MAX_RESULT = 11;
  std::function<void()> mOnLoadMoreFinished;
  // Called when the pending load-more request fails (after the failure handler), so the list
  // can let the player pull again.
  std::function<void()> mOnLoadMoreFailed;
  // Seconds from an upload's success to the board when a name was created in this run.
  static constexpr float kFirstDisplayDelay = 2.0f;

  void Authenticate(LeaderboarMode type) override;
  void SubmitScore(std::int32_t playerScore, const std::string& leaderboardID, bool showBoard);
  void ShowAllLeaderboardUI();
  void RequestMeRank();
  void RequestLoadMoreDataList(std::function<void()> onLoadMoreFinished);

  // Reply handlers.
  void OnStatisticsUpdated(const CustomerData& data);
  void DisplayLeaderboard(const GetLeaderboardResult& result);
  void DisplayLeaderboardMore(const GetLeaderboardResult& result);
  void FailureCallback(const PlayFabError& error);
  void OnPlayFabLoginSuccess(const LoginResult& result);
  void OnPlayFabLoginError(const PlayFabError& error);

  PlayFabLeaderboardManager();
  ~PlayFabLeaderboardManager() override;

 private:
  static engine::Routine authenticateRoutine(PlayFabLeaderboardManager* self, LeaderboarMode type);
  void authenticateSteps(LeaderboarMode type);
  void checkAndUploadScore(bool showBoard);
  void reloginAfterTicketError();

  AdSubscription loginSuccess_, loginError_;
  // Logins started by ticket errors since the last request that went through: a second one in a
  // row stops instead of logging in again (a service that refuses every fresh ticket would
  // otherwise keep the two busy for ever).
  int ticketRelogins_ = 0;
  bool reloginPending_ = false;
};

}  // namespace klotski
