#pragma once
// Digests and encodings of the gateway signature: Base64 of MD5 (the Content-MD5 value),
// HMAC-SHA256, and the ISO-8859-1 re-encoding of header values.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace klotski {

class MessageDigestUtil {
 public:
  // Base64 of the MD5 digest of the bytes.
  static std::string Base64AndMD5(std::span<const std::uint8_t> bytes);
  // The same over the UTF-8 bytes of the text; throws std::invalid_argument with
  // "input can not be null" for an empty text (a caller's mistake, never outside input).
  static std::string Base64AndMD5(std::string_view text);
  // Keeps the characters of the UTF-8 text that ISO-8859-1 holds and turns each other one into
  // "?". Ill-formed UTF-8 comes back unchanged; none gives none.
  static std::optional<std::string> Utf8ToIso88591(const std::optional<std::string>& text);

  // Standard-alphabet Base64 with "=" padding.
  static std::string Base64(std::span<const std::uint8_t> bytes);
  // Raw HMAC-SHA256 digest (32 bytes) with the key's bytes as key.
  static std::string HmacSha256(std::string_view key, std::string_view data);
};

}  // namespace klotski
