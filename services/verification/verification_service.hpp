#pragma once
// The identity-verification API as a local HTTPS service, for tests and for trying the
// verification screen by hand. It serves GET "/idcheck/life" as the gateway does:
//   - "X-Ca-Key" must be the configured app key                 (400 "Invalid AppKey")
//   - "X-Ca-Signature" must be present                          (400 "Empty Signature")
//   - the signature is recomputed from the request as received, over the headers named in
//     "X-Ca-Signature-Headers", with the configured app secret  (400 "Invalid Signature, Server StringToSign:`...`")
//   - "X-Ca-Signature-Headers" names "X-Ca-Nonce" and "X-Ca-Timestamp", so neither can be
//     changed without the secret    (400 "X-Ca-Nonce and X-Ca-Timestamp must be signed")
//   - "X-Ca-Timestamp" within 15 minutes of the service's clock (400 "Invalid Timestamp" / "Timestamp Expired")
//   - "X-Ca-Nonce" present and not seen in the last 15 minutes  (400 "X-Ca-Nonce is required" / "Nonce Used")
//   - "Authorization" must be "APPCODE " + the app code          (403 "Unauthorized")
// Refusals carry the reason in "X-Ca-Error-Message". A request that passes gets a reply record
// from the table of test identities: the pair matches (isok true), the name differs (isok false)
// or the number is unknown (error_code 1).
// It listens on loopback only, over a server that bounds what a client may cost (see
// bounded_https_server.hpp: a deadline per request, capped headers and bodies, a quick 503 when
// every worker is busy); the limits are options.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/protocol/name_code_result.hpp"
#include "services/verification/bounded_https_server.hpp"

namespace klotski {

struct VerificationIdentity {
  std::string idcard;
  std::string realname;
  IdCardInfor details;
};

struct VerificationServiceOptions {
  std::string appKey;
  std::string appSecret;
  std::string appcode;
  std::vector<VerificationIdentity> identities = defaultIdentities();
  // Milliseconds since 1970 by the service's clock; tests move it to expire timestamps.
  std::function<std::int64_t()> nowMs;
  BoundedHttpsServer::Limits limits;

  static std::vector<VerificationIdentity> defaultIdentities();
};

class VerificationService {
 public:
  static constexpr std::int64_t kWindowMs = 15 * 60 * 1000;
  static constexpr int kNotFoundCode = 1;

  // Keeps its own references to the certificate and key.
  VerificationService(VerificationServiceOptions options, X509* certificate, EVP_PKEY* key);
  ~VerificationService();
  VerificationService(const VerificationService&) = delete;
  VerificationService& operator=(const VerificationService&) = delete;

  // Binds 127.0.0.1 (port 0: any free port), starts serving on a thread and waits until it
  // runs. Answers the port, or -1 when it cannot listen.
  int start(int port = 0);
  void stop();
  int port() const { return server_->port(); }

  // The gateway's text to sign for a request, recomputed from what the server received:
  // method, the four fixed header lines, the headers named in "X-Ca-Signature-Headers" (sorted),
  // and the path with the sorted parameters.
  static std::string serverStringToSign(const std::string& method, const std::string& path,
                                        const std::multimap<std::string, std::string>& params,
                                        const std::function<std::string(const std::string&)>& header);

 private:
  struct Answer;
  Answer answer(const std::string& method, const std::string& path,
                const std::multimap<std::string, std::string>& params,
                const std::function<std::string(const std::string&)>& header,
                const std::function<bool(const std::string&)>& hasHeader);
  std::int64_t now() const;

  VerificationServiceOptions options_;
  std::unique_ptr<BoundedHttpsServer> server_;
  std::mutex nonceMutex_;
  std::map<std::string, std::int64_t> nonces_;  // nonce -> when it was first seen
};

}  // namespace klotski
