/*
 * Answers signed identity queries over the HTTPS server, comparing a card number and a name with a
 * configured list. The handler lets through only GET on one path and passes the request to
 * answer(), which checks the app key, signature, signed header names, timestamp, nonce and app
 * code in that order before it looks the holder up. For the signature it rebuilds the signed text
 * from the request and computes its HMAC with the shared secret. Requests run on several workers
 * at once; the nonce table they share has its own mutex.
 */
#include "services/verification/verification_service.hpp"

#include <openssl/hmac.h>

#include <algorithm>
#include <chrono>

#include "engine/core/json_io.hpp"

namespace klotski {
namespace {

std::string base64HmacSha256(const std::string& key, const std::string& data) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLength = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), mac, &macLength);
  // Base64 turns each three bytes, or part of three, into four characters: 32 bytes of SHA-256
  // give 4 * 11 = 44. EVP_EncodeBlock also writes a zero after them, which lands on the string's
  // own terminator.
  std::string out(4 * ((macLength + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), mac, static_cast<int>(macLength));
  return out;
}

// Compares without an early exit, so the time taken does not tell how much of a guess was right.
bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // A bit that differs anywhere stays set in diff to the end, so diff is zero only for equal
  // texts.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::vector<std::string> splitNames(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // Runs one step past the end so that the last name is stored without a comma after it. ",a,,b"
  // gives "a" and "b"; spaces are not trimmed.
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == ',') {
      if (i > start) names.push_back(list.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

std::optional<std::int64_t> readMillis(const std::string& text) {
  // Eighteen digits stay below the int64 limit of about 9.2e18, so the sum cannot overflow. A
  // missing header arrives as empty text and is refused here.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

// The outcome of one request. A non-empty errorMessage is sent as the X-Ca-Error-Message header;
// refusals have no body.
struct VerificationService::Answer {
  int status = 200;
  std::string errorMessage;
  std::string body;
};

std::vector<VerificationIdentity> VerificationServiceOptions::defaultIdentities() {
  // Made-up holders with well-formed numbers (valid regions, dates and check characters).
  return {
      {"11010519491231002X", "张三", {"北京市", "北京市", "朝阳区", "北京市朝阳区", "女", "1949-12-31"}},
      {"440106198001010019", "李四", {"广东省", "广州市", "天河区", "广东省广州市天河区", "男", "1980-01-01"}},
      {"650101198808080082", "买买提·艾力", {"新疆维吾尔自治区", "乌鲁木齐市", "市辖区", "新疆维吾尔自治区乌鲁木齐市", "女", "1988-08-08"}},
  };
}

VerificationService::VerificationService(VerificationServiceOptions options, X509* certificate, EVP_PKEY* key)
    : options_(std::move(options)) {
  // Reads options_ and not options, which has been moved from by now. The handler keeps this, so
  // the service must stay at its address while it serves.
  server_ = std::make_unique<BoundedHttpsServer>(certificate, key, options_.limits, [this](const ServedRequest& req) {
    if (req.path != "/idcheck/life") return ServedReply{404, {}, "not found\n", "text/plain; charset=utf-8"};
    if (req.method != "GET") return ServedReply{405, {{"Allow", "GET"}}, {}, {}};
    const Answer a = answer(
        req.method, req.path, req.params, [&req](const std::string& name) { return req.header(name); },
        [&req](const std::string& name) { return req.hasHeader(name); });
    ServedReply reply{a.status, {}, a.body, "application/json; charset=utf-8"};
    if (!a.errorMessage.empty()) reply.headers.emplace_back("X-Ca-Error-Message", a.errorMessage);
    return reply;
  });
}

VerificationService::~VerificationService() { stop(); }

std::int64_t VerificationService::now() const {
  // A supplied clock replaces the system one for the timestamp window and the nonce ages; workers
  // may call it at the same time.
  if (options_.nowMs) return options_.nowMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int VerificationService::start(int port) { return server_->start(port); }

void VerificationService::stop() { server_->stop(); }

std::string VerificationService::serverStringToSign(const std::string& method, const std::string& path,
                                                    const std::multimap<std::string, std::string>& params,
                                                    const std::function<std::string(const std::string&)>& header) {
  std::string text = method + "\n";
  // Each of these gives a line even when the header is absent, so the signer must write the empty
  // lines too.
  for (const char* name : {"Accept", "Content-MD5", "Content-Type", "Date"}) text += header(name) + "\n";
  std::vector<std::string> names = splitNames(header("X-Ca-Signature-Headers"));
  // The order in which the client lists the names does not matter, as both sides sort them.
  std::sort(names.begin(), names.end());
  for (const auto& name : names) text += name + ":" + header(name) + "\n";
  text += path;
  if (!params.empty()) {
    text += "?";
    bool first = true;
    std::string previous;
    for (const auto& [k, v] : params) {
      if (!first && k == previous) continue;  // a repeated key: only its first value is signed
      if (!first) text += "&";
      // The multimap yields keys in sorted order, and an empty value drops its "=": b empty and a
      // = 1 give "?a=1&b".
      text += v.empty() ? k : k + "=" + v;
      previous = k;
      first = false;
    }
  }
  return text;
}

VerificationService::Answer VerificationService::answer(
    const std::string& method, const std::string& path, const std::multimap<std::string, std::string>& params,
    const std::function<std::string(const std::string&)>& header,
    const std::function<bool(const std::string&)>& hasHeader) {
  auto refuse = [](int status, std::string message) { return Answer{status, std::move(message), {}}; };

  if (!sameText(header("X-Ca-Key"), options_.appKey)) return refuse(400, "Invalid AppKey");
  // A missing signature gets its own message, so it can be told from a wrong one.
  if (!hasHeader("X-Ca-Signature")) return refuse(400, "Empty Signature");
  const std::string text = serverStringToSign(method, path, params, header);
  if (!sameText(header("X-Ca-Signature"), base64HmacSha256(options_.appSecret, text))) {
    // Header values cannot hold line feeds, so the text is echoed without them.
    std::string flat = text;
    flat.erase(std::remove(flat.begin(), flat.end(), '\n'), flat.end());
    return refuse(400, "Invalid Signature, Server StringToSign:`" + flat + "`");
  }

  // A replay window means nothing when the values that open it can be changed freely.
  const std::vector<std::string> signedNames = splitNames(header("X-Ca-Signature-Headers"));
  for (const char* required : {"X-Ca-Nonce", "X-Ca-Timestamp"}) {
    // The names are compared with exact case here, unlike the header lookup, so the signer must
    // list them spelled this way.
    if (std::find(signedNames.begin(), signedNames.end(), required) == signedNames.end()) {
      return refuse(400, "X-Ca-Nonce and X-Ca-Timestamp must be signed");
    }
  }

  const auto timestamp = readMillis(header("X-Ca-Timestamp"));
  if (!timestamp) return refuse(400, "Invalid Timestamp");
  const std::int64_t t = now();
  // Timestamps too far ahead are refused like old ones; a difference of exactly kWindowMs still
  // passes.
  if (*timestamp < t - kWindowMs || *timestamp > t + kWindowMs) return refuse(400, "Timestamp Expired");

  const std::string nonce = header("X-Ca-Nonce");
  if (nonce.empty()) return refuse(400, "X-Ca-Nonce is required");
  {
    std::lock_guard lock(nonceMutex_);
    std::erase_if(nonces_, [t](const auto& entry) { return entry.second < t - kWindowMs; });
    // emplace looks up and records in one step under the lock, so of two simultaneous requests
    // with one nonce a single one gets through. The nonce is spent even if the app code is refused
    // below.
    if (!nonces_.emplace(nonce, t).second) return refuse(400, "Nonce Used");
  }

  if (!sameText(header("Authorization"), "APPCODE " + options_.appcode)) return refuse(403, "Unauthorized");

  NameCodeResult reply;
  const auto card = params.find("cardNo");
  const auto name = params.find("realName");
  // A missing parameter is treated as empty text and not as a bad request, so it leads to the
  // ordinary answers below.
  reply.result.idcard = card == params.end() ? "" : card->second;
  reply.result.realname = name == params.end() ? "" : name->second;
  const auto holder = std::find_if(options_.identities.begin(), options_.identities.end(),
                                   [&](const VerificationIdentity& id) { return id.idcard == reply.result.idcard; });
  if (holder == options_.identities.end()) {
    // An unknown number is still a 200 reply; the caller must look at error_code and not only at
    // the HTTP status.
    reply.error_code = kNotFoundCode;
    reply.reason = "no record of this identity number";
  } else {
    reply.reason = "成功";
    // A known number with the wrong name counts as a successful lookup: isok is false, and the
    // details are filled in all the same.
    reply.result.isok = holder->realname == reply.result.realname;
    reply.result.IdCardInfor = holder->details;
  }
  return Answer{200, {}, engine::toJsonText(reply)};
}

}  // namespace klotski
