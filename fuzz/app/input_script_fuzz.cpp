// Input scripts come from files on the command line: any text must parse into a bounded event
// list or be refused with a reason, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "apps/klotski/input_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = klotski::InputScript::parse(text, error);
  if (!script && error.empty()) std::abort();  // a refusal must say why
  return 0;
}
