#pragma once
// The leaderboard's client REST API as both sides speak it: the request and reply records of the
// calls the game uses, the reply envelopes, the error codes and the header names. Member names
// are the JSON member names.
//
//   POST {endpoint}/Client/GetLeaderboard   Content-Type: application/json
//                                           X-Authorization: <SessionTicket>
//   {"StatisticName":"total_score","StartPosition":0,"MaxResultsCount":11}
//   -> {"code":200,"status":"OK","data":{"Leaderboard":[{"PlayFabId":"…","DisplayName":"…",
//                                         "StatValue":12,"Position":0}],"Version":0}}
//   -> {"code":401,"status":"Unauthorized","error":"InvalidSessionTicket","errorCode":1100,
//       "errorMessage":"…"}
//
// A reply is judged by its errorCode, never by the HTTP status: with "X-ReportErrorAsSuccess:
// true" the status of an error is 200 and only the envelope's code tells.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_io.hpp"

namespace klotski {

// The error codes the calls answer; the numbers are the service's. Unknown (1) and
// ConnectionError (2) are the client's own and never sent.
enum class PlayFabErrorCode : std::int32_t {
  Success = 0,
  Unknown = 1,
  ConnectionError = 2,
  UnkownError = 500,
  InvalidParams = 1000,
  AccountNotFound = 1001,
  InvalidTitleId = 1004,
  UnknownError = 1039,
  RegistrationSessionNotFound = 1043,
  NameNotAvailable = 1058,
  InvalidRequest = 1071,
  NotAuthenticated = 1074,
  NotAuthorized = 1089,
  InvalidSessionTicket = 1100,
  ServiceUnavailable = 1123,
  InvalidContentType = 1144,
  StatisticNotFound = 1195,
  APIClientRequestRateLimitExceeded = 1199,
  ProfaneDisplayName = 1234,
  InvalidSessionId = 1243,
  SessionLogNotFound = 1244,
};

// "AccountNotFound" for 1001; the number as text for a code without a name here.
std::string errorCodeName(PlayFabErrorCode code);
// The code for a name, or nothing.
std::optional<PlayFabErrorCode> errorCodeOfName(std::string_view name);

namespace leaderboard_api {
inline constexpr std::string_view kLoginWithAndroidDeviceID = "/Client/LoginWithAndroidDeviceID";
inline constexpr std::string_view kUpdatePlayerStatistics = "/Client/UpdatePlayerStatistics";
inline constexpr std::string_view kGetLeaderboard = "/Client/GetLeaderboard";
inline constexpr std::string_view kGetLeaderboardAroundPlayer = "/Client/GetLeaderboardAroundPlayer";
inline constexpr std::string_view kUpdateUserTitleDisplayName = "/Client/UpdateUserTitleDisplayName";
// The service's own page for scripts and load balancers (GET, no authentication).
inline constexpr std::string_view kHealth = "/health";

inline constexpr const char* kAuthorizationHeader = "X-Authorization";
inline constexpr const char* kReportErrorAsSuccessHeader = "X-ReportErrorAsSuccess";
inline constexpr const char* kContentType = "application/json";

// Rows a board request answers when it names no count, and the most it may ask for.
inline constexpr std::int32_t kDefaultMaxResults = 10;
inline constexpr std::int32_t kMaxMaxResults = 100;
// Display names: 3 to 25 characters, counted as UTF-16 code units (a character outside the basic
// plane, such as most emoji, counts two), as the service's API counts them.
inline constexpr std::size_t kMinDisplayName = 3;
inline constexpr std::size_t kMaxDisplayName = 25;

// What is wrong with a display name, checked the same way by the service and by the game before
// it sends one. The name is taken as given (the game trims it first).
enum class DisplayNameCheck {
  Ok,
  NotText,           // not well-formed UTF-8 (stray bytes, encoded surrogates, ...)
  ControlCharacter,  // a control character: it would show on every player's board
  TooShort,          // fewer than kMinDisplayName code units
  TooLong,           // more than kMaxDisplayName code units
};
DisplayNameCheck checkDisplayName(std::string_view name);
}  // namespace leaderboard_api

// Which parts of the account a login answers with. Every flag is sent (the API requires all ten
// once the object is present).
struct GetPlayerCombinedInfoRequestParams {
  bool GetUserAccountInfo = false;
  bool GetUserInventory = false;
  bool GetUserVirtualCurrency = false;
  bool GetUserData = false;
  bool GetUserReadOnlyData = false;
  bool GetCharacterInventories = false;
  bool GetCharacterList = false;
  bool GetTitleData = false;
  bool GetPlayerStatistics = false;
  bool GetPlayerProfile = false;
};
ENGINE_JSON_RECORD(GetPlayerCombinedInfoRequestParams, GetUserAccountInfo, GetUserInventory, GetUserVirtualCurrency,
                   GetUserData, GetUserReadOnlyData, GetCharacterInventories, GetCharacterList, GetTitleData,
                   GetPlayerStatistics, GetPlayerProfile)

struct LoginWithAndroidDeviceIDRequest {
  std::string TitleId;
  std::string AndroidDevice;
  std::string OS;
  std::string AndroidDeviceId;
  bool CreateAccount = false;
  std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
};
ENGINE_JSON_RECORD(LoginWithAndroidDeviceIDRequest, TitleId, AndroidDevice, OS, AndroidDeviceId, CreateAccount,
                   InfoRequestParameters)

struct UserTitleInfo {
  std::optional<std::string> DisplayName;
};
ENGINE_JSON_RECORD(UserTitleInfo, DisplayName)

struct UserAccountInfo {
  std::string PlayFabId;
  std::optional<std::string> Username;
  std::optional<UserTitleInfo> TitleInfo;
};
ENGINE_JSON_RECORD(UserAccountInfo, PlayFabId, Username, TitleInfo)

struct GetPlayerCombinedInfoResultPayload {
  std::optional<UserAccountInfo> AccountInfo;
};
ENGINE_JSON_RECORD(GetPlayerCombinedInfoResultPayload, AccountInfo)

struct LoginResult {
  std::string SessionTicket;
  std::string PlayFabId;
  bool NewlyCreated = false;
  std::optional<GetPlayerCombinedInfoResultPayload> InfoResultPayload;
};
ENGINE_JSON_RECORD(LoginResult, SessionTicket, PlayFabId, NewlyCreated, InfoResultPayload)

struct StatisticUpdate {
  std::string StatisticName;
  std::int32_t Value = 0;
  std::optional<std::uint32_t> Version;
};
ENGINE_JSON_RECORD(StatisticUpdate, StatisticName, Value, Version)

struct UpdatePlayerStatisticsRequest {
  std::vector<StatisticUpdate> Statistics;
};
ENGINE_JSON_RECORD(UpdatePlayerStatisticsRequest, Statistics)

// Its reply carries nothing.
struct UpdatePlayerStatisticsResult {};
inline void jsonFields(engine::JsonIo&, UpdatePlayerStatisticsResult&) {}

struct GetLeaderboardRequest {
  std::string StatisticName;
  std::int32_t StartPosition = 0;
  std::optional<std::int32_t> MaxResultsCount;
};
ENGINE_JSON_RECORD(GetLeaderboardRequest, StatisticName, StartPosition, MaxResultsCount)

struct GetLeaderboardAroundPlayerRequest {
  std::string StatisticName;
  std::optional<std::int32_t> MaxResultsCount;
  std::optional<std::string> PlayFabId;  // none: the logged-in player
};
ENGINE_JSON_RECORD(GetLeaderboardAroundPlayerRequest, StatisticName, MaxResultsCount, PlayFabId)

// One board row: Position is the 0-based rank.
struct PlayerLeaderboardEntry {
  std::string PlayFabId;
  std::optional<std::string> DisplayName;
  std::int32_t StatValue = 0;
  std::int32_t Position = 0;
};
ENGINE_JSON_RECORD(PlayerLeaderboardEntry, PlayFabId, DisplayName, StatValue, Position)

// The reply of both board calls.
struct GetLeaderboardResult {
  std::vector<PlayerLeaderboardEntry> Leaderboard;
  std::int32_t Version = 0;
};
ENGINE_JSON_RECORD(GetLeaderboardResult, Leaderboard, Version)

struct UpdateUserTitleDisplayNameRequest {
  std::string DisplayName;
};
ENGINE_JSON_RECORD(UpdateUserTitleDisplayNameRequest, DisplayName)

struct UpdateUserTitleDisplayNameResult {
  std::string DisplayName;
};
ENGINE_JSON_RECORD(UpdateUserTitleDisplayNameResult, DisplayName)

// The error envelope.
struct ApiErrorWrapper {
  std::int32_t code = 0;      // the HTTP status
  std::string status;         // its text
  std::string error;          // the error code's name
  std::int32_t errorCode = 0;
  std::string errorMessage;
  std::optional<std::map<std::string, std::vector<std::string>>> errorDetails;
  std::optional<std::uint32_t> retryAfterSeconds;
};
ENGINE_JSON_RECORD(ApiErrorWrapper, code, status, error, errorCode, errorMessage, errorDetails, retryAfterSeconds)

// A reply as the client reads it: data on success, the error otherwise.
struct ApiReply {
  bool ok = false;
  engine::Json data;      // the success envelope's "data"
  ApiErrorWrapper error;  // filled when !ok
  PlayFabErrorCode errorCode() const { return static_cast<PlayFabErrorCode>(error.errorCode); }
};

// Reads a reply body. A body that is not an envelope (no JSON, no code) is an error with
// errorCode Unknown; no reply at all is the caller's ConnectionError.
ApiReply parseApiReply(std::string_view body);

// The texts of the service's replies.
std::string successEnvelope(const engine::Json& data);
std::string errorEnvelope(const ApiErrorWrapper& error);
// The HTTP status text ("OK", "BadRequest", "Unauthorized", "TooManyRequests", ...).
std::string httpStatusText(int status);

}  // namespace klotski
