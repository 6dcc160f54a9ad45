/*
 * Answers SNTP requests over UDP on the loopback address, with a clock shifted by offsetMs_ and,
 * on demand, replies that are wrong in one chosen way. start() binds the socket and launches a
 * thread running serve(), which waits on both the socket and a pipe; stop() writes to the pipe,
 * joins the thread and closes the descriptors. The offset and reply kind are loaded afresh for
 * each request, so a change applies without a restart.
 */
#include "services/sntp/sntp_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "game/util/sntp_client.hpp"

namespace klotski {
namespace {

// Writes the most significant byte first, the order NTP uses on the wire.
void put64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

SntpServer::~SntpServer() { stop(); }

// Port 0 lets the system pick a free port, which getsockname then reports. Calling it while
// running returns the current port, and failure returns -1.
int SntpServer::start(int port) {
  if (fd_ >= 0) return port_;
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t len = sizeof addr;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
    stop();
    return -1;
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
  return port_;
}

void SntpServer::stop() {
  if (thread_.joinable()) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe_[1], &b, 1);
    thread_.join();
  }
  // Closed only after the join, since serve() uses them until it returns. Resetting them to -1
  // makes a second stop() harmless and lets start() run again.
  for (int* fd : {&fd_, &stopPipe_[0], &stopPipe_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  port_ = -1;
}

void SntpServer::serve() {
  for (;;) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents) return;
    std::uint8_t req[SntpClient::kPacketSize * 2];
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    const ssize_t n = ::recvfrom(fd_, req, sizeof req, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    // Short packets and those whose low three bits are not 3, client mode, are dropped uncounted.
    if (n < static_cast<ssize_t>(SntpClient::kPacketSize) || (req[0] & 0x07) != 3) continue;
    ++requests_;
    const auto reply = static_cast<Reply>(reply_.load());
    if (reply == Reply::Silent) continue;

    const double offset = offsetMs_.load();
    std::uint8_t out[SntpClient::kPacketSize] = {};
    const int version = (req[0] >> 3) & 0x07;
    // A first byte of 0x23 is version 4, mode 3, and is answered with 0x24.
    out[0] = static_cast<std::uint8_t>((version << 3) | 4);  // leap 0, the request's version, mode 4
    out[1] = 1;                                              // a primary server
    out[2] = req[2];                                         // poll, copied
    out[3] = static_cast<std::uint8_t>(-20);                 // about a microsecond
    std::memcpy(out + 12, "LOCL", 4);
    const std::uint64_t received = SntpClient::ToNtp(nowMs() + offset);
    put64(out + 16, received);                // reference time
    std::memcpy(out + 24, req + 40, 8);       // originate = the request's transmit
    put64(out + 32, received);
    put64(out + 40, SntpClient::ToNtp(nowMs() + offset));
    // The reply is complete and correct by now, so each case spoils just one aspect of it. XOR
    // with a nonzero value is certain to change the echoed timestamp's last byte.
    switch (reply) {
      case Reply::WrongOrigin: out[31] ^= 0x5A; break;
      case Reply::KissOfDeath:
        out[1] = 0;
        std::memcpy(out + 12, "RATE", 4);
        break;
      case Reply::Unsynchronised: out[0] |= 0xC0; break;
      case Reply::ClientMode: out[0] = static_cast<std::uint8_t>((out[0] & 0xF8) | 3); break;
      case Reply::ZeroTransmit: std::memset(out + 40, 0, 8); break;
      default: break;
    }
    ::sendto(fd_, out, sizeof out, 0, reinterpret_cast<sockaddr*>(&from), fromLen);
  }
}

}  // namespace klotski
