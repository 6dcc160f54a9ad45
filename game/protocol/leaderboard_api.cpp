/*
 * Converts between the API's JSON envelopes and the records both sides use, and between error
 * codes and their names through one shared table. Reading a reply is a chain of checks: the first
 * one that fails ends in an Unknown error, so a caller gets either ok with a data object or a
 * filled error. The envelope builders write the shapes the reader takes apart, and the
 * display-name check stands apart, working on plain text.
 */
#include "game/protocol/leaderboard_api.hpp"

#include <array>
#include <utility>

#include "engine/core/utf8.hpp"

namespace klotski {
namespace {

// Both lookups below scan this table, so a new code needs an entry here and a larger array size. A
// size left larger than the list would add entries with an empty name and code 0, and looking up
// "" would then answer Success.
constexpr std::array<std::pair<PlayFabErrorCode, std::string_view>, 21> kNames{{
    {PlayFabErrorCode::Success, "Success"},
    {PlayFabErrorCode::Unknown, "Unknown"},
    {PlayFabErrorCode::ConnectionError, "ConnectionError"},
    {PlayFabErrorCode::UnkownError, "UnkownError"},
    {PlayFabErrorCode::InvalidParams, "InvalidParams"},
    {PlayFabErrorCode::AccountNotFound, "AccountNotFound"},
    {PlayFabErrorCode::InvalidTitleId, "InvalidTitleId"},
    {PlayFabErrorCode::UnknownError, "UnknownError"},
    {PlayFabErrorCode::RegistrationSessionNotFound, "RegistrationSessionNotFound"},
    {PlayFabErrorCode::NameNotAvailable, "NameNotAvailable"},
    {PlayFabErrorCode::InvalidRequest, "InvalidRequest"},
    {PlayFabErrorCode::NotAuthenticated, "NotAuthenticated"},
    {PlayFabErrorCode::NotAuthorized, "NotAuthorized"},
    {PlayFabErrorCode::InvalidSessionTicket, "InvalidSessionTicket"},
    {PlayFabErrorCode::ServiceUnavailable, "ServiceUnavailable"},
    {PlayFabErrorCode::InvalidContentType, "InvalidContentType"},
    {PlayFabErrorCode::StatisticNotFound, "StatisticNotFound"},
    {PlayFabErrorCode::APIClientRequestRateLimitExceeded, "APIClientRequestRateLimitExceeded"},
    {PlayFabErrorCode::ProfaneDisplayName, "ProfaneDisplayName"},
    {PlayFabErrorCode::InvalidSessionId, "InvalidSessionId"},
    {PlayFabErrorCode::SessionLogNotFound, "SessionLogNotFound"},
}};

}  // namespace

std::string errorCodeName(PlayFabErrorCode code) {
  for (const auto& [c, name] : kNames)
    if (c == code) return std::string(name);
  return std::to_string(static_cast<std::int32_t>(code));
}

std::optional<PlayFabErrorCode> errorCodeOfName(std::string_view name) {
  for (const auto& [c, n] : kNames)
    if (n == name) return c;
  return std::nullopt;
}

ApiReply parseApiReply(std::string_view body) {
  ApiReply reply;
  // Ends the early exits below: it discards any error read so far, fills in the client's own
  // Unknown and returns a copy of the reply with data still unset.
  const auto notAnEnvelope = [&](std::string why) {
    reply.ok = false;
    reply.error = {};
    reply.error.errorCode = static_cast<std::int32_t>(PlayFabErrorCode::Unknown);
    reply.error.error = "Unknown";
    reply.error.errorMessage = std::move(why);
    return reply;
  };
  std::string parseError;
  const std::optional<engine::Json> j = engine::parseJsonText(body, &parseError);
  if (!j) return notAnEnvelope("the reply is not JSON: " + parseError);
  if (!j->is_object()) return notAnEnvelope("the reply is not a JSON object");
  // The code must be a JSON integer; "200" as text is refused like a missing one.
  const auto code = j->find("code");
  if (code == j->end() || !code->is_number_integer()) return notAnEnvelope("the reply has no code");
  if (code->get<std::int64_t>() == 200) {
    const auto data = j->find("data");
    reply.ok = true;
    // Success promises an object: {"code":200} alone, or with a null or array as data, gives an
    // empty one.
    reply.data = data != j->end() && data->is_object() ? *data : engine::Json::object();
    return reply;
  }
  engine::JsonResult<ApiErrorWrapper> e = engine::fromJson<ApiErrorWrapper>(*j);
  reply.ok = false;
  reply.error = std::move(e.value);
  // Zero is Success's number, so errorCode() would contradict ok = false. For example {"code":502}
  // ends with errorCode 1 and the name "Unknown", while a name that was sent is kept.
  if (reply.error.errorCode == 0) {
    // An error without a code of its own (a proxy's page, say) is not a success.
    reply.error.errorCode = static_cast<std::int32_t>(PlayFabErrorCode::Unknown);
    if (reply.error.error.empty()) reply.error.error = "Unknown";
  }
  return reply;
}

std::string successEnvelope(const engine::Json& data) {
  engine::Json j = engine::Json::object();
  j["code"] = 200;
  j["status"] = "OK";
  j["data"] = data.is_object() ? data : engine::Json::object();
  return engine::dumpJson(j);
}

std::string errorEnvelope(const ApiErrorWrapper& error) { return engine::toJsonText(error); }

std::string httpStatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 405: return "MethodNotAllowed";
    case 413: return "PayloadTooLarge";
    case 415: return "UnsupportedMediaType";
    case 429: return "TooManyRequests";
    case 500: return "InternalServerError";
    case 503: return "ServiceUnavailable";
    default: return std::to_string(status);
  }
}

namespace leaderboard_api {

// Well-formedness comes first because the later tests count and classify decoded characters.
// Length is in UTF-16 units: one emoji outside the basic plane plus one letter makes 3 and passes
// the minimum.
DisplayNameCheck checkDisplayName(std::string_view name) {
  if (!engine::utf8::valid(name)) return DisplayNameCheck::NotText;
  if (engine::utf8::hasControl(name)) return DisplayNameCheck::ControlCharacter;
  const std::size_t units = engine::utf8::utf16Length(name);
  if (units < kMinDisplayName) return DisplayNameCheck::TooShort;
  if (units > kMaxDisplayName) return DisplayNameCheck::TooLong;
  return DisplayNameCheck::Ok;
}

}  // namespace leaderboard_api
}  // namespace klotski
