/*
 * Sends the leaderboard calls as JSON POST requests and turns each reply into a typed result or a
 * PlayFabError. The public calls differ only in path and record types and go through one template,
 * call(). The client and its pending replies share a small State: a successful login writes the
 * ticket there and raises the login count, and later calls read both when they are sent. Replies
 * hold State weakly, so those that arrive after the client is destroyed are dropped without a
 * callback.
 */
#include "game/online/play_fab_client_api.hpp"

#include "engine/core/main_thread_queue.hpp"
#include "game/util/http_client.hpp"

namespace klotski {

namespace api = leaderboard_api;

// Kept apart from the client so that a pending reply can test whether the client still exists.
// Generation 0 means no login has succeeded yet; the first success makes it 1.
struct PlayFabClientAPI::State {
  std::string sessionTicket;
  std::uint64_t generation = 0;
};

std::string PlayFabError::GenerateErrorReport() const {
  std::string report = ApiEndpoint + ": " + ErrorMessage;
  // The map yields the members in key order, and a member with two texts gives two lines.
  for (const auto& [member, texts] : ErrorDetails) {
    for (const std::string& t : texts) report += "\n" + member + ": " + t;
  }
  return report;
}

// The HTTP client is not owned, so one passed in must outlive this object.
PlayFabClientAPI::PlayFabClientAPI(Options options, std::shared_ptr<engine::MainThreadQueue> queue, HttpClient* client)
    : options_(std::move(options)),
      queue_(std::move(queue)),
      client_(client ? client : &HttpClient::shared()),
      state_(std::make_shared<State>()) {}

// Releasing state_ expires the weak pointers held by pending replies.
PlayFabClientAPI::~PlayFabClientAPI() = default;

// A ticket the service refuses is not cleared here, so true means only that a login has delivered
// one.
bool PlayFabClientAPI::IsClientLoggedIn() const { return !state_->sessionTicket.empty(); }

std::uint64_t PlayFabClientAPI::sessionGeneration() const { return state_->generation; }

template <class Request, class Result>
void PlayFabClientAPI::call(std::string_view path, const Request& request, ResultCallback<Result> onResult,
                            ErrorCallback onError, std::any customData) {
  // The handlers outlive this call, so they keep a copy of the path and not the view.
  const std::string endpoint(path);
  std::weak_ptr<State> weak = state_;
  // Taken at sending, not at the reply: a request sent at generation 1 still reports 1 if a login
  // has raised the count to 2 meanwhile.
  const std::uint64_t generation = state_->generation;
  auto fail = [endpoint, weak, onError, generation](PlayFabError e) {
    if (weak.expired() || !onError) return;
    e.ApiEndpoint = endpoint;
    e.SessionGeneration = generation;
    onError(e);
  };
  if (networkReachable && !networkReachable()) {
    PlayFabError e;
    e.Error = PlayFabErrorCode::ConnectionError;
    e.ErrorMessage = "no network connection";
    e.CustomData = std::move(customData);
    // Posted and not called directly, so the error callback does not run inside the caller's own
    // call.
    if (queue_) queue_->post([fail, e] { fail(e); });
    return;
  }
  HttpRequest http;
  http.method = "POST";
  http.url = options_.endpoint + endpoint;
  http.timeoutMs = options_.timeoutMs;
  http.headers = {{"Content-Type", api::kContentType}, {api::kReportErrorAsSuccessHeader, "true"}};
  // Before the first successful login there is no ticket and the header is left out.
  if (!state_->sessionTicket.empty()) http.headers.emplace_back(api::kAuthorizationHeader, state_->sessionTicket);
  http.body = engine::toJsonText(request);
  client_->send(std::move(http), queue_,
                [weak, fail, onResult, customData = std::move(customData)](const HttpResult& reply) {
                  PlayFabError e;
                  e.CustomData = customData;
                  // A transport failure must return here, because the lines below read
                  // reply.response.
                  if (!reply.ok()) {
                    e.Error = PlayFabErrorCode::ConnectionError;
                    e.ErrorMessage = reply.error;
                    return fail(std::move(e));
                  }
                  const ApiReply r = parseApiReply(reply.response->body);
                  if (!r.ok) {
                    // The envelope's code wins; when it is 0, the HTTP status is used, so code 0
                    // with status 502 gives 502.
                    e.HttpCode = r.error.code ? r.error.code : static_cast<int>(reply.response->statusCode);
                    e.HttpStatus = r.error.status;
                    e.Error = r.errorCode();
                    e.ErrorMessage = r.error.errorMessage;
                    if (r.error.errorDetails) e.ErrorDetails = *r.error.errorDetails;
                    e.RetryAfterSeconds = r.error.retryAfterSeconds.value_or(0);
                    return fail(std::move(e));
                  }
                  engine::JsonResult<Result> result = engine::fromJson<Result>(r.data);
                  // The envelope reported success, but its data does not fit Result; the caller
                  // gets Unknown with the parser's message.
                  if (!result.ok()) {
                    e.HttpCode = static_cast<int>(reply.response->statusCode);
                    e.Error = PlayFabErrorCode::Unknown;
                    e.ErrorMessage = "unreadable reply: " + result.error;
                    return fail(std::move(e));
                  }
                  auto state = weak.lock();
                  if (!state) return;
                  // Done before onResult, so a request started inside the login callback already
                  // carries the new ticket and generation.
                  if constexpr (std::is_same_v<Result, LoginResult>) {
                    state->sessionTicket = result.value.SessionTicket;  // later calls carry it
                    ++state->generation;
                  }
                  if (onResult) onResult(result.value, customData);
                });
}

// The LoginResult type of the callback is what makes call() store the ticket; the other calls
// leave State unchanged.
void PlayFabClientAPI::LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request,
                                                ResultCallback<LoginResult> onResult, ErrorCallback onError,
                                                std::any customData) {
  call(api::kLoginWithAndroidDeviceID, request, std::move(onResult), std::move(onError), std::move(customData));
}

void PlayFabClientAPI::UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                              ResultCallback<UpdatePlayerStatisticsResult> onResult,
                                              ErrorCallback onError, std::any customData) {
  call(api::kUpdatePlayerStatistics, request, std::move(onResult), std::move(onError), std::move(customData));
}

void PlayFabClientAPI::GetLeaderboard(const GetLeaderboardRequest& request, ResultCallback<GetLeaderboardResult> onResult,
                                      ErrorCallback onError, std::any customData) {
  call(api::kGetLeaderboard, request, std::move(onResult), std::move(onError), std::move(customData));
}

void PlayFabClientAPI::GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                                  ResultCallback<GetLeaderboardResult> onResult, ErrorCallback onError,
                                                  std::any customData) {
  call(api::kGetLeaderboardAroundPlayer, request, std::move(onResult), std::move(onError), std::move(customData));
}

void PlayFabClientAPI::UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                                  ResultCallback<UpdateUserTitleDisplayNameResult> onResult,
                                                  ErrorCallback onError, std::any customData) {
  call(api::kUpdateUserTitleDisplayName, request, std::move(onResult), std::move(onError), std::move(customData));
}

}  // namespace klotski
