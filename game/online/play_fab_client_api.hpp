#pragma once
// The leaderboard service's client API as the game calls it: each call takes its request record,
// a result callback and an error callback, and both callbacks arrive on the main thread (through
// the scene's main-thread queue, at the start of a frame). The session ticket of the latest
// successful login is sent with every later call.
//
//   PlayFabClientAPI api({.endpoint = "http://127.0.0.1:18917", .titleId = "7A3F1"}, scene.mainThreadQueue());
//   api.GetLeaderboard(request, [](const GetLeaderboardResult& r, const std::any&) { ... },
//                      [](const PlayFabError& e) { log(e.GenerateErrorReport()); });
//
// With the device offline (networkReachable answers false) nothing is sent and the error
// callback gets ConnectionError in the next frame. A reply is judged by the error code of its
// envelope, never by the HTTP status.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/protocol/leaderboard_api.hpp"

namespace engine {
class MainThreadQueue;
}

namespace klotski {

class HttpClient;

struct PlayFabError {
  std::string ApiEndpoint;  // the call's path
  int HttpCode = 0;
  std::string HttpStatus;
  PlayFabErrorCode Error = PlayFabErrorCode::Unknown;
  std::string ErrorMessage;
  std::map<std::string, std::vector<std::string>> ErrorDetails;
  std::uint32_t RetryAfterSeconds = 0;
  std::any CustomData;  // what the caller passed with the request
  // Which login's ticket the request carried (the client's count of successful logins), so a
  // ticket error of a request sent before the latest login can be told apart.
  std::uint64_t SessionGeneration = 0;

  // "<path>: <message>" followed by one line per detail ("<member>: <text>").
  std::string GenerateErrorReport() const;
};

class PlayFabClientAPI {
 public:
  struct Options {
    std::string endpoint;
    std::string titleId;
    int timeoutMs = 10000;
  };
  template <class Result>
  using ResultCallback = std::function<void(const Result&, const std::any& customData)>;
  using ErrorCallback = std::function<void(const PlayFabError&)>;

  // client: null for the game's shared HTTP client.
  PlayFabClientAPI(Options options, std::shared_ptr<engine::MainThreadQueue> queue, HttpClient* client = nullptr);
  ~PlayFabClientAPI();
  PlayFabClientAPI(const PlayFabClientAPI&) = delete;
  PlayFabClientAPI& operator=(const PlayFabClientAPI&) = delete;

  const Options& options() const { return options_; }
  // Empty: always reachable.
  std::function<bool()> networkReachable;
  bool IsClientLoggedIn() const;
  // Successful logins so far.
  std::uint64_t sessionGeneration() const;

  void LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request, ResultCallback<LoginResult> onResult,
                                ErrorCallback onError, std::any customData = {});
  void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                              ResultCallback<UpdatePlayerStatisticsResult> onResult, ErrorCallback onError,
                              std::any customData = {});
  void GetLeaderboard(const GetLeaderboardRequest& request, ResultCallback<GetLeaderboardResult> onResult,
                      ErrorCallback onError, std::any customData = {});
  void GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                  ResultCallback<GetLeaderboardResult> onResult, ErrorCallback onError,
                                  std::any customData = {});
  void UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                  ResultCallback<UpdateUserTitleDisplayNameResult> onResult, ErrorCallback onError,
                                  std::any customData = {});

 private:
  struct State;
  template <class Request, class Result>
  void call(std::string_view path, const Request& request, ResultCallback<Result> onResult, ErrorCallback onError,
            std::any customData);

  Options options_;
  std::shared_ptr<engine::MainThreadQueue> queue_;
  HttpClient* client_;
  std::shared_ptr<State> state_;  // the ticket; callbacks of a client that has gone are dropped
};

}  // namespace klotski
