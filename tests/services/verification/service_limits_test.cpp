// The local verification service against hostile clients on loopback: signatures that leave the
// replay values unsigned, oversized heads and bodies, silent and trickling clients, and more
// clients than workers. The slow-client cases open a bounded number of connections and finish
// within a few seconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/compliance/date_util.hpp"
#include "game/compliance/dictionary_util.hpp"
#include "game/compliance/sign_util.hpp"
#include "services/verification/certificate_authority.hpp"
#include "services/verification/verification_service.hpp"

namespace klotski {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAppKey = "203812345";
constexpr const char* kAppSecret = "Abcdefghijklmnopqrstuvwxyz012345";
constexpr const char* kAppcode = "0123456789abcdef0123456789abcdef";
constexpr const char* kTarget = "/idcheck/life?cardNo=11010519491231002X&realName=%E5%BC%A0%E4%B8%89";

int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  timeval tv{2, 0};  // no read or write of the test waits longer
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  return fd;
}

// True when the server closes the connection within the time (a read sees the end or an error).
// Bytes that arrive first (a TLS alert, say) are read past.
bool closedWithin(int fd, std::chrono::milliseconds within) {
  const auto end = Clock::now() + within;
  char buf[512];
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
  }
  return false;
}

// A TLS client that sends exactly the bytes it is given (the test trusts any certificate).
class RawClient {
 public:
  explicit RawClient(int port) : fd_(connectTo(port)) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    ok_ = fd_ >= 0 && SSL_connect(ssl_) == 1;
  }
  ~RawClient() {
    SSL_free(ssl_);
    SSL_CTX_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }
  int fd() const { return fd_; }
  bool send(const std::string& bytes) {
    return ok_ && SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
  }
  // Everything until the server closes (or the read time-out passes).
  std::string reply() {
    std::string out;
    char buf[4096];
    int n;
    while (ok_ && (n = SSL_read(ssl_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }

 private:
  int fd_;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  bool ok_ = false;
};

enum class Signed { All, NoNonce, NoTimestamp, Neither };

// A request as the game's client writes it; `sign` chooses which replay values the signature
// covers (the others are added after signing, as a replaying attacker would).
std::string request(Signed sign, const std::string& nonce) {
  TextMap headers{{"Content-Type", "application/text; charset=utf-8"},
                  {"Accept", "application/text; charset=utf-8"},
                  {"Authorization", std::string("APPCODE ") + kAppcode},
                  {"X-Ca-Key", kAppKey}};
  const std::string timestamp = DateUtil::ConvertDateTimeInt(std::chrono::system_clock::now());
  const bool signNonce = sign == Signed::All || sign == Signed::NoTimestamp;
  const bool signTimestamp = sign == Signed::All || sign == Signed::NoNonce;
  if (signTimestamp) headers.set("X-Ca-Timestamp", timestamp);
  if (signNonce) headers.set("X-Ca-Nonce", nonce);
  const TextMap query{{"cardNo", "11010519491231002X"}, {"realName", "张三"}};
  const std::vector<std::string> list{"Authorization"};
  headers.set("X-Ca-Signature", *SignUtil::Sign("/idcheck/life", "GET", kAppSecret, headers, &query, nullptr, &list));
  if (!signTimestamp) headers.set("X-Ca-Timestamp", timestamp);
  if (!signNonce) headers.set("X-Ca-Nonce", nonce);
  std::string text = std::string("GET ") + kTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto& [k, v] : headers) text += k + ": " + v + "\r\n";
  return text + "\r\n";
}

std::string statusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

class ServiceLimitsTest : public ::testing::Test {
 protected:
  void start(BoundedHttpsServer::Limits limits = {}) {
    static const CertificateAuthority ca("klotski limits test CA");
    cert_ = ca.issueServerCertificate("verification.test", {"IP:127.0.0.1"});
    VerificationServiceOptions options;
    options.appKey = kAppKey;
    options.appSecret = kAppSecret;
    options.appcode = kAppcode;
    options.limits = limits;
    service_ = std::make_unique<VerificationService>(std::move(options), cert_.certificate.get(), cert_.key.get());
    ASSERT_GT(service_->start(), 0);
  }
  std::string ask(const std::string& bytes) {
    RawClient c(service_->port());
    EXPECT_TRUE(c.ok());
    c.send(bytes);
    return c.reply();
  }
  IssuedCertificate cert_;
  std::unique_ptr<VerificationService> service_;
};

// A signature that leaves the nonce or the timestamp out lets anyone who saw the request send it
// again with fresh values: such a request is refused however often it comes.
TEST_F(ServiceLimitsTest, ReplayValuesMustBeSigned) {
  start();
  EXPECT_EQ(statusLine(ask(request(Signed::All, "9d0a7a52-1111-4e2f-9b1a-5c6d7e8f9a0b"))), "HTTP/1.1 200 OK");
  int fresh = 0;
  for (Signed sign : {Signed::NoNonce, Signed::NoTimestamp, Signed::Neither}) {
    for (int replay = 0; replay < 2; ++replay) {
      const std::string reply = ask(request(sign, "9d0a7a52-2222-4e2f-9b1a-00000000000" + std::to_string(fresh++)));
      EXPECT_EQ(statusLine(reply), "HTTP/1.1 400 Bad Request") << static_cast<int>(sign);
      EXPECT_NE(reply.find("X-Ca-Error-Message: X-Ca-Nonce and X-Ca-Timestamp must be signed\r\n"), std::string::npos)
          << reply;
    }
  }
}

TEST_F(ServiceLimitsTest, HeadAndBodyAreCapped) {
  start();
  const std::string good = request(Signed::All, "9d0a7a52-3333-4e2f-9b1a-5c6d7e8f9a0b");
  // Many small headers: no line is long, the head as a whole is too big.
  std::string padded = good.substr(0, good.size() - 2);
  for (int i = 0; i < 200; ++i) padded += "X-Pad-" + std::to_string(i) + ": " + std::string(100, 'p') + "\r\n";
  EXPECT_EQ(statusLine(ask(padded + "\r\n")), "HTTP/1.1 431 Request Header Fields Too Large");

  // A body declared far over the cap is refused before a byte of it is sent.
  const auto before = Clock::now();
  EXPECT_EQ(statusLine(ask("GET /idcheck/life HTTP/1.1\r\nContent-Length: 1000000000\r\n\r\n")),
            "HTTP/1.1 413 Payload Too Large");
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));

  // A body at the cap is read, dropped, and the request checked as usual (it carries no key).
  const std::size_t cap = BoundedHttpsServer::Limits{}.maxBodyBytes;
  const std::string atCap = ask("GET /idcheck/life HTTP/1.1\r\nContent-Length: " + std::to_string(cap) + "\r\n\r\n" +
                                std::string(cap, 'b'));
  EXPECT_EQ(statusLine(atCap), "HTTP/1.1 400 Bad Request");
  EXPECT_NE(atCap.find("X-Ca-Error-Message: Invalid AppKey"), std::string::npos) << atCap;
}

TEST_F(ServiceLimitsTest, SlowClientsAreCutOffAndOverloadIsAnsweredAtOnce) {
  BoundedHttpsServer::Limits limits;
  limits.workers = 2;
  limits.requestTimeoutMs = 1000;
  limits.busyTimeoutMs = 500;
  start(limits);
  // More silent clients than the service has workers (and than a thread pool of the machine's
  // size would have): they connect and never say a word.
  const auto opened = Clock::now();
  std::vector<int> silent;
  for (int i = 0; i < 16; ++i) silent.push_back(connectTo(service_->port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  // Every worker is waiting on a silent client: a real request is told so at once.
  const auto asked = Clock::now();
  const std::string busy = ask(request(Signed::All, "9d0a7a52-4444-4e2f-9b1a-5c6d7e8f9a0b"));
  EXPECT_EQ(statusLine(busy), "HTTP/1.1 503 Service Unavailable") << busy;
  EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(400));

  // Each silent client is cut off at its deadline.
  for (int fd : silent) {
    ASSERT_GE(fd, 0);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(opened + std::chrono::milliseconds(1500) -
                                                                              Clock::now());
    EXPECT_TRUE(closedWithin(fd, std::max(left, std::chrono::milliseconds(1)))) << "a silent client was kept";
    ::close(fd);
  }
  EXPECT_EQ(statusLine(ask(request(Signed::All, "9d0a7a52-5555-4e2f-9b1a-5c6d7e8f9a0b"))), "HTTP/1.1 200 OK");

  // A client that trickles its head a byte at a time, each byte well within any read time-out,
  // is cut off at the request's deadline too.
  RawClient trickle(service_->port());
  ASSERT_TRUE(trickle.ok());
  const std::string head = request(Signed::All, "9d0a7a52-6666-4e2f-9b1a-5c6d7e8f9a0b");
  const auto started = Clock::now();
  bool cut = false;
  for (std::size_t i = 0; i + 2 < head.size() && Clock::now() - started < std::chrono::seconds(3); ++i) {
    if (!trickle.send(head.substr(i, 1)) || closedWithin(trickle.fd(), std::chrono::milliseconds(100))) {
      cut = true;
      break;
    }
  }
  EXPECT_TRUE(cut) << "the trickling client was served for " << head.size() << " bytes";
  EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(1600));
}

}  // namespace
}  // namespace klotski
