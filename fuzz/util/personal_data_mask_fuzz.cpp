// Log lines carry whatever the program was given. Masking identity numbers in them must never
// crash, must keep the line's length and everything but the masked digits, and must leave no
// number behind (masking again changes nothing).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/util/personal_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string out = klotski::maskIdNumbersIn(text);
  if (out.size() != text.size()) __builtin_trap();
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] != text[i] && !(out[i] == '*' && text[i] >= '0' && text[i] <= '9')) __builtin_trap();
  if (klotski::maskIdNumbersIn(out) != out) __builtin_trap();

  // Known values, given as the first line, masked wherever they stand.
  const size_t eol = text.find('\n');
  if (eol != std::string_view::npos && eol > 0) {
    klotski::PersonalDataMask mask;
    mask.addNumber(text.substr(0, eol));
    mask.addName(text.substr(0, eol));
    (void)mask.apply(text.substr(eol + 1));
  }
  return 0;
}
