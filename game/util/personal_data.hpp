#pragma once
// Masking of personal data before it reaches a log: identity numbers and personal names are
// written with most of their characters replaced by "*".
//
//   maskIdNumber("11010519491231002X")   -> "110*************2X"   (first 3 and last 2 kept)
//   maskName("买买提·艾力")               -> "买*****"               (first character kept)
//   maskIdNumbersIn("cardNo=11010519491231002X&x=1") -> "cardNo=110*************2X&x=1"
//   PersonalDataMask mask{number, name};  mask.apply(line)   // the known values, then any number
//
// Characters are UTF-8 code points; each masked code point becomes one "*". Ill-formed bytes
// count as one character each. Thread-safe (no state).
#include <string>
#include <string_view>
#include <vector>

namespace klotski {

// The first 3 and the last 2 characters kept, each other one "*"; a text of 5 characters or
// fewer is masked whole, since keeping 5 would show all of it.
std::string maskIdNumber(std::string_view number);
// The first character kept, each other one "*".
std::string maskName(std::string_view name);

// Every run of ASCII digits that has the shape of a resident identity number (15 digits, 18
// digits, or 17 digits and an "x"/"X"), not part of a longer run of digits, masked as
// maskIdNumber does. Nothing else is touched.
std::string maskIdNumbersIn(std::string_view text);

// Masks known values wherever they stand in a text, in each of the written forms given (for
// example as typed and as encoded in an address), and then any identity number left.
class PersonalDataMask {
 public:
  PersonalDataMask() = default;
  // A number and a name in each of their forms; empty forms are ignored.
  void addNumber(std::string_view form);
  void addName(std::string_view form);
  std::string apply(std::string_view text) const;

 private:
  struct Form {
    std::string text;
    std::string masked;
  };
  void add(std::string_view form, std::string masked);
  std::vector<Form> forms_;  // longest first, so a form is never masked inside a longer one
};

}  // namespace klotski
