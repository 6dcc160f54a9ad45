// The identity checks read what the player types: any bytes, as UTF-8 and as UTF-16 code units.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/compliance/identity_card_validation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using klotski::IdentityCardValidation;
  const std::string_view utf8(reinterpret_cast<const char*>(data), size);
  // An accepted number is 15 or 18 ASCII characters, whatever else it holds.
  if (IdentityCardValidation::CheckIdCard(utf8)) {
    if (size != 15 && size != 18) __builtin_trap();
    for (char c : utf8)
      if (static_cast<unsigned char>(c) >= 0x80) __builtin_trap();
  }
  IdentityCardValidation::CheckName(utf8);

  // Copied code unit by code unit: the input bytes need not be aligned for char16_t.
  std::u16string copy(size / 2, u'\0');
  for (size_t i = 0; i < copy.size(); ++i) copy[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  IdentityCardValidation::CheckIdCard(std::u16string_view(copy));
  IdentityCardValidation::CheckName(std::u16string_view(copy));
  return 0;
}
