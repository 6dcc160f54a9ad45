#pragma once
// UTF-8 text as players type it and services store it: strict validity, character boundaries,
// lengths in code points and in UTF-16 code units, and conversion to and from UTF-16.
//
//   if (!engine::utf8::valid(s)) ...                        // bad bytes, overlongs, surrogates
//   std::size_t units = engine::utf8::utf16Length("a😀");   // 3: the emoji is a surrogate pair
//   std::size_t back = engine::utf8::prevBoundary(s, caret); // a whole character back
//
// Boundaries are code points: a character outside the basic plane (a surrogate pair in UTF-16)
// is one step, never half of one. Functions other than valid() expect valid text; on invalid
// text they stay in bounds and do not crash.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no encoded
// surrogates (U+D800..U+DFFF), nothing past U+10FFFF.
bool valid(std::string_view s);
// Code points.
std::size_t length(std::string_view s);
// UTF-16 code units (a code point past U+FFFF counts two).
std::size_t utf16Length(std::string_view s);
// The byte index of the character boundary before / after byte i.
std::size_t prevBoundary(std::string_view s, std::size_t i);
std::size_t nextBoundary(std::string_view s, std::size_t i);
// A control character: C0 (U+0000..U+001F), DEL, C1 (U+0080..U+009F), the line and paragraph
// separators (U+2028, U+2029).
bool isControl(char32_t c);
bool hasControl(std::string_view s);
// Without leading and trailing white space (ASCII and the ideographic space U+3000).
std::string trim(std::string_view s);

// Valid UTF-8 as UTF-16 (invalid bytes become U+FFFD).
std::u16string toUtf16(std::string_view s);
// UTF-16 as UTF-8 (a lone surrogate becomes U+FFFD).
std::string fromUtf16(std::u16string_view s);

}  // namespace engine::utf8
