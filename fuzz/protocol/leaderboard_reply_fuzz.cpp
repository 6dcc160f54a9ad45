// A leaderboard reply body comes from the network: any bytes must give a success or an error with
// a code, and the records the client reads from a success must read without fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.hpp"
#include "game/protocol/leaderboard_api.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::log::setStderrEnabled(false), true);
  (void)quiet;
  const klotski::ApiReply r = klotski::parseApiReply(std::string_view(reinterpret_cast<const char*>(data), size));
  if (r.ok) {
    if (!r.data.is_object()) __builtin_trap();
    (void)engine::fromJson<klotski::LoginResult>(r.data);
    (void)engine::fromJson<klotski::GetLeaderboardResult>(r.data);
    (void)engine::fromJson<klotski::UpdateUserTitleDisplayNameResult>(r.data);
  } else if (r.error.errorCode == 0) {
    __builtin_trap();  // a failure always names a code
  }
  (void)klotski::errorCodeName(r.errorCode());
  return 0;
}
