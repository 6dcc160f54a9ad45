#pragma once
// Local checks of the real-name input before anything is sent to the verification service:
// a well-formed resident identity number (18 or 15 characters) and a plausible Chinese name.
// Both checks are syntactic only; whether name and number belong together is the service's call.
//
// A "character" is one UTF-16 code unit. The UTF-8 overloads convert first and reject text that
// is not valid UTF-8.
#include <string>
#include <string_view>

namespace klotski {

class IdentityCardValidation {
 public:
  // True for a valid 18-character number (check character per ISO 7064 MOD 11-2, x or X) or a
  // valid 15-character first-generation number. Any other length is false at once.
  static bool CheckIdCard(std::u16string_view idNumber);
  static bool CheckIdCard(std::string_view idNumberUtf8);

  // True for one run of CJK-range characters, or two or three runs joined by "·" or "•".
  static bool CheckName(std::u16string_view name);
  static bool CheckName(std::string_view nameUtf8);

 private:
  static bool CheckIdCard18(std::u16string_view idNumber);
  static bool CheckIdCard15(std::u16string_view idNumber);
};

}  // namespace klotski
