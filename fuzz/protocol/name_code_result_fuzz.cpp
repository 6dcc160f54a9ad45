// A verification reply body comes from the network: any bytes must give a record or none.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.hpp"
#include "game/protocol/name_code_result.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::log::setStderrEnabled(false), true);
  (void)quiet;
  klotski::parseNameCodeResult(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
