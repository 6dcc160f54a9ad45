/*
 * Builds, signs and sends HTTP requests. The public verb methods only choose the method name and
 * whether a body is passed on, then hand over to DoHttp. That fills in the gateway headers, has
 * SignUtil sign the request, assembles the address and body text, and lets HttpClient perform the
 * exchange. No state is kept between calls, but a headers map given by the caller is changed. An
 * empty result means that signing or the exchange failed; the status of a response is not examined
 * here, so callers have to check it.
 */
#include "game/compliance/http_util.hpp"

#include <openssl/rand.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <random>

#include "engine/core/log.hpp"
#include "game/compliance/constants.hpp"
#include "game/compliance/date_util.hpp"
#include "game/compliance/sign_util.hpp"

namespace klotski {
namespace {

// A reply larger than this is not a verdict; reading stops rather than filling memory.
constexpr std::size_t kMaxBodyBytes = 1 << 20;

}  // namespace

std::string HttpUtil::UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The worst case is three output characters for each input byte, so the string never has to grow
  // again.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // char may be signed; without the cast a byte such as 0xC3 could be negative, and c >> 4 would
    // index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*') {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      // Multi-byte characters are escaped byte by byte: é, the bytes C3 A9, becomes %C3%A9.
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::string HttpUtil::BuildUrl(std::string_view host, std::string_view path, const TextMap* querys) {
  // Host and path are joined as they are, so the slash between them must come from one of the two.
  std::string url(host);
  url.append(path);
  if (querys && !querys->empty()) {
    url.push_back('?');
    bool first = true;
    for (const auto& [k, v] : *querys) {
      if (!first) url.push_back('&');
      first = false;
      // Only the value is encoded, so keys must already be plain address characters. The entries
      // a="1 2" and b="" give "?a=1+2&b=".
      url.append(k).append("=").append(UrlEncode(v));
    }
  }
  return url;
}

std::string HttpUtil::BuildBody(const TextMap& bodys) {
  std::string body;
  bool first = true;
  for (const auto& [k, v] : bodys) {
    if (!first) body.push_back('&');
    first = false;
    // An entry with an empty key carries a ready-made payload, such as a JSON text, which form
    // encoding would alter.
    if (k.empty()) body.append(v);
    else body.append(k).append("=").append(UrlEncode(v));
  }
  return body;
}

std::string HttpUtil::NewNonce() {
  unsigned char b[16];
  // RAND_bytes answers 1 only on success; otherwise the content of b cannot be relied on, so the
  // fallback rewrites all 16 bytes.
  if (RAND_bytes(b, sizeof b) != 1) {
    // The nonce only guards against replay; it need not be secret, only fresh.
    std::random_device rd;
    for (auto& x : b) x = static_cast<unsigned char>(rd());
  }
  // The high four bits become 4 and the low four stay random: 0xAB turns into 0x4B.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  // The top two bits become binary 10, so this group starts with 8, 9, a or b: 0xFF turns into
  // 0xBF.
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping: 32 digits and 4 dashes.
    if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
    s.push_back(kHex[b[i] >> 4]);
    s.push_back(kHex[b[i] & 0xF]);
  }
  return s;
}

std::optional<HttpResponse> HttpUtil::HttpGet(std::string_view host, std::string_view path, std::string_view appKey,
                                              std::string_view appSecret, int timeout, TextMap* headers,
                                              const TextMap* querys,
                                              const std::vector<std::string>* signHeaderPrefixList,
                                              std::string_view caFile) {
  // DoHttp sends no body with GET, so null is passed to keep the signature in step with what is
  // sent.
  return DoHttp(HttpMethod::GET, host, path, appKey, appSecret, timeout, headers, querys, nullptr,
                signHeaderPrefixList, caFile);
}

std::optional<HttpResponse> HttpUtil::HttpPost(std::string_view host, std::string_view path, std::string_view appKey,
                                               std::string_view appSecret, int timeout, TextMap* headers,
                                               const TextMap* querys, const TextMap* bodys,
                                               const std::vector<std::string>* signHeaderPrefixList,
                                               std::string_view caFile) {
  return DoHttp(HttpMethod::POST, host, path, appKey, appSecret, timeout, headers, querys, bodys,
                signHeaderPrefixList, caFile);
}

std::optional<HttpResponse> HttpUtil::HttpPut(std::string_view host, std::string_view path, std::string_view appKey,
                                              std::string_view appSecret, int timeout, TextMap* headers,
                                              const TextMap* querys, const TextMap* bodys,
                                              const std::vector<std::string>* signHeaderPrefixList,
                                              std::string_view caFile) {
  return DoHttp(HttpMethod::PUT, host, path, appKey, appSecret, timeout, headers, querys, bodys,
                signHeaderPrefixList, caFile);
}

std::optional<HttpResponse> HttpUtil::HttpDelete(std::string_view host, std::string_view path,
                                                 std::string_view appKey, std::string_view appSecret, int timeout,
                                                 TextMap* headers, const TextMap* querys,
                                                 const std::vector<std::string>* signHeaderPrefixList,
                                                 std::string_view caFile) {
  // DoHttp would send a body with DELETE if it were given one; the null here is what keeps the
  // request without a body.
  return DoHttp(HttpMethod::DELETE, host, path, appKey, appSecret, timeout, headers, querys, nullptr,
                signHeaderPrefixList, caFile);
}

std::optional<HttpResponse> HttpUtil::HttpHead(std::string_view host, std::string_view path, std::string_view appKey,
                                               std::string_view appSecret, int timeout, TextMap* headers,
                                               const TextMap* querys,
                                               const std::vector<std::string>* signHeaderPrefixList,
                                               std::string_view caFile) {
  return DoHttp(HttpMethod::HEAD, host, path, appKey, appSecret, timeout, headers, querys, nullptr,
                signHeaderPrefixList, caFile);
}

std::optional<HttpResponse> HttpUtil::DoHttp(std::string_view method, std::string_view host, std::string_view path,
                                             std::string_view appKey, std::string_view appSecret, int timeout,
                                             TextMap* headers, const TextMap* querys, const TextMap* bodys,
                                             const std::vector<std::string>* signHeaderPrefixList,
                                             std::string_view caFile) {
  TextMap ownHeaders;
  // A caller's map still holds the gateway headers after the call, so one map must not serve two
  // requests at the same time. Using it again replaces the timestamp, nonce and key instead of
  // adding second ones.
  TextMap& h = headers ? *headers : ownHeaders;
  h.set(SystemHeader::X_CA_TIMESTAMP, DateUtil::ConvertDateTimeInt(std::chrono::system_clock::now()));
  h.set(SystemHeader::X_CA_NONCE, NewNonce());
  h.set(SystemHeader::X_CA_KEY, appKey);
  // Runs once the three headers above are in h, so they are there to be signed. The same query and
  // body maps must be used for the address and body below, or the signature would not fit the
  // request.
  const auto signature = SignUtil::Sign(path, method, appSecret, h, querys, bodys, signHeaderPrefixList);
  if (!signature) {
    engine::log::error("HTTP request not sent: a parameter occurs in both the query and the body");
    return std::nullopt;
  }
  // The signature depends on the headers above, so it is set after Sign, yet before the loop below
  // copies h into the request.
  h.set(SystemHeader::X_CA_SIGNATURE, *signature);

  HttpRequest request;
  request.method = std::string(method);
  request.url = BuildUrl(host, path, querys);
  request.timeoutMs = timeout;
  request.caFile = std::string(caFile);
  request.maxResponseBytes = kMaxBodyBytes;
  for (const auto& [name, value] : h) request.headers.emplace_back(name, value);
  if (bodys && !bodys->empty() && method != HttpMethod::GET && method != HttpMethod::HEAD)
    request.body = BuildBody(*bodys);
  HttpResult result = HttpClient::perform(request);
  if (!result.ok()) {
    // The address holds the player's identity number and name, so it stays out of the log.
    engine::log::error(std::string("HTTP ") + request.method + " " + std::string(host) + std::string(path) +
                       " failed: " + result.error);
    return std::nullopt;
  }
  return std::move(result.response);
}

}  // namespace klotski
