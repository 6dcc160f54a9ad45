#include "game/compliance/id_code_and_name_verifeid_api.hpp"

#include "engine/core/log.hpp"
#include "game/compliance/constants.hpp"
#include "game/compliance/http_util.hpp"

namespace klotski {
namespace {

// The gateway echoes its text to sign (with the Authorization line) in an error header; the
// credentials must not reach the log through it.
std::string redact(std::string text, const VerificationSettings& s) {
  for (const std::string* secret : {&s.appcode, &s.appSecret}) {
    if (secret->empty()) continue;
    for (std::size_t at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at + 3))
      text.replace(at, secret->size(), "***");
  }
  return text;
}

}  // namespace

PersonalDataMask IDCodeAndNameVerifeidApi::personalDataMask(std::string_view cardId, std::string_view name) {
  PersonalDataMask mask;
  mask.addNumber(cardId);
  mask.addNumber(HttpUtil::UrlEncode(cardId));
  mask.addName(name);
  mask.addName(HttpUtil::UrlEncode(name));
  return mask;
}

std::optional<NameCodeResult> IDCodeAndNameVerifeidApi::doGet(std::string_view cardId, std::string_view name) {
  return doGet(cardId, name, VerificationSettings::fromEnvironment());
}

std::optional<NameCodeResult> IDCodeAndNameVerifeidApi::doGet(std::string_view cardId, std::string_view name,
                                                               const VerificationSettings& settings) {
  if (const auto missing = settings.missing(); !missing.empty()) {
    std::string names;
    for (const auto& n : missing) names += (names.empty() ? "" : ", ") + n;
    engine::log::error("verification not sent: missing setting " + names);
    return std::nullopt;
  }
  // The app code travels in a header, so the request never goes out in clear.
  if (!settings.host.starts_with(HttpSchema::HTTPS)) {
    engine::log::error("verification not sent: host must be an https:// address");
    return std::nullopt;
  }

  TextMap headers{{std::string(HttpHeader::HTTP_HEADER_CONTENT_TYPE), std::string(ContentType::CONTENT_TYPE_TEXT)},
                  {std::string(HttpHeader::HTTP_HEADER_ACCEPT), std::string(ContentType::CONTENT_TYPE_TEXT)},
                  {"Authorization", "APPCODE " + settings.appcode}};
  const TextMap query{{"cardNo", std::string(cardId)}, {"realName", std::string(name)}};
  const std::vector<std::string> signHeaders{std::string(SystemHeader::X_CA_TIMESTAMP), "Authorization"};

  const auto response = HttpUtil::HttpGet(settings.host, PATH, settings.appKey, settings.appSecret, TIMEOUT,
                                          &headers, &query, &signHeaders, settings.caFile);
  if (!response) return std::nullopt;

  std::string line = "verification reply: status " + std::to_string(response->statusCode) + ", method " +
                     response->method + ", headers:";
  for (const auto& [k, v] : response->headers) line += " " + k + ": " + v + ";";
  // A refusal echoes the text to sign, which holds the number and the name as sent.
  engine::log::debug(personalDataMask(cardId, name).apply(redact(std::move(line), settings)));

  if (response->statusCode != 200) return std::nullopt;
  return parseNameCodeResult(response->body);
}

}  // namespace klotski
