/*
 * Gathers helpers for MD5 sums, colours, id lists, text decryption and a table of paths. The
 * hashing and parsing helpers keep no state; the key, the vector and the path table live in one
 * KeyedState behind one mutex. Decrypt needs a key from SetKey, without which it hands its input
 * back, and takes its vector from SetIV or, failing that, from the settings on first need.
 */
#include "game/util/common_util.hpp"

#include <openssl/evp.h>
#include <unicode/unistr.h>

#include <array>
#include <charconv>
#include <fstream>
#include <mutex>

#include "engine/core/game_object.hpp"
#include "game/util/logger_helper.hpp"
#include "game/util/text_cipher.hpp"
#include "game/util/tools.hpp"
#include "game/util/util_config.hpp"
#include "game/util/util_error_log.hpp"

namespace klotski {
namespace {

// The high half of a byte comes first and small values keep their zero: 10 becomes "0a".
std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string md5Hex(const void* data, std::size_t n) {
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
  unsigned len = 0;
  EVP_Digest(data, n, digest.data(), &len, EVP_md5(), nullptr);
  std::string out = hex(std::span(digest.data(), len));
  // Sixteen digest bytes already give 32 digits, so the padding acts only on a shorter result.
  if (out.size() < 32) out.insert(0, 32 - out.size(), '0');
  return out;
}

// Returns -1 for anything but a hex digit, so callers must test the sign before combining two
// halves.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One lock covers all the fields, so a decryption never sees the key or the vector half changed.
struct KeyedState {
  std::mutex lock;
  std::string keyText;
  std::optional<std::vector<std::uint8_t>> iv;
  std::unique_ptr<std::map<std::string, std::string>> localEncryptPaths;
};

// Made on first use, which C++ guarantees to happen once even when several threads arrive
// together.
KeyedState& keyed() {
  static KeyedState s;
  return s;
}

// The configured vector, read once; nothing with an error line when it is missing or malformed.
std::optional<std::vector<std::uint8_t>> ivLocked(KeyedState& s) {
  // The caller must already hold s.lock. Taking it here as well would deadlock, since std::mutex
  // cannot be locked twice by one thread.
  if (s.iv) return s.iv;
  const auto text = UtilConfig::ReadString("commonUtilIv");
  if (!text) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  // The bound i + 1 keeps an odd last character from being read as a pair.
  for (std::size_t i = 0; i + 1 < text->size(); i += 2) {
    const int hi = hexDigit((*text)[i]);
    const int lo = hexDigit((*text)[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  // Both tests are needed: 17 characters can still yield 8 bytes, and 16 characters with a bad
  // digit yield fewer.
  if (text->size() != 16 || bytes.size() != 8) {
    utilErrorLog("CommonUtil: the setting \"commonUtilIv\" must be 16 hex digits");
    return std::nullopt;
  }
  // Only a good vector is kept; after a failure the next call reads the setting again.
  s.iv = bytes;
  return s.iv;
}

}  // namespace

std::string CommonUtil::Md5Sum(std::string_view text) { return md5Hex(text.data(), text.size()); }

std::string CommonUtil::Md5Sum(std::span<const std::uint8_t> bytes) { return md5Hex(bytes.data(), bytes.size()); }

std::optional<std::string> CommonUtil::Md5File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    utilErrorLog("Md5File: cannot read " + path);
    return std::nullopt;
  }
  // The context is freed on each return path below.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return std::nullopt;
  std::array<char, 8192> buffer{};
  // The last read usually fails and still delivers bytes, so gcount decides what is hashed. A file
  // of 10000 bytes gives 8192, then 1808.
  while (in) {
    in.read(buffer.data(), buffer.size());
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end also stops the loop; only bad() tells a real read error from it.
  if (in.bad()) {
    utilErrorLog("Md5File: read error on " + path);
    return std::nullopt;
  }
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
  unsigned len = 0;
  EVP_DigestFinal_ex(ctx.get(), digest.data(), &len);
  return hex(std::span(digest.data(), len));
}

// Writes the given bytes as hex without hashing them. Anything past the first 16 is dropped, and a
// shorter span gives fewer digits.
std::string CommonUtil::Md5Hex2Str(std::span<const std::uint8_t> bytes) {
  return hex(bytes.first(std::min<std::size_t>(bytes.size(), 16)));
}

// Reads six hex digits with no leading '#': "FF8000" gives 1, about 0.502 and 0. Characters after
// the sixth are ignored, and alpha is always 1.
std::optional<CommonUtil::Color> CommonUtil::HexToColor(std::string_view text) {
  if (text.size() < 6) return std::nullopt;
  float channel[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = hexDigit(text[static_cast<std::size_t>(2 * i)]);
    const int lo = hexDigit(text[static_cast<std::size_t>(2 * i + 1)]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channel[0], channel[1], channel[2], 1.0f};
}

std::string CommonUtil::GetTimeStamp() { return std::to_string(Tools::GetCurrentTimeMillis()); }

// A null object is ignored, and setActive is not called when the state already matches.
void CommonUtil::SetActiveSelf(engine::GameObject* object, bool state) {
  if (object != nullptr && object->activeSelf() != state) object->setActive(state);
}

// Hands the condition back, so a caller can log and branch in one expression.
bool CommonUtil::Verify(bool condition, std::string_view text) {
  if (!condition) LoggerHelper::Error(text, true);
  return condition;
}

// With exactly four entries occupy picks one, counted from 1: "10,20,30,40" and 3 give 30. With
// any other number the whole text must be one integer, so "7" gives 7 whatever occupy is and "1,2"
// gives nothing.
std::optional<int> CommonUtil::getIdByOccupy(std::string_view ids, int occupy) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = ids.find(',', start);
    // An empty piece counts as an entry, so "1,2,3," has four and asking for the fourth gives
    // nothing.
    parts.push_back(ids.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::string_view chosen = ids;
  if (parts.size() == 4) {
    if (occupy < 1 || occupy > 4) return std::nullopt;
    chosen = parts[static_cast<std::size_t>(occupy - 1)];
  }
  // Surrounding spaces are allowed, as integer parsing of texts commonly does.
  while (!chosen.empty() && chosen.front() == ' ') chosen.remove_prefix(1);
  while (!chosen.empty() && chosen.back() == ' ') chosen.remove_suffix(1);
  // std::from_chars does not accept a leading plus sign.
  if (!chosen.empty() && chosen.front() == '+') chosen.remove_prefix(1);
  int value = 0;
  const auto r = std::from_chars(chosen.data(), chosen.data() + chosen.size(), value);
  // The end test refuses leftovers such as "12x"; a number too large for int is reported through
  // ec.
  if (r.ec != std::errc() || r.ptr != chosen.data() + chosen.size() || chosen.empty()) return std::nullopt;
  return value;
}

// Values other than 15 and 16 suit any occ. Value 15 needs occ 1 to 4 and 16 needs occ 1 or 2, so
// occ 3 passes with 15 but not with 16.
bool CommonUtil::properlyToOccupation(int occ, int properly) {
  return occ == 1 || occ == 2 || (properly != 15 && properly != 16) || (properly == 15 && (occ == 3 || occ == 4));
}

// An empty key switches decryption off, and Decrypt then returns its input.
void CommonUtil::SetKey(std::string_view k) {
  KeyedState& s = keyed();
  std::lock_guard lock(s.lock);
  if (k.empty()) {
    s.keyText.clear();
    return;
  }
  // Padded or cut by characters (UTF-16 code units), then taken as UTF-8 bytes.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(k.data(), static_cast<int32_t>(k.size())));
  // "abc" gains five spaces. Eight characters are not always eight bytes: one "é" among them makes
  // nine in UTF-8, which Decrypt refuses.
  if (u.length() > 8) u.truncate(8);
  while (u.length() < 8) u.append(u' ');
  s.keyText.clear();
  u.toUTF8String(s.keyText);
}

std::optional<std::string> CommonUtil::Decrypt(std::string_view str) {
  KeyedState& s = keyed();
  std::lock_guard lock(s.lock);
  // No key counts as success, with the text unchanged; an empty optional is kept for real
  // failures.
  if (s.keyText.empty()) return std::string(str);
  const std::vector<std::uint8_t> key(s.keyText.begin(), s.keyText.end());
  if (key.size() != 8) {
    utilErrorLog("CommonUtil: the decryption key must be 8 bytes of UTF-8");
    return std::nullopt;
  }
  const auto iv = ivLocked(s);
  if (!iv) return std::nullopt;
  std::string text(str);
  // The Base64 text carries '_' in place of '/', which must be restored before decoding.
  for (char& c : text) {
    if (c == '_') c = '/';
  }
  const auto cipher = TextCipher::Base64Decode(text);
  if (!cipher) {
    utilErrorLog("CommonUtil: the text to decrypt is not Base64");
    return std::nullopt;
  }
  const auto plain = TextCipher::DesCbcDecrypt(key, *iv, *cipher);
  if (!plain) {
    utilErrorLog("CommonUtil: decryption failed (wrong key or damaged text)");
    return std::nullopt;
  }
  return std::string(plain->begin(), plain->end());
}

// A wrong length is refused before the lock is taken, and the vector in use stays.
bool CommonUtil::SetIV(std::span<const std::uint8_t> iv) {
  if (iv.size() != 8) return false;
  KeyedState& s = keyed();
  std::lock_guard lock(s.lock);
  s.iv = std::vector<std::uint8_t>(iv.begin(), iv.end());
  return true;
}

// The next decryption with a key reads the vector from the settings again.
void CommonUtil::ResetIV() {
  KeyedState& s = keyed();
  std::lock_guard lock(s.lock);
  s.iv.reset();
}

std::string CommonUtil::GetLocalEncryptPath(std::string_view name) {
  if (name.empty()) return "/";
  // The first character, which in UTF-8 may span several bytes.
  std::size_t len = 1;
  while (len < name.size() && (static_cast<unsigned char>(name[len]) & 0xC0) == 0x80) ++len;
  // "map" gives "m/map". A first character of several bytes is kept whole, so "é1" gives "é/é1".
  return std::string(name.substr(0, len)) + "/" + std::string(name);
}

// The table is made on the first entry; a key already present gets the new value.
void CommonUtil::Add2LocalEncryptPath(const std::string& key, const std::string& value) {
  KeyedState& s = keyed();
  std::lock_guard lock(s.lock);
  if (!s.localEncryptPaths) s.localEncryptPaths = std::make_unique<std::map<std::string, std::string>>();
  (*s.localEncryptPaths)[key] = value;
}

// Returns a copy made under the lock, so it stays valid after another thread changes or clears the
// table.
std::optional<std::string> CommonUtil::FindLocalEncryptPath(const std::string& key) {
  KeyedState& s = keyed();
  std::lock_guard lock(s.lock);
  if (!s.localEncryptPaths) return std::nullopt;
  const auto it = s.localEncryptPaths->find(key);
  if (it == s.localEncryptPaths->end()) return std::nullopt;
  return it->second;
}

// Drops the path table only; the key and the vector stay in force.
void CommonUtil::ClearData() {
  KeyedState& s = keyed();
  std::lock_guard lock(s.lock);
  s.localEncryptPaths.reset();
}

}  // namespace klotski
