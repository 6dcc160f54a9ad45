#pragma once
// A client of the Simple Network Time Protocol (SNTP, RFC 4330) over UDP: one 48-byte request,
// one checked reply, the offset of the server's clock from the device's.
//
//   SntpOptions o = SntpOptions::FromSettings();           // the configured time server
//   SntpAnswer a = SntpClient::Query(o);                     // blocks up to o.timeoutMs
//   if (a.ok) serverNowMs = deviceNowMs + a.offsetMs;  else log(a.error);
//
//   auto pending = SntpClient::Start(o);                     // the same on a worker thread
//   ... each frame: if (pending->Finished()) use(pending->Answer());
//
// A reply counts only when it comes from the server's address and port, is a server reply
// (mode 4), echoes our transmit time as its originate time, is synchronised (leap indicator not
// 3, stratum 1 to 15) and carries a non-zero transmit time. A reply whose originate time is not
// ours is not an answer to this request and is ignored (waiting goes on); a reply with stratum 0
// is a kiss-o'-death and ends the query with its code. Times are Unix milliseconds.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace klotski {

struct SntpOptions {
  std::string host;  // name or address of the time server; empty: no server configured
  int port = 123;
  int timeoutMs = 1500;  // from sending the request to giving up on a reply

  // "host" or "host:port" ("[v6 address]:port" for IPv6); false for a malformed text.
  bool SetServer(const std::string& server);
  // KLOTSKI_SNTP_SERVER when set and not empty, else "sntpServer" of the utility settings
  // (assets/config/util.json); the time-out stays 1500 ms.
  static SntpOptions FromSettings();
};

struct SntpAnswer {
  bool ok = false;
  double offsetMs = 0;       // server clock minus device clock
  double roundTripMs = 0;    // the exchange's delay, less the server's own time
  double serverTimeMs = 0;   // the server's transmit time (Unix ms)
  std::string error;         // why there is no time ("timed out", "kiss-o'-death RATE", ...)
};

class SntpClient {
 public:
  static constexpr std::size_t kPacketSize = 48;
  // Seconds from 1900-01-01 (the protocol's era 0) to 1970-01-01.
  static constexpr std::uint64_t kUnixEpochNtpSeconds = 2208988800ULL;

  // One query, blocking: name lookup, request, and waiting for a good reply, within timeoutMs
  // (the lookup is included when the name resolves in time).
  static SntpAnswer Query(const SntpOptions& options);

  class Pending {
   public:
    // True once the worker answered or the time-out has passed (a name lookup that hangs does
    // not hold the caller).
    bool Finished() const;
    // The worker's answer; "timed out" when the time-out passed first.
    SntpAnswer Answer() const;

   private:
    friend class SntpClient;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> answered_{false};
    mutable std::mutex lock_;
    SntpAnswer answer_;
  };
  // Query on a worker thread of its own. The worker holds the shared state, so the caller may
  // drop the object at any time.
  static std::shared_ptr<const Pending> Start(const SntpOptions& options);

  // The request: first byte 0x1B (version 3, client mode), transmit time at bytes 40..47.
  static void WriteRequest(std::uint8_t* packet, std::uint64_t transmit);
  // The checks of a reply and the offset, for the request sent with `transmit` at device time
  // t1 (Unix ms) and received at t4. `ignore` is set for a reply that does not answer this
  // request (wait for another); otherwise the answer is final.
  static SntpAnswer ReadReply(const std::uint8_t* reply, std::size_t size, std::uint64_t transmit, double t1Ms,
                              double t4Ms, bool* ignore);

  // 64-bit timestamps: 32 bits of seconds since 1900 and 32 bits of fraction. Seconds with the
  // top bit clear are read in era 1 (from 2036-02-07), as RFC 4330 asks.
  static std::uint64_t ToNtp(double unixMs);
  static double FromNtp(std::uint64_t ntp);
};

}  // namespace klotski
