// A time server's reply is outside input: any datagram may arrive on the client's port. The
// checks must never crash, must ignore whatever does not echo the request, and must give a
// finite offset for what they accept.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/util/sntp_client.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using klotski::SntpClient;
  // The request's transmit time: the reply's own originate field half the time (so the checks
  // past the echo are reached), else the first bytes.
  std::uint64_t transmit = 0;
  if (size >= SntpClient::kPacketSize && (data[0] & 1)) {
    for (int i = 24; i < 32; ++i) transmit = (transmit << 8) | data[i];
  } else {
    for (size_t i = 0; i < 8 && i < size; ++i) transmit = (transmit << 8) | data[i];
  }
  const double t1 = 1.7e12, t4 = t1 + 20;
  bool ignore = false;
  const klotski::SntpAnswer a = SntpClient::ReadReply(data, size, transmit, t1, t4, &ignore);
  if (ignore && a.ok) __builtin_trap();
  if (a.ok && (!std::isfinite(a.offsetMs) || !std::isfinite(a.roundTripMs) || a.roundTripMs < 0)) __builtin_trap();
  if (a.ok && (size < SntpClient::kPacketSize || (data[0] & 7) != 4 || data[1] == 0 || data[1] > 15 ||
               (data[0] >> 6) == 3))
    __builtin_trap();
  return 0;
}
