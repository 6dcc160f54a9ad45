/*
 * Drives HttpUtil::HttpGet into three failures without leaving the machine: a peer that never
 * replies, a port nobody listens on, and a scheme that is not HTTP. Each test sets up its
 * LogCapture before the call, then expects a result that tests false and a logged error.
 * SilentListener supplies the local port for the first two.
 */
#include "game/compliance/http_util.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "engine/core/log.hpp"

namespace klotski {
namespace {

// A loopback socket that accepts connections (in the kernel's queue) and never answers.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0 in addr, so the kernel picks a free one. On failure port_ stays 0,
    // which the timeout test asserts against.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0) return;
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentListener() {
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(HttpUtil, TimeOutGivesNoResponse) {
  SilentListener silent;
  ASSERT_GT(silent.port(), 0);
  engine::LogCapture cap;
  TextMap headers;
  const auto start = std::chrono::steady_clock::now();
  // The kernel completes the TCP connect from the listen queue, so the call stalls later, waiting
  // for a TLS reply.
  const auto r = HttpUtil::HttpGet("https://127.0.0.1:" + std::to_string(silent.port()), "/idcheck/life", "k", "s",
                                   300, &headers, nullptr, nullptr);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r);
  // Far above the 300 passed in, so a slow machine passes but a hang fails.
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  EXPECT_TRUE(cap.containsError("failed")) << (cap.errors().empty() ? "" : cap.errors().front());
  // The gateway headers were added to the caller's map before sending.
  for (const char* name : {"X-Ca-Timestamp", "X-Ca-Nonce", "X-Ca-Key", "X-Ca-Signature", "X-Ca-Signature-Headers"})
    EXPECT_TRUE(headers.contains(name)) << name;
}

TEST(HttpUtil, RefusedConnectionGivesNoResponse) {
  int port = 0;
  {
    // The inner scope closes the socket before the request goes out; still open, it would accept
    // the connection.
    SilentListener closed;  // a port that was just free, now closed again
    port = closed.port();
  }
  engine::LogCapture cap;
  EXPECT_FALSE(HttpUtil::HttpGet("http://127.0.0.1:" + std::to_string(port), "/p", "k", "s", 2000, nullptr, nullptr,
                                 nullptr));
  EXPECT_EQ(cap.errors().size(), 1u);
}

TEST(HttpUtil, OnlyHttpAndHttpsAreSpoken) {
  engine::LogCapture cap;
  // The two parts join to a file that exists on Unix systems, so a client that read file URLs
  // would return a result here.
  EXPECT_FALSE(HttpUtil::HttpGet("file:///etc", "/passwd", "k", "s", 1000, nullptr, nullptr, nullptr));
  EXPECT_EQ(cap.errors().size(), 1u);
}

}  // namespace
}  // namespace klotski
