/*
 * Asks an SNTP server for the time over UDP and works out how far the device clock is from it.
 * Query does the blocking work: it resolves the host, sends one request and passes each datagram
 * to ReadReply until one answers or the deadline passes. Start runs Query on a detached thread and
 * returns a Pending that the caller polls with Finished and then reads with Answer. Failures
 * travel as an SntpAnswer with an error text.
 */
#include "game/util/sntp_client.hpp"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "game/util/util_config.hpp"

namespace klotski {
namespace {

using Steady = std::chrono::steady_clock;

double deviceNowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Assembles the value byte by byte in network order, so the host's own byte order does not matter.
std::uint64_t readBig64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

void writeBig64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

SntpAnswer failure(std::string why) {
  SntpAnswer a;
  a.error = std::move(why);
  return a;
}

// Closes the socket when the query ends.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

// The four bytes come from the network without a terminator, so only printable ASCII is let into
// the error text.
std::string kissCode(const std::uint8_t* refId) {
  std::string code;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(refId[i]);
    if (c >= 0x20 && c < 0x7F) code.push_back(c);
  }
  return code.empty() ? "(no code)" : code;
}

}  // namespace

// Accepts "host", "host:port", "[v6]" and "[v6]:port"; the port is 123 when none is given. An
// address with several colons and no brackets is taken whole as the host. Host and port are
// assigned only at the end, so a false return leaves the options unchanged.
bool SntpOptions::SetServer(const std::string& server) {
  std::string h = server;
  int p = 123;
  if (!h.empty() && h.front() == '[') {
    const std::size_t close = h.find(']');
    if (close == std::string::npos) return false;
    const std::string rest = h.substr(close + 1);
    h = h.substr(1, close - 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      char* end = nullptr;
      const long v = std::strtol(rest.c_str() + 1, &end, 10);
      if (rest.size() == 1 || *end != '\0' || v <= 0 || v > 65535) return false;
      p = static_cast<int>(v);
    }
  } else if (const std::size_t colon = h.rfind(':');
             colon != std::string::npos && h.find(':') == colon) {  // one colon: host:port
    char* end = nullptr;
    const std::string portText = h.substr(colon + 1);
    const long v = std::strtol(portText.c_str(), &end, 10);
    if (portText.empty() || *end != '\0' || v <= 0 || v > 65535) return false;
    p = static_cast<int>(v);
    h.resize(colon);
  }
  if (h.empty()) return false;
  host = std::move(h);
  port = p;
  return true;
}

SntpOptions SntpOptions::FromSettings() {
  SntpOptions o;
  std::string server;
  if (const char* env = std::getenv("KLOTSKI_SNTP_SERVER"); env && *env) server = env;
  else if (auto configured = UtilConfig::ReadString("sntpServer")) server = *configured;
  // A malformed setting clears the host, so Query reports that no server is configured.
  if (!server.empty() && !o.SetServer(server)) o.host.clear();
  return o;
}

// Seconds since 1900 go in the upper 32 bits and the binary fraction in the lower 32. For 1500 ms
// the upper half is 1 + kUnixEpochNtpSeconds and the lower half is 0.5 * 2^32 = 2147483648. The
// mask lets the seconds wrap in 2036, which FromNtp undoes.
std::uint64_t SntpClient::ToNtp(double unixMs) {
  const double seconds = std::floor(unixMs / 1000.0);
  const double fraction = unixMs / 1000.0 - seconds;
  const auto s = static_cast<std::uint64_t>(static_cast<std::int64_t>(seconds) +
                                            static_cast<std::int64_t>(kUnixEpochNtpSeconds)) & 0xFFFFFFFFULL;
  auto f = static_cast<std::uint64_t>(fraction * 4294967296.0);
  // For a tiny negative input the fraction can round to exactly 1.0, giving 2^32, which would
  // spill into the seconds.
  if (f > 0xFFFFFFFFULL) f = 0xFFFFFFFFULL;
  return (s << 32) | f;
}

double SntpClient::FromNtp(std::uint64_t ntp) {
  const std::uint64_t s = ntp >> 32;
  const std::uint64_t f = ntp & 0xFFFFFFFFULL;
  // Top bit set: 1968..2036 counted from 1900; clear: 2036..2104 counted from 2036-02-07.
  const std::int64_t unixSeconds = (s & 0x80000000ULL) ? static_cast<std::int64_t>(s) - static_cast<std::int64_t>(kUnixEpochNtpSeconds)
                                                       : static_cast<std::int64_t>(s + 0x100000000ULL) -
                                                             static_cast<std::int64_t>(kUnixEpochNtpSeconds);
  return static_cast<double>(unixSeconds) * 1000.0 + static_cast<double>(f) * 1000.0 / 4294967296.0;
}

void SntpClient::WriteRequest(std::uint8_t* packet, std::uint64_t transmit) {
  std::memset(packet, 0, kPacketSize);
  // All other fields except the transmit time stay zero. A server copies that time into bytes 24
  // to 31 of its reply, where ReadReply looks for it.
  packet[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
  writeBig64(packet + 40, transmit);
}

// Sets *ignore when the datagram is not an answer to this request, which tells Query to go on
// waiting; any other failure ends the query. The size test comes first because the fixed offsets
// below need a full packet.
SntpAnswer SntpClient::ReadReply(const std::uint8_t* reply, std::size_t size, std::uint64_t transmit, double t1Ms,
                                 double t4Ms, bool* ignore) {
  *ignore = false;
  // Only a reply to this very request may say anything, even a kiss-o'-death: anyone can send
  // a datagram to an open port.
  if (size < kPacketSize || readBig64(reply + 24) != transmit) {
    *ignore = true;
    return failure("a reply that does not answer the request");
  }
  const int leap = reply[0] >> 6;
  const int mode = reply[0] & 0x07;
  const int stratum = reply[1];
  if (mode != 4) return failure("not a server reply (mode " + std::to_string(mode) + ")");
  // Tested before the leap indicator, because a kiss-o'-death may also carry leap 3 and its code
  // would then be lost from the error.
  if (stratum == 0) return failure("kiss-o'-death " + kissCode(reply + 12));
  if (leap == 3) return failure("server not synchronised (leap indicator 3)");
  if (stratum > 15) return failure("server not synchronised (stratum " + std::to_string(stratum) + ")");
  const std::uint64_t receive = readBig64(reply + 32);
  const std::uint64_t sent = readBig64(reply + 40);
  if (sent == 0) return failure("no transmit time in the reply");
  const double t3 = FromNtp(sent);
  // Without a receive time the transmit time stands in for it, so the server's processing time
  // counts as travel time.
  const double t2 = receive != 0 ? FromNtp(receive) : t3;
  SntpAnswer a;
  a.ok = true;
  // With t1 = 1000, t2 = 1060, t3 = 1062 and t4 = 1022 the offset is (60 + 40) / 2 = 50 ms, the
  // server being ahead, and the round trip is 22 - 2 = 20 ms. The halving assumes both directions
  // take equally long.
  a.offsetMs = ((t2 - t1Ms) + (t3 - t4Ms)) / 2.0;
  // The device clock may be set back during the query, which would make this negative.
  a.roundTripMs = std::max(0.0, (t4Ms - t1Ms) - (t3 - t2));
  a.serverTimeMs = t3;
  return a;
}

SntpAnswer SntpClient::Query(const SntpOptions& options) {
  if (options.host.empty()) return failure("no time server configured");
  // Uses the steady clock, so changes to the device time do not alter the wait. It starts before
  // the name lookup, so time spent resolving is taken from the time left for the reply.
  const auto deadline = Steady::now() + std::chrono::milliseconds(std::max(0, options.timeoutMs));
  const std::string where = options.host + ":" + std::to_string(options.port);

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(options.host.c_str(), std::to_string(options.port).c_str(), &hints, &found);
  if (rc != 0 || !found) return failure("cannot resolve " + where + ": " + ::gai_strerror(rc));
  Socket sock;
  std::string why = "no usable address for " + where;
  for (addrinfo* ai = found; ai; ai = ai->ai_next) {
    sock.fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    if (sock.fd < 0) continue;
    // Connected: the kernel passes on only datagrams from the server's address and port.
    if (::connect(sock.fd, ai->ai_addr, ai->ai_addrlen) == 0) break;
    why = "cannot reach " + where + ": " + std::strerror(errno);
    ::close(sock.fd);
    // Marks the descriptor as closed, so neither the check below nor Socket's destructor takes it
    // for an open one.
    sock.fd = -1;
  }
  ::freeaddrinfo(found);
  if (sock.fd < 0) return failure(why);

  std::uint8_t packet[kPacketSize];
  const double t1 = deviceNowMs();
  // The low fraction bits (under a tenth of a millisecond) are random, so a reply cannot be
  // forged by guessing our clock.
  std::random_device rd;
  // Eighteen random bits shift the sent value by at most about 0.06 ms. The offset is computed
  // from t1 itself, so they do not affect it.
  const std::uint64_t transmit = ToNtp(t1) ^ (static_cast<std::uint64_t>(rd()) & 0x3FFFFULL);
  WriteRequest(packet, transmit);
  if (::send(sock.fd, packet, sizeof packet, 0) != static_cast<ssize_t>(sizeof packet))
    return failure("cannot send to " + where + ": " + std::strerror(errno));

  for (;;) {
    // Recomputed on each pass, so ignored datagrams cannot prolong the wait. The cast truncates,
    // so less than a millisecond left ends the loop.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
    if (left <= 0) break;
    pollfd p{sock.fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    std::uint8_t reply[kPacketSize * 2];
    const ssize_t n = ::recv(sock.fd, reply, sizeof reply, 0);
    // Taken right after recv, so that parsing does not count as network delay.
    const double t4 = deviceNowMs();
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      // A refused port shows up here (ICMP); waiting longer would not help.
      return failure("no reply from " + where + ": " + std::strerror(errno));
    }
    bool ignore = false;
    SntpAnswer a = ReadReply(reply, static_cast<std::size_t>(n), transmit, t1, t4, &ignore);
    if (!ignore) {
      if (!a.ok) a.error += " from " + where;
      return a;
    }
  }
  return failure("no reply from " + where + " within " + std::to_string(options.timeoutMs) + " ms");
}

// Turns true at the deadline even if the worker is still busy, for example in a slow name lookup,
// so a polling caller is not held up.
bool SntpClient::Pending::Finished() const {
  return answered_.load(std::memory_order_acquire) || Steady::now() >= deadline_;
}

// An answer that arrives after the deadline is still returned by a later call.
SntpAnswer SntpClient::Pending::Answer() const {
  if (!answered_.load(std::memory_order_acquire)) return failure("no reply from the time server in time");
  std::lock_guard lock(lock_);
  return answer_;
}

std::shared_ptr<const SntpClient::Pending> SntpClient::Start(const SntpOptions& options) {
  auto pending = std::make_shared<Pending>();
  // A little slack past the worker's own deadline, so its answer normally wins.
  pending->deadline_ = Steady::now() + std::chrono::milliseconds(std::max(0, options.timeoutMs) + 100);
  if (options.host.empty()) {  // nothing to ask: answered at once, without a worker
    pending->answer_ = Query(options);
    pending->answered_.store(true, std::memory_order_release);
    return pending;
  }
  // The thread holds its own reference to Pending and a copy of the options, so the caller may
  // drop the result at any time.
  std::thread([pending, options] {
    SntpAnswer a = Query(options);
    {
      std::lock_guard lock(pending->lock_);
      pending->answer_ = std::move(a);
    }
    // Set only after the answer is stored; the release pairs with the acquire in Answer, so a
    // reader that sees true also sees the complete answer.
    pending->answered_.store(true, std::memory_order_release);
  }).detach();
  return pending;
}

}  // namespace klotski
