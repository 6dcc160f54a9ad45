#pragma once
// DES in cipher-block-chaining mode with PKCS#7 block completion, Base64 and UTF-16LE text
// forms: the primitives under StringTools' and CommonUtil's text ciphers. Failures answer nothing;
// the callers report them. Keys are never logged.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace klotski {

class TextCipher {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // Key and initialisation vector are 8 bytes each.
  static std::optional<Bytes> DesCbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                            std::span<const std::uint8_t> plain);
  // Nothing on a wrong key length or bad block completion (a wrong key, damaged text).
  static std::optional<Bytes> DesCbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                            std::span<const std::uint8_t> cipher);

  static std::string Base64Encode(std::span<const std::uint8_t> bytes);
  // Standard alphabet with "=" padding; nothing on any other character or a bad length.
  static std::optional<Bytes> Base64Decode(std::string_view text);

  // UTF-8 text to UTF-16LE bytes and back (invalid sequences become U+FFFD).
  static Bytes Utf16LeBytes(std::string_view utf8);
  static std::string FromUtf16LeBytes(std::span<const std::uint8_t> bytes);
};

}  // namespace klotski
