/*
 * Checks identity numbers and names by their form alone, without asking any service. UTF-8 input
 * is first converted to UTF-16 and refused if ill-formed. The UTF-16 overloads then choose the 18
 * or 15 character rules by length, or the name pattern by whether a separator dot is present. In
 * the number checks the early steps protect the later ones: length is settled before indexing, and
 * digits before arithmetic. The split tables and compiled patterns are built once, on first use,
 * and only read afterwards.
 */
#include "game/compliance/identity_card_validation.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace klotski {
namespace {

// The fixed tables, kept as the texts they are published as.
constexpr std::string_view kRegionPrefixes =
    "11x22x35x44x53x12x23x36x45x54x13x31x37x46x61x14x32x41x50x62x15x33x42x51x63x21x34x43x52x64x65x71x81x82x91";
// Weight i belongs to digit i counted from the left. The two-character entry 10 is why the list
// needs separators.
constexpr std::string_view kWeights = "7,9,10,5,8,4,2,1,6,3,7,9,10,5,8,4,2";
// Indexed by the weighted sum modulo 11, so the order matters and there must be eleven entries.
constexpr std::string_view kCheckCharacters = "1,0,x,9,8,7,6,5,4,3,2";

// The parts are views into text, so text must outlive them; the tables split here are constants
// with static lifetime.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The index runs one past the end so that the last part, which has no separator after it, is
  // added too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The number reading of the rules: only ASCII digits, and a leading 0 makes the value too small.
bool allDigitsNoLeadingZero(std::u16string_view s) {
  if (s.empty() || s[0] == u'0') return false;
  for (char16_t c : s)
    if (!isDigit(c)) return false;
  return true;
}

// Leading zeros are accepted, so "08" gives 8. The callers pass two or four characters, which
// keeps value far from overflow.
std::optional<int> readDigits(std::u16string_view s) {
  int value = 0;
  for (char16_t c : s) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// Reads id[0] and id[1] unchecked, so the caller must have settled the length first.
bool hasRegionPrefix(std::u16string_view id) {
  static const std::vector<std::string_view> prefixes = split(kRegionPrefixes, 'x');
  for (std::string_view p : prefixes)
    if (p.size() == 2 && id[0] == p[0] && id[1] == p[1]) return true;
  return false;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool isCalendarDate(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const int last = kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && isLeapYear(year) ? 1 : 0);
  return day <= last;
}

bool isDate(std::u16string_view yyyy, std::u16string_view mm, std::u16string_view dd) {
  const auto y = readDigits(yyyy), m = readDigits(mm), d = readDigits(dd);
  return y && m && d && isCalendarDate(*y, *m, *d);
}

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

std::optional<std::u16string> toUtf16(std::string_view utf8) {
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX / 2)) return std::nullopt;
  // UTF-16 never needs more code units than UTF-8 has bytes, so this is always enough room. Two
  // characters of three bytes each reserve 6 units, and the resize below keeps 2.
  std::u16string out(utf8.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  // Strict conversion: ill-formed UTF-8 is an error rather than a replacement character.
  u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// The name class covers U+2E80..U+FE4F per UTF-16 code unit. That range holds every surrogate
// code unit, so any character outside the basic plane belongs to it; ICU matches code points,
// hence the supplementary planes are listed explicitly to give the same answer.
const icu::UnicodeString& nameClass() {
  static const icu::UnicodeString c(u"[\\u2E80-\\uFE4F\\U00010000-\\U0010FFFF]");
  return c;
}

std::unique_ptr<icu::RegexPattern> compile(const icu::UnicodeString& pattern) {
  UParseError parseError;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(pattern, 0, parseError, status));
  // A failed compilation gives null, which wholeMatch treats as no match, so names are then
  // refused.
  return U_SUCCESS(status) ? std::move(p) : nullptr;
}

struct NamePatterns {
  std::unique_ptr<icu::RegexPattern> single, twoPart, threePart;
};

const NamePatterns& namePatterns() {
  static const NamePatterns patterns = [] {
    // Each leading "+" repeats the name class put before it, so twoPart reads: class+, one dot,
    // class+. Both dots lie outside the class, so a name needs text on each side of a dot and can
    // hold two dots at most.
    const icu::UnicodeString start(u"^"), separator(u"+[\u00B7\u2022]"), end(u"+$");
    const icu::UnicodeString& c = nameClass();
    NamePatterns p;
    p.single = compile(start + c + end);
    p.twoPart = compile(start + c + separator + c + end);
    p.threePart = compile(start + c + separator + c + separator + c + end);
    return p;
  }();
  return patterns;
}

bool wholeMatch(const icu::RegexPattern* pattern, const icu::UnicodeString& text) {
  if (pattern == nullptr) return false;
  UErrorCode status = U_ZERO_ERROR;
  // The matcher holds the state of one match and is made for each call, while the compiled pattern
  // is shared.
  std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(text, status));
  if (U_FAILURE(status) || !m) return false;
  // matches() spans the whole input, so a trailing line break cannot slip past "$".
  const bool matched = m->matches(status);
  return U_SUCCESS(status) && matched;
}

}  // namespace

bool IdentityCardValidation::CheckIdCard(std::u16string_view idNumber) {
  if (idNumber.size() == 18) return CheckIdCard18(idNumber);
  if (idNumber.size() == 15) return CheckIdCard15(idNumber);
  return false;
}

bool IdentityCardValidation::CheckIdCard(std::string_view idNumberUtf8) {
  const auto utf16 = toUtf16(idNumberUtf8);
  return utf16 && CheckIdCard(std::u16string_view(*utf16));
}

bool IdentityCardValidation::CheckIdCard18(std::u16string_view id) {
  // Only the first 17 characters must be digits; the last is the check character and may be x or
  // X.
  if (!allDigitsNoLeadingZero(id.substr(0, 17))) return false;
  const char16_t last = id[17];
  if (!isDigit(last) && last != u'x' && last != u'X') return false;
  if (!hasRegionPrefix(id)) return false;
  if (!isDate(id.substr(6, 4), id.substr(10, 2), id.substr(12, 2))) return false;

  static const std::vector<std::string_view> weights = split(kWeights, ',');
  static const std::vector<std::string_view> checks = split(kCheckCharacters, ',');
  int sum = 0;
  for (std::size_t i = 0; i < 17; ++i) {
    int weight = 0;
    for (char w : weights[i]) weight = weight * 10 + (w - '0');
    sum += (id[i] - u'0') * weight;
  }
  // For example, a sum of 189 leaves 2 when divided by 11, which selects "x".
  const std::string_view expected = checks[static_cast<std::size_t>(sum % 11)];
  // The table holds a lower-case x, so a typed X is folded before comparing.
  return lowerAscii(last) == static_cast<char16_t>(expected[0]);
}

bool IdentityCardValidation::CheckIdCard15(std::u16string_view id) {
  if (!allDigitsNoLeadingZero(id)) return false;
  if (!hasRegionPrefix(id)) return false;
  const auto yy = readDigits(id.substr(6, 2)), mm = readDigits(id.substr(8, 2)), dd = readDigits(id.substr(10, 2));
  // The short form has a two-digit year, read as 19yy, and no check character. The digits 000229
  // mean 29 February 1900, which is not a calendar date and is refused.
  return yy && mm && dd && isCalendarDate(1900 + *yy, *mm, *dd);
}

bool IdentityCardValidation::CheckName(std::u16string_view name) {
  // This constructor aliases the buffer instead of copying it, and false says it need not be
  // null-terminated; name must stay alive while text is in use.
  const icu::UnicodeString text(false, name.data(), static_cast<int32_t>(name.size()));
  const NamePatterns& p = namePatterns();
  if (name.find(u'\u00B7') == std::u16string_view::npos && name.find(u'\u2022') == std::u16string_view::npos)
    return wholeMatch(p.single.get(), text);
  return wholeMatch(p.twoPart.get(), text) || wholeMatch(p.threePart.get(), text);
}

bool IdentityCardValidation::CheckName(std::string_view nameUtf8) {
  const auto utf16 = toUtf16(nameUtf8);
  return utf16 && CheckName(std::u16string_view(*utf16));
}

}  // namespace klotski
