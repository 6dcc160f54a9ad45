/*
 * Runs the leaderboard from login to display. Authenticate() logs in silently when no display name
 * is known in this run, otherwise it uploads the star total, and a confirmed upload leads on to
 * the board if the caller asked for it. A finished login calls Authenticate() again with the
 * remembered mode, so the interrupted work resumes from the start. Request failures meet in
 * FailureCallback(), which answers a refused ticket with at most one new login until a request
 * goes through. The name and player id are kept in PlayFabAuthService, while the logins themselves
 * run through PlayFabAuthServiceForManager.
 */
#include "game/online/play_fab_leaderboard_manager.hpp"

#include <memory>

#include "engine/core/log.hpp"
#include "engine/kit/toast.hpp"
#include "game/online/leader_board_data_source_mgr.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/ui/ui_controller.hpp"

namespace klotski {
namespace {

// A pointer and not a static object, so Dispose() can destroy the manager and the next
// getInstance() can build a new one.
std::unique_ptr<PlayFabLeaderboardManager>& slot() {
  static std::unique_ptr<PlayFabLeaderboardManager> instance;
  return instance;
}

void showLoadingTip() {
  if (UIController::instance) UIController::instance->ShowLoadingTip();
}
void hideLoadingTip() {
  if (UIController::instance) UIController::instance->HideLoadingTip();
}
void showAlert(const std::string& text) {
  if (UIController::instance) UIController::instance->ShowAlertTip(text);
}
// The panel is chosen by a pointer to member, so a missing controller and an unset panel are
// handled in one place, with a log line.
void openPanel(engine::Popup* UIController::*panel, const char* name) {
  UIController* ui = UIController::instance;
  if (ui && ui->*panel) (ui->*panel)->Show();
  else engine::log::error(std::string("leaderboard: no ") + name + " panel to open");
}

PlayFabClientAPI* api() {
  LeaderboardHost* host = LeaderboardHost::current();
  return host ? host->api.get() : nullptr;
}

// A request that cannot be sent because the leaderboard is not set up fails like one that went
// wrong, so the same handler sees it.
PlayFabError notSetUp() {
  // Error keeps its default, Unknown, so FailureCallback() logs this and does not start a login.
  PlayFabError e;
  e.ErrorMessage = "the leaderboard is not set up";
  return e;
}

// These codes are treated as a ticket that a new login can replace.
bool isTicketError(PlayFabErrorCode code) {
  return code == PlayFabErrorCode::RegistrationSessionNotFound || code == PlayFabErrorCode::InvalidSessionTicket ||
         code == PlayFabErrorCode::InvalidSessionId || code == PlayFabErrorCode::SessionLogNotFound;
}

GetPlayerCombinedInfoRequestParams accountInfoOnly() {
  GetPlayerCombinedInfoRequestParams p;
  p.GetUserAccountInfo = true;
  return p;
}

// The payload, account, title info and name can each be absent; the result is then empty, which
// the login handler takes as no name yet.
std::string displayNameOf(const LoginResult& result) {
  if (!result.InfoResultPayload || !result.InfoResultPayload->AccountInfo) return {};
  const auto& title = result.InfoResultPayload->AccountInfo->TitleInfo;
  return title && title->DisplayName ? *title->DisplayName : std::string();
}

}  // namespace

PlayFabLeaderboardManager& PlayFabLeaderboardManager::getInstance() {
  if (!slot()) slot() = std::make_unique<PlayFabLeaderboardManager>();
  return *slot();
}

void PlayFabLeaderboardManager::Dispose() { slot().reset(); }

// The subscriptions are members, so their handles last as long as the manager whose this pointer
// the handlers capture.
PlayFabLeaderboardManager::PlayFabLeaderboardManager() {
  loginSuccess_ = PlayFabAuthServiceForManager::OnLoginSuccess.subscribe(
      [this](const LoginResult& r) { OnPlayFabLoginSuccess(r); });
  loginError_ =
      PlayFabAuthServiceForManager::OnPlayFabError.subscribe([this](const PlayFabError& e) { OnPlayFabLoginError(e); });
}

PlayFabLeaderboardManager::~PlayFabLeaderboardManager() = default;

void PlayFabLeaderboardManager::Authenticate(LeaderboarMode type) {
  LeaderboardHost* host = LeaderboardHost::current();
  if (host) host->routines().startRoutine(authenticateRoutine(this, type));
  else authenticateSteps(type);
}

// The co_await is what makes this function a coroutine; self is not used after the wait.
engine::Routine PlayFabLeaderboardManager::authenticateRoutine(PlayFabLeaderboardManager* self, LeaderboarMode type) {
  self->authenticateSteps(type);
  co_await engine::nextFrame();
}

void PlayFabLeaderboardManager::authenticateSteps(LeaderboarMode type) {
  // Remembered because the login reply arrives later and repeats Authenticate() with this mode.
  _currentType = type;
  PlayFabAuthService& auth = PlayFabAuthService::Instance();
  // A name here means a login has already succeeded in this run, so the upload can start at once.
  if (!auth.tempDisplayNameId.empty()) {
    checkAndUploadScore(type == LeaderboarMode::SHOW_BOARD);
    return;
  }
  PlayFabAuthServiceForManager& login = PlayFabAuthServiceForManager::Instance();
  // No name was ever stored on this device, so the player goes to the panel and no login is sent.
  if (login.RememberMeDisplayNameId().empty()) {
    openPanel(&UIController::leaderBoardLogin, "leaderBoardLogin");
    return;
  }
  login.InfoRequestParams = accountInfoOnly();
  login.Authenticate(Authtypes::Silent);
  // A plain upload runs without the loading tip.
  if (_currentType == LeaderboarMode::SHOW_BOARD) showLoadingTip();
}

void PlayFabLeaderboardManager::checkAndUploadScore(bool showBoard) {
  LeaderboardHost* host = LeaderboardHost::current();
  const std::int32_t stars = host && host->totalStars ? host->totalStars() : 0;
  SubmitScore(stars, StarNumID, showBoard);
}

void PlayFabLeaderboardManager::SubmitScore(std::int32_t playerScore, const std::string& leaderboardID, bool showBoard) {
  // The field starts at -1, so a first score of 0 is still sent. Once 42 is confirmed, a second 42
  // goes straight to the board, while 45 is uploaded.
  if (playerScore == _uploadedSocre) {
    if (showBoard) ShowAllLeaderboardUI();
    return;
  }
  if (showBoard) showLoadingTip();
  PlayFabClientAPI* client = api();
  if (!client) return FailureCallback(notSetUp());
  UpdatePlayerStatisticsRequest request;
  request.Statistics.push_back(StatisticUpdate{leaderboardID, playerScore, std::nullopt});
  client->UpdatePlayerStatistics(
      request,
      [this](const UpdatePlayerStatisticsResult&, const std::any& custom) {
        // The score and the board flag travel with the request, so the handler records what was
        // sent and not the current total. The pointer form of any_cast gives null on another type
        // instead of throwing.
        const auto* data = std::any_cast<CustomerData>(&custom);
        OnStatisticsUpdated(data ? *data : CustomerData{});
      },
      [this](const PlayFabError& e) { FailureCallback(e); }, CustomerData{playerScore, showBoard});
}

void PlayFabLeaderboardManager::OnStatisticsUpdated(const CustomerData& data) {
  // A request that went through proves the ticket works, so the next ticket error may log in
  // again.
  ticketRelogins_ = 0;
  _uploadedSocre = data.uploadedScore;
  if (!data.isShowBoard) return;
  // A name created in this run delays the board by kFirstDisplayDelay, 2 seconds.
  if (!PlayFabAuthService::Instance().firstDisplay) {
    ShowAllLeaderboardUI();
    return;
  }
  if (LeaderboardHost* host = LeaderboardHost::current()) {
    // Looks the manager up when the delay ends instead of capturing this, since Dispose() may run
    // in between.
    host->routines().invoke(kFirstDisplayDelay, [] { PlayFabLeaderboardManager::getInstance().ShowAllLeaderboardUI(); });
  }
}

void PlayFabLeaderboardManager::ShowAllLeaderboardUI() {
  showLoadingTip();
  // The own-row request and the page request are in flight together, so both can fail with the
  // same ticket.
  RequestMeRank();
  PlayFabClientAPI* client = api();
  if (!client) return FailureCallback(notSetUp());
  GetLeaderboardRequest request;
  request.StatisticName = StarNumID;
  request.StartPosition = 0;
  request.MaxResultsCount = MAX_RESULT;
  client->GetLeaderboard(
      request, [this](const GetLeaderboardResult& r, const std::any&) { DisplayLeaderboard(r); },
      [this](const PlayFabError& e) { FailureCallback(e); });
}

void PlayFabLeaderboardManager::RequestMeRank() {
  PlayFabClientAPI* client = api();
  if (!client) return FailureCallback(notSetUp());
  GetLeaderboardAroundPlayerRequest request;
  request.StatisticName = StarNumID;
  // One row around the player is the player's own.
  request.MaxResultsCount = 1;
  client->GetLeaderboardAroundPlayer(
      request,
      [](const GetLeaderboardResult& r, const std::any&) {
        if (r.Leaderboard.empty()) {
          engine::log::debug("leaderboard: the player's own row is not on the board");
          return;
        }
        const PlayerLeaderboardEntry& me = r.Leaderboard.front();
        LeaderboardHost* host = LeaderboardHost::current();
        if (host && host->setMyRankData) host->setMyRankData(me.Position, me.DisplayName.value_or(""), me.StatValue);
      },
      [this](const PlayFabError& e) { FailureCallback(e); });
}

void PlayFabLeaderboardManager::DisplayLeaderboard(const GetLeaderboardResult& result) {
  ticketRelogins_ = 0;
  hideLoadingTip();
  if (LeaderBoardDataSourceMgr* rows = LeaderBoardDataSourceMgr::Get()) {
    // The first page replaces the old rows; DisplayLeaderboardMore() only appends.
    rows->ClearItem();
    for (const PlayerLeaderboardEntry& e : result.Leaderboard)
      rows->InsertSourceData(e.Position, e.DisplayName.value_or(""), e.StatValue, e.PlayFabId);
  }
  // The rows are filled before the panel opens and the host is told to show them.
  openPanel(&UIController::gameLeaderBoard, "gameLeaderBoard");
  LeaderboardHost* host = LeaderboardHost::current();
  if (host && host->showBoardData) host->showBoardData();
}

void PlayFabLeaderboardManager::RequestLoadMoreDataList(std::function<void()> onLoadMoreFinished) {
  mOnLoadMoreFinished = std::move(onLoadMoreFinished);
  PlayFabClientAPI* client = api();
  if (!client) {
    FailureCallback(notSetUp());
    if (mOnLoadMoreFailed) mOnLoadMoreFailed();
    return;
  }
  LeaderBoardDataSourceMgr* rows = LeaderBoardDataSourceMgr::Get();
  GetLeaderboardRequest request;
  request.StatisticName = StarNumID;
  // The rows already held give the next start: after a full first page, positions 0 to 10, it is
  // 11.
  request.StartPosition = rows ? rows->TotalItemCount() : 0;
  request.MaxResultsCount = MAX_RESULT;
  client->GetLeaderboard(
      request, [this](const GetLeaderboardResult& r, const std::any&) { DisplayLeaderboardMore(r); },
      [this](const PlayFabError& e) {
        // The common handler runs first, so the loading tip is gone and any new login has started
        // before the list is told.
        FailureCallback(e);
        if (mOnLoadMoreFailed) mOnLoadMoreFailed();
      });
}

void PlayFabLeaderboardManager::DisplayLeaderboardMore(const GetLeaderboardResult& result) {
  ticketRelogins_ = 0;
  // An empty page means the end of the board; the finished callback below still runs, so the list
  // can end its loading state.
  if (result.Leaderboard.empty()) {
    if (engine::Toast* toast = engine::Toast::Instance()) toast->Show("已到最后", 1.5f);
  }
  LeaderBoardDataSourceMgr* rows = LeaderBoardDataSourceMgr::Get();
  for (const PlayerLeaderboardEntry& e : result.Leaderboard) {
    const std::string name = e.DisplayName.value_or("");
    engine::log::debug("PLACE:" + std::to_string(e.Position) + "|NAME:" + name + "|VALUE:" + std::to_string(e.StatValue));
    if (rows) rows->InsertSourceData(e.Position, name, e.StatValue, e.PlayFabId);
  }
  if (mOnLoadMoreFinished) mOnLoadMoreFinished();
}

void PlayFabLeaderboardManager::FailureCallback(const PlayFabError& error) {
  hideLoadingTip();
  // This code only hides the tip; it is neither logged nor answered with a login.
  if (error.Error == PlayFabErrorCode::AccountNotFound) return;
  if (isTicketError(error.Error)) {
    // A request that went out before the latest login is repeated by that login's own success.
    PlayFabClientAPI* client = api();
    // Two board requests leave at generation 1 and the first failure leads to a login, generation
    // 2. The second failure then still carries 1 and is ignored, as 1 < 2.
    if (client && error.SessionGeneration < client->sessionGeneration()) return;
    reloginAfterTicketError();
    return;
  }
  const std::string code = errorCodeName(error.Error);
  engine::log::debug("Something went wrong with your API call. Here's some debug information:" + code);
  engine::log::error(error.GenerateErrorReport() + " " + code);
}

void PlayFabLeaderboardManager::reloginAfterTicketError() {
  PlayFabAuthService& auth = PlayFabAuthService::Instance();
  // With the name left in place, the next Authenticate() would skip the login and upload with the
  // refused ticket.
  auth.tempDisplayNameId.clear();
  auth.playFabId.clear();
  // The board's two requests fail together with the same old ticket: one login repeats both.
  if (reloginPending_) return;
  // The first ticket error raises the count to 1 and logs in. Another one before an upload or
  // board page succeeds makes it 2 and stops. The reset to 0 lets a later attempt log in again.
  if (++ticketRelogins_ > 1) {
    engine::log::error("leaderboard: the service refused a fresh login's ticket too; not logging in again");
    ticketRelogins_ = 0;
    return;
  }
  // The login must bring the display name back, or its success would send the player to the
  // login panel although a name exists.
  PlayFabAuthServiceForManager& login = PlayFabAuthServiceForManager::Instance();
  login.InfoRequestParams = accountInfoOnly();
  // Set before the login starts, because a login that cannot be sent reports its error inside this
  // call, and that handler clears the flag.
  reloginPending_ = true;
  login.Authenticate(Authtypes::Silent);
}

void PlayFabLeaderboardManager::OnPlayFabLoginSuccess(const LoginResult& result) {
  // Only the pending flag is cleared: ticketRelogins_ stays, as the new ticket has not yet been
  // accepted by any request.
  reloginPending_ = false;
  hideLoadingTip();
  const std::string name = displayNameOf(result);
  PlayFabAuthService& auth = PlayFabAuthService::Instance();
  auth.playFabId = result.PlayFabId;
  if (name.empty()) {
    openPanel(&UIController::leaderBoardLogin, "leaderBoardLogin");
    return;
  }
  auth.tempDisplayNameId = name;
  // The name is set by now, so this pass takes the upload path. A score that is already confirmed
  // skips the upload and, in board mode, opens the board directly.
  Authenticate(_currentType);
}

void PlayFabLeaderboardManager::OnPlayFabLoginError(const PlayFabError& error) {
  PlayFabAuthService& auth = PlayFabAuthService::Instance();
  auth.tempDisplayNameId.clear();
  auth.playFabId.clear();
  // A failed login ends the chain, so the next attempt starts with a fresh count and no pending
  // login.
  ticketRelogins_ = 0;
  reloginPending_ = false;
  hideLoadingTip();
  const std::string code = errorCodeName(error.Error);
  showAlert("排行榜登陆失败：" + error.GenerateErrorReport() + " " + code);
  engine::log::error("登陆失败: " + code);
}

}  // namespace klotski
