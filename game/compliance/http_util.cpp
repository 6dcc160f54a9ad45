#include "game/compliance/http_util.hpp"

#include <curl/curl.h>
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

struct Transfer {
  HttpResponse response;
  bool bodyTooLarge = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->response.body.size() + n > kMaxBodyBytes) {
    t->bodyTooLarge = true;
    return 0;  // makes libcurl stop with a write error
  }
  t->response.body.append(data, n);
  return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    t->response.headers.clear();  // an interim (1xx) response's headers are not the reply's
    return n;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  t->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  return n;
}

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// "Name: value"; libcurl sends an empty value only in its "Name;" form.
std::string headerLine(std::string_view name, std::string_view value) {
  std::string line(name);
  if (value.empty()) line.push_back(';');
  else line.append(": ").append(value);
  return line;
}

}  // namespace

std::string HttpUtil::UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*') {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::string HttpUtil::BuildUrl(std::string_view host, std::string_view path, const TextMap* querys) {
  std::string url(host);
  url.append(path);
  if (querys && !querys->empty()) {
    url.push_back('?');
    bool first = true;
    for (const auto& [k, v] : *querys) {
      if (!first) url.push_back('&');
      first = false;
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
    if (k.empty()) body.append(v);
    else body.append(k).append("=").append(UrlEncode(v));
  }
  return body;
}

std::string HttpUtil::NewNonce() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) {
    // The nonce only guards against replay; it need not be secret, only fresh.
    std::random_device rd;
    for (auto& x : b) x = static_cast<unsigned char>(rd());
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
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
  TextMap& h = headers ? *headers : ownHeaders;
  h.set(SystemHeader::X_CA_TIMESTAMP, DateUtil::ConvertDateTimeInt(std::chrono::system_clock::now()));
  h.set(SystemHeader::X_CA_NONCE, NewNonce());
  h.set(SystemHeader::X_CA_KEY, appKey);
  const auto signature = SignUtil::Sign(path, method, appSecret, h, querys, bodys, signHeaderPrefixList);
  if (!signature) {
    engine::log::error("HTTP request not sent: a parameter occurs in both the query and the body");
    return std::nullopt;
  }
  h.set(SystemHeader::X_CA_SIGNATURE, *signature);

  initCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    engine::log::error("HTTP request not sent: no transfer handle");
    return std::nullopt;
  }
  CURL* c = curl.get();
  const std::string url = BuildUrl(host, path, querys);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // HTTP/1.1 keeps the connection alive by default; the handle closes it when the call ends.
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string ca(caFile);
  if (!ca.empty()) {
    // Only the configured authority is trusted, not the system folder besides it.
    curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  }

  const std::string methodText(method);
  std::string body;
  if (method == HttpMethod::GET) {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (method == HttpMethod::HEAD) {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, methodText.c_str());
  }
  if (bodys && !bodys->empty() && method != HttpMethod::GET && method != HttpMethod::HEAD) {
    body = BuildBody(*bodys);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  }

  std::unique_ptr<curl_slist, SlistDeleter> list;
  auto append = [&list](const std::string& line) { list.reset(curl_slist_append(list.release(), line.c_str())); };
  // Without these libcurl would add "Accept: */*" and, with a body, a form "Content-Type" (either
  // breaks the signature, which has empty lines for them), and for larger bodies the 100-continue
  // handshake.
  if (!h.contains(HttpHeader::HTTP_HEADER_ACCEPT)) append("Accept:");
  if (!h.contains(HttpHeader::HTTP_HEADER_CONTENT_TYPE)) append("Content-Type:");
  append("Expect:");
  for (const auto& [name, value] : h) append(headerLine(name, value));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());

  Transfer transfer;
  transfer.response.method = methodText;
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // The address holds the player's identity number and name, so it stays out of the log.
    std::string why = transfer.bodyTooLarge ? "reply larger than 1 MiB" : errorText[0] ? errorText : curl_easy_strerror(rc);
    engine::log::error(std::string("HTTP ") + methodText + " " + std::string(host) + std::string(path) +
                       " failed: " + why);
    return std::nullopt;
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  transfer.response.statusCode = status;
  return std::move(transfer.response);
}

}  // namespace klotski
