/*
 * Checks, measures, trims and converts UTF-8 text. Most of the work rests on decode(), which reads
 * one character and reports how many bytes to move on; a failed decode moves on by one byte, so
 * the loops end on broken input too. The two conversions replace what they cannot read with
 * U+FFFD, and utf16Length() follows the same rule as toUtf16(), so its count matches the converted
 * length.
 */
#include "engine/core/utf8.hpp"

#include <algorithm>

namespace engine::utf8 {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes the character at byte i: its code point and byte count; false (count 1) when the
// bytes there are not a well-formed character.
bool decode(std::string_view s, std::size_t i, char32_t& cp, std::size_t& n) {
  n = 1;
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return true;
  }
  std::size_t need = 0;
  char32_t min = 0;
  // The lead byte gives the number of continuation bytes, the first bits of the code point and the
  // smallest value that needs this length. For E2 82 AC, cp starts at 2, becomes 0x82 and ends as
  // 0x20AC.
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
    min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
    min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07;
    min = 0x10000;
  } else {
    return false;  // a continuation byte, an overlong lead (C0, C1) or F5..FF
  }
  if (i + need >= s.size()) return false;  // the text ends inside the character
  for (std::size_t k = 1; k <= need; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if (!continuation(d)) return false;
    cp = (cp << 6) | (d & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below its minimum of 0x800,
  // and ED A0 80 gives the surrogate U+D800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // Set only on success, so every failure above leaves n at 1.
  n = need + 1;
  return true;
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

bool valid(std::string_view s) {
  char32_t cp = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += n)
    if (!decode(s, i, cp, n)) return false;
  return true;
}

std::size_t length(std::string_view s) {
  std::size_t count = 0;
  // Each character has exactly one byte that is not a continuation byte, so counting those needs
  // no decoding.
  for (unsigned char c : s)
    if (!continuation(c)) ++count;
  return count;
}

std::size_t utf16Length(std::string_view s) {
  std::size_t units = 0;
  char32_t cp = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += n) {
    // A failed decode may leave a partial value in cp, so it is overwritten. A truncated E2 82
    // counts as two units, one for each bad byte.
    if (!decode(s, i, cp, n)) cp = kReplacement;
    units += cp > 0xFFFF ? 2 : 1;
  }
  return units;
}

std::size_t prevBoundary(std::string_view s, std::size_t i) {
  i = std::min(i, s.size());
  if (i == 0) return 0;
  --i;
  // At most three continuation bytes belong to one character.
  for (int k = 0; k < 3 && i > 0 && continuation(static_cast<unsigned char>(s[i])); ++k) --i;
  return i;
}

std::size_t nextBoundary(std::string_view s, std::size_t i) {
  if (i >= s.size()) return s.size();
  char32_t cp = 0;
  std::size_t n = 0;
  // The result can be ignored because n is set either way.
  decode(s, i, cp, n);
  return std::min(s.size(), i + n);
}

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029; }

bool hasControl(std::string_view s) {
  char32_t cp = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += n)
    if (decode(s, i, cp, n) && isControl(cp)) return true;
  return false;
}

std::string trim(std::string_view s) {
  static constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
  auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  // Removes one space per pass, so ASCII and ideographic spaces may be mixed in any order. Text
  // made only of spaces ends up empty here, and the second loop then stops at once.
  for (;;) {
    if (!s.empty() && isSpace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    else if (s.starts_with(kIdeographicSpace)) s.remove_prefix(kIdeographicSpace.size());
    else break;
  }
  for (;;) {
    if (!s.empty() && isSpace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    else if (s.ends_with(kIdeographicSpace)) s.remove_suffix(kIdeographicSpace.size());
    else break;
  }
  return std::string(s);
}

std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  // Enough for any input, since no byte produces more than one unit.
  out.reserve(s.size());
  char32_t cp = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += n) {
    if (!decode(s, i, cp, n)) cp = kReplacement;
    if (cp > 0xFFFF) {
      // For U+1F600 the rest is 0xF600: its upper bits, 0x3D, give D83D and its lower ten bits,
      // 0x200, give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view s) {
  std::string out;
  // Only a starting size, as one unit can take up to three bytes.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // Joins a high surrogate only with a low one right after it, so D83D DE00 becomes U+1F600. The
    // extra increment skips the unit already used.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    append(out, c);
  }
  return out;
}

}  // namespace engine::utf8
