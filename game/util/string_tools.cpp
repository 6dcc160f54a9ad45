/*
 * Implements text helpers, with ICU for whatever needs regular expressions or UTF-16. The
 * expression methods convert their UTF-8 input to UTF-16, get a matcher from one helper that
 * reports bad patterns, and convert what they find back; the list and vector variants share one
 * worker and differ only in the container. Formatting, version parsing and URL escaping work on
 * the bytes directly. The cipher methods share the only changeable state, a key text behind a
 * mutex, which comes from the settings on first use unless SetKeyText has set it.
 */
#include "game/util/string_tools.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "game/util/text_cipher.hpp"
#include "game/util/util_config.hpp"
#include "game/util/util_error_log.hpp"

namespace klotski {
namespace {

// Malformed UTF-8 becomes U+FFFD instead of failing, so callers have no error to check.
icu::UnicodeString u16(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string u8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// A matcher over `input` (which must outlive it), or null with an error line.
std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::UnicodeString& input, std::string_view pattern) {
  // The matcher owns its compiled pattern, so that temporary may go, but it only refers to the
  // input. Callers declare the input before the matcher so that it is destroyed after it.
  UErrorCode status = U_ZERO_ERROR;
  auto m = std::make_unique<icu::RegexMatcher>(u16(pattern), input, 0, status);
  if (U_FAILURE(status)) {
    utilErrorLog("regular expression error (" + std::string(u_errorName(status)) + ") in: " + std::string(pattern));
    return nullptr;
  }
  return m;
}

// Valid only straight after a successful find(). In a text of one emoji followed by "ab", the
// match "ab" has index 2, since the emoji takes two units.
RegexMatch currentMatch(icu::RegexMatcher& m) {
  UErrorCode status = U_ZERO_ERROR;
  RegexMatch r;
  r.value = u8(m.group(status));
  r.index = m.start(status);
  r.length = m.end(status) - r.index;
  for (int32_t g = 1; g <= m.groupCount(); ++g) r.groups.push_back(u8(m.group(g, status)));
  return r;
}

// Both a bad expression and one that finds nothing return an empty list; ok tells them apart.
std::vector<RegexMatch> allMatches(std::string_view str, std::string_view regex, bool& ok) {
  std::vector<RegexMatch> out;
  ok = false;
  const icu::UnicodeString input = u16(str);
  auto m = matcherFor(input, regex);
  if (!m) return out;
  ok = true;
  while (m->find()) out.push_back(currentMatch(*m));
  return out;
}

// Collects the text between matches: "a1b" split by "([0-9])" gives "a", "1", "b". A match at
// either end leaves an empty piece there, and without a match the whole text is the single piece.
std::optional<std::vector<std::string>> splitPieces(std::string_view str, std::string_view pattern) {
  if (str.empty() || pattern.empty()) return std::nullopt;
  const icu::UnicodeString input = u16(str);
  auto m = matcherFor(input, pattern);
  if (!m) return std::nullopt;
  std::vector<std::string> out;
  int32_t prev = 0;
  UErrorCode status = U_ZERO_ERROR;
  while (m->find()) {
    const int32_t start = m->start(status);
    out.push_back(u8(icu::UnicodeString(input, prev, start - prev)));
    for (int32_t g = 1; g <= m->groupCount(); ++g) {
      // The start is -1 for a group that took no part in the match. Such a group adds no piece,
      // while one that matched empty text adds an empty piece.
      if (m->start(g, status) >= 0) out.push_back(u8(m->group(g, status)));
    }
    prev = m->end(status);
  }
  out.push_back(u8(icu::UnicodeString(input, prev)));
  return out;
}

// The dot-separated numbers of a version; a part that is not a number counts 0.
std::vector<long long> versionParts(std::string_view v) {
  // The list has at least one part: an empty text gives 0, and "1..2" gives 1, 0, 2.
  std::vector<long long> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = v.find('.', start);
    const std::string_view part = v.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    long long n = 0;
    // Reads the leading digits and stops there, so "12b" counts 12 and "b12" counts 0. A number
    // too large for long long also counts 0.
    const auto r = std::from_chars(part.data(), part.data() + part.size(), n);
    parts.push_back(r.ec == std::errc() ? n : 0);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

// The ASCII form of a text: each non-ASCII character becomes "?".
std::string asciiForm(std::string_view str) {
  std::string out;
  const icu::UnicodeString u = u16(str);
  // Steps by code point, so a surrogate pair gives one "?" and not two.
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    const UChar32 c = u.char32At(i);
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The lock guards keyText. While keyText is empty, each use of the key asks the settings again;
// once filled, it stays until SetKeyText replaces it.
struct KeySetting {
  std::mutex lock;
  std::optional<std::string> keyText;
};

KeySetting& keySetting() {
  static KeySetting k;
  return k;
}

// The 8 key bytes (UTF-16LE of the 4-character key text), or nothing with an error line.
std::optional<TextCipher::Bytes> cipherKey() {
  KeySetting& k = keySetting();
  std::lock_guard lock(k.lock);
  if (!k.keyText) k.keyText = UtilConfig::ReadString("stringToolsKeyText");
  if (!k.keyText) return std::nullopt;
  TextCipher::Bytes key = TextCipher::Utf16LeBytes(*k.keyText);
  // Counts UTF-16 units of two bytes, so a character that needs a surrogate pair uses up two of
  // the four.
  if (key.size() != 8) {
    utilErrorLog("StringTools: the cipher key text must be 4 characters");
    return std::nullopt;
  }
  return key;
}

}  // namespace

// The instance is never deleted, so it stays usable during exit. The static is initialised once
// even when threads race for it.
StringTools& StringTools::Instance() {
  static StringTools* instance = new StringTools();
  return *instance;
}

std::optional<std::string> StringTools::GetFirstMatch(std::string_view str, std::string_view regex) {
  auto m = GetFirstMatchStruct(str, regex);
  if (!m) return std::nullopt;
  return std::move(m->value);
}

// Looks at the first match alone: "b*" on "abc" matches empty text at 0, so the answer is none
// although a "b" follows.
std::optional<RegexMatch> StringTools::GetFirstMatchStruct(std::string_view str, std::string_view regex) {
  if (str.empty() || regex.empty()) return std::nullopt;
  const icu::UnicodeString input = u16(str);
  auto m = matcherFor(input, regex);
  if (!m || !m->find()) return std::nullopt;
  RegexMatch r = currentMatch(*m);
  if (r.value.empty()) return std::nullopt;
  return r;
}

std::optional<std::vector<std::string>> StringTools::GetAllMatchs(std::string_view str, std::string_view regex) {
  auto all = GetAllMatchsStruct(str, regex);
  if (!all) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(all->size());
  for (auto& m : *all) out.push_back(std::move(m.value));
  return out;
}

std::optional<std::list<std::string>> StringTools::GetAllMatchs2(std::string_view str, std::string_view regex) {
  auto all = GetAllMatchs(str, regex);
  if (!all) return std::nullopt;
  return std::list<std::string>(std::make_move_iterator(all->begin()), std::make_move_iterator(all->end()));
}

// Empty matches stay in the list, unlike in the single-match form. No match and a bad expression
// both give none, so a returned list has at least one element.
std::optional<std::vector<RegexMatch>> StringTools::GetAllMatchsStruct(std::string_view str,
                                                                       std::string_view regex) {
  if (str.empty() || regex.empty()) return std::nullopt;
  bool ok = false;
  auto all = allMatches(str, regex, ok);
  if (!ok || all.empty()) return std::nullopt;
  return all;
}

// Works in two passes, since the number of placeholders found decides which indexes may be filled.
// "{0} of {2}" holds two, so only 0 and 1 count and "{2}" stays. Repeats and forms such as "{01}"
// add to the number too: "{01}{1}" holds two, so "{1}" is filled.
std::string StringTools::FormatList(std::string_view str, const std::vector<std::string>& args) {
  // Placeholders are ASCII, so the UTF-8 bytes can be scanned directly.
  struct Placeholder {
    std::size_t at;
    std::size_t len;
    std::string_view digits;
  };
  std::vector<Placeholder> found;
  for (std::size_t i = 0; i < str.size(); ++i) {
    if (str[i] != '{') continue;
    std::size_t j = i + 1;
    while (j < str.size() && isDigit(str[j])) ++j;
    if (j > i + 1 && j < str.size() && str[j] == '}') {
      found.push_back({i, j + 1 - i, str.substr(i + 1, j - i - 1)});
      // Goes on after the closing brace. After a failed try i moves by one only, so "{{0}" still
      // finds its "{0}".
      i = j;
    }
  }
  const std::size_t n = found.size();
  std::string out;
  out.reserve(str.size());
  std::size_t prev = 0;
  for (const auto& p : found) {
    // Only the exact decimal form of an index 0..n-1 is a placeholder to fill ("{01}" is not).
    std::size_t index = 0;
    const bool canonical = p.digits.size() == 1 || p.digits[0] != '0';
    const auto r = std::from_chars(p.digits.data(), p.digits.data() + p.digits.size(), index);
    out.append(str.substr(prev, p.at - prev));
    // An index too large for size_t fails to parse and stays as text. One below n without an
    // argument is dropped: "{0}-{1}" with the single argument "7" gives "7-".
    if (canonical && r.ec == std::errc() && index < n) {
      if (index < args.size()) out += args[index];
    } else {
      out.append(str.substr(p.at, p.len));
    }
    prev = p.at + p.len;
  }
  out.append(str.substr(prev));
  return out;
}

std::optional<std::vector<std::string>> StringTools::Split(std::string_view str, std::string_view pattern) {
  return splitPieces(str, pattern);
}

std::optional<std::list<std::string>> StringTools::Split2(std::string_view str, std::string_view pattern) {
  auto pieces = splitPieces(str, pattern);
  if (!pieces) return std::nullopt;
  return std::list<std::string>(std::make_move_iterator(pieces->begin()), std::make_move_iterator(pieces->end()));
}

// Splits on a literal character. Each separator adds a piece, empty ones included: ",a," gives "",
// "a" and "".
std::optional<std::vector<std::string>> StringTools::SplitStr(std::string_view str, char ch) {
  if (str.empty()) return std::nullopt;
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = str.find(ch, start);
    out.emplace_back(str.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

std::optional<std::string> StringTools::Replace(std::string_view str, std::string_view pattern,
                                                std::string_view replacement) {
  // An empty replacement also gives none, so this method cannot be used to delete matches.
  if (str.empty() || pattern.empty() || replacement.empty()) return std::nullopt;
  const icu::UnicodeString input = u16(str);
  auto m = matcherFor(input, pattern);
  if (!m) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString result = m->replaceAll(u16(replacement), status);
  if (U_FAILURE(status)) {
    utilErrorLog("regular expression replacement error (" + std::string(u_errorName(status)) + ")");
    return std::nullopt;
  }
  return u8(result);
}

std::string StringTools::RemoveReturn(std::string_view str) {
  std::string out;
  out.reserve(str.size());
  for (char c : str) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

// Compares from the left and fills the shorter version with zeros, so "1.2" and "1.2.0" are equal
// and need no update. An empty local version needs one whatever the other is.
bool StringTools::isNeedUpdata(std::string_view wwwVer, std::string_view localVer) {
  if (localVer.empty()) return true;
  const auto www = versionParts(wwwVer);
  const auto local = versionParts(localVer);
  const std::size_t len = std::max(www.size(), local.size());
  for (std::size_t i = 0; i < len; ++i) {
    const long long w = i < www.size() ? www[i] : 0;
    const long long l = i < local.size() ? local[i] : 0;
    if (l < w) return true;
    if (l > w) return false;
  }
  return false;
}

// Tells whether ver1 is newer, without the zero filling of isNeedUpdata: extra parts in ver1 win.
// "1.2.0" against "1.2" is true, "1.2" against "1.2.0" is false.
bool StringTools::CompareVer(std::string_view ver1, std::string_view ver2) {
  const auto a = versionParts(ver1);
  const auto b = versionParts(ver2);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i >= b.size() || b[i] < a[i]) return true;
    if (b[i] > a[i]) return false;
  }
  return false;
}

// Takes what follows the last dot: "a.tar.gz" gives "gz". No dot, or nothing after it, gives none.
std::optional<std::string> StringTools::GetExName(std::string_view str) {
  return GetFirstMatch(str, "(?<=\\.)[^\\.]+$");
}

// The greedy ".+" runs to the last dot, so "a.tar.gz" gives "a.tar". It needs a character before
// that dot, so ".txt" comes back whole.
std::string StringTools::RemoveExName(std::string_view str) {
  auto m = GetFirstMatch(str, ".+(?=\\.)");
  return m ? *m : std::string(str);
}

std::uint64_t StringTools::String2Unicode(std::string_view str) {
  const TextCipher::Bytes bytes = TextCipher::Utf16LeBytes(str);
  std::uint64_t v = 0;
  const std::size_t n = std::min<std::size_t>(bytes.size(), 8);
  // The cast comes before the shift, as shifts of up to 56 bits do not fit an int. "AB" is the
  // bytes 41 00 42 00 and gives 0x00420041.
  for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return v;
}

std::vector<std::uint64_t> StringTools::String2Unicodes(std::string_view str) {
  const icu::UnicodeString u = u16(str);
  std::vector<std::uint64_t> out;
  out.reserve(static_cast<std::size_t>(u.length()));
  for (int32_t i = 0; i < u.length(); ++i) out.push_back(u.charAt(i));
  return out;
}

// Decimals may be missing after the dot but digits before it may not: "-12." passes, while ".5",
// "+1" and "1e3" do not.
bool StringTools::IsNumber(std::string_view text) {
  if (text.empty()) return false;
  const icu::UnicodeString input = u16(text);
  auto m = matcherFor(input, "^\\-?[0-9]+(\\.[0-9]*)?$");
  return m && m->find();
}

std::string StringTools::ChangePathFormat(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string StringTools::UrlEncode(std::string_view str) {
  static constexpr std::string_view kept =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=";
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(str.size());
  for (const char c : str) {
    if (kept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      // Made unsigned first, as a negative char would give a negative index into hex. "%" is not
      // among the kept characters, so text that is already escaped is escaped again: "%20" becomes
      // "%2520".
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

// Drops at most one character at each end: a byte order mark before "1.2" turns into "?" and goes,
// but of two marks one "?" stays. The second test for empty covers a text whose only character has
// just been dropped.
std::string StringTools::trimInvisiblByte(std::string_view str) {
  std::string bytes = asciiForm(str);
  if (!bytes.empty() && !isDigit(bytes.front())) bytes.erase(bytes.begin());
  if (!bytes.empty() && !isDigit(bytes.back())) bytes.pop_back();
  return bytes;
}

// Digits only, so a minus or a dot fails here though IsNumber takes them. An empty text gives
// true, as no character fails the test.
bool StringTools::IsNumeric(std::string_view str) {
  const std::string bytes = asciiForm(str);
  return std::all_of(bytes.begin(), bytes.end(), isDigit);
}

std::optional<std::string> StringTools::Encrypt(std::string_view str) {
  const auto key = cipherKey();
  if (!key) return std::nullopt;
  const auto cipher = TextCipher::DesCbcEncrypt(*key, *key, TextCipher::Utf16LeBytes(str));
  if (!cipher) {
    utilErrorLog("StringTools: encryption failed");
    return std::nullopt;
  }
  return TextCipher::Base64Encode(*cipher);
}

// Undoes the steps of Encrypt in reverse order. An empty text passes the Base64 step but fails in
// decryption, as there is no block to hold the padding.
std::optional<std::string> StringTools::Decrypt(std::string_view str) {
  const auto key = cipherKey();
  if (!key) return std::nullopt;
  const auto cipher = TextCipher::Base64Decode(str);
  if (!cipher) {
    utilErrorLog("StringTools: the text to decrypt is not Base64");
    return std::nullopt;
  }
  const auto plain = TextCipher::DesCbcDecrypt(*key, *key, *cipher);
  if (!plain) {
    utilErrorLog("StringTools: decryption failed (wrong key or damaged text)");
    return std::nullopt;
  }
  return TextCipher::FromUtf16LeBytes(*plain);
}

// Only stores the text; its length is checked when the key is next used. A call that already has
// its key works on a copy and is not affected.
void StringTools::SetKeyText(std::optional<std::string> keyText) {
  KeySetting& k = keySetting();
  std::lock_guard lock(k.lock);
  k.keyText = std::move(keyText);
}

}  // namespace klotski
