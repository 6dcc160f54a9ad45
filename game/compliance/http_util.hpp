#pragma once
// A small blocking HTTP client that signs every request for the API gateway. It sends through
// the game's HTTP client (game/util/http_client.hpp): for an "https://" address the server
// certificate is checked against the trust store (the system's, or the CA file given) and the
// host name; plain "http://" is sent only to this machine.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/compliance/dictionary_util.hpp"
#include "game/util/http_client.hpp"

namespace klotski {

class HttpUtil {
 public:
  // Each adds the gateway headers ("X-Ca-Timestamp", "X-Ca-Nonce", "X-Ca-Key", "X-Ca-Signature"
  // and "X-Ca-Signature-Headers") to `headers` (a fresh map when null) and sends the request.
  // timeout is in milliseconds, for connecting and for the whole exchange. Answers none when no
  // HTTP response was obtained (no connection, time-out, refused certificate, unreadable reply);
  // a response with any status otherwise. caFile empty: the system trust store.
  static std::optional<HttpResponse> HttpGet(std::string_view host, std::string_view path, std::string_view appKey,
                                             std::string_view appSecret, int timeout, TextMap* headers,
                                             const TextMap* querys, const std::vector<std::string>* signHeaderPrefixList,
                                             std::string_view caFile = {});
  static std::optional<HttpResponse> HttpPost(std::string_view host, std::string_view path, std::string_view appKey,
                                              std::string_view appSecret, int timeout, TextMap* headers,
                                              const TextMap* querys, const TextMap* bodys,
                                              const std::vector<std::string>* signHeaderPrefixList,
                                              std::string_view caFile = {});
  static std::optional<HttpResponse> HttpPut(std::string_view host, std::string_view path, std::string_view appKey,
                                             std::string_view appSecret, int timeout, TextMap* headers,
                                             const TextMap* querys, const TextMap* bodys,
                                             const std::vector<std::string>* signHeaderPrefixList,
                                             std::string_view caFile = {});
  static std::optional<HttpResponse> HttpDelete(std::string_view host, std::string_view path, std::string_view appKey,
                                                std::string_view appSecret, int timeout, TextMap* headers,
                                                const TextMap* querys,
                                                const std::vector<std::string>* signHeaderPrefixList,
                                                std::string_view caFile = {});
  static std::optional<HttpResponse> HttpHead(std::string_view host, std::string_view path, std::string_view appKey,
                                              std::string_view appSecret, int timeout, TextMap* headers,
                                              const TextMap* querys,
                                              const std::vector<std::string>* signHeaderPrefixList,
                                              std::string_view caFile = {});

  // host + path, then "?" and the query in map order, values form-encoded ("key=" for an empty one).
  static std::string BuildUrl(std::string_view host, std::string_view path, const TextMap* querys);
  // The body text in map order; an empty key contributes its value unencoded.
  static std::string BuildBody(const TextMap& bodys);
  // Form-style encoding of the UTF-8 bytes: letters, digits and "-_.*" stay, a space becomes
  // "+", every other byte is "%XX".
  static std::string UrlEncode(std::string_view text);
  // A random UUID in its 36-character lower-case form (the "X-Ca-Nonce" value).
  static std::string NewNonce();

 private:
  static std::optional<HttpResponse> DoHttp(std::string_view method, std::string_view host, std::string_view path,
                                            std::string_view appKey, std::string_view appSecret, int timeout,
                                            TextMap* headers, const TextMap* querys, const TextMap* bodys,
                                            const std::vector<std::string>* signHeaderPrefixList,
                                            std::string_view caFile);
};

}  // namespace klotski
