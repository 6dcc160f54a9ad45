/*
 * Provides the byte-level steps of a text cipher: UTF-16LE conversion, DES-CBC through OpenSSL,
 * and Base64, each with its reverse. Encryption and decryption run through one routine and differ
 * only in a direction flag; both need a cipher object that is fetched once per process, the only
 * thing kept between calls. Failures come back as an empty optional without a log line, so
 * reporting them is up to the caller.
 */
#include "game/util/text_cipher.hpp"

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <mutex>

namespace klotski {
namespace {

// Single DES lives in OpenSSL's legacy provider. A private library context keeps that provider
// out of the rest of the process.
struct DesContext {
  // The cipher stays null when a step of the constructor fails, and run then answers none.
  OSSL_LIB_CTX* ctx = nullptr;
  EVP_CIPHER* cipher = nullptr;
  DesContext() {
    ctx = OSSL_LIB_CTX_new();
    if (ctx == nullptr) return;
    // Loading a provider by hand turns off OpenSSL's automatic load of the default one, so both
    // are loaded here, before the fetch that searches them.
    if (OSSL_PROVIDER_load(ctx, "legacy") == nullptr || OSSL_PROVIDER_load(ctx, "default") == nullptr) return;
    cipher = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
  }
};

// The first call does the set-up, once even with several threads; a failed set-up is not tried
// again.
const EVP_CIPHER* desCbc() {
  // Kept for the life of the process: OpenSSL's own clean-up at exit runs before static
  // destructors would, and freeing the context after it is not safe.
  static const DesContext* context = new DesContext();
  return context->cipher;
}

std::optional<TextCipher::Bytes> run(bool encrypt, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                     std::span<const std::uint8_t> in) {
  const EVP_CIPHER* cipher = desCbc();
  // The size limit keeps the input length plus one block within the int that OpenSSL counts in.
  if (cipher == nullptr || key.size() != 8 || iv.size() != 8 || in.size() > (1u << 30)) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> c(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!c || EVP_CipherInit_ex2(c.get(), cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1) {
    return std::nullopt;
  }
  // Leaves a spare block for the padding, which adds 1 to 8 bytes when encrypting: 7 bytes become
  // 8, and 8 become 16.
  TextCipher::Bytes out(in.size() + 8);
  int n = 0;
  int tail = 0;
  // When decrypting, the update holds back the last block, and the final call checks and strips
  // its padding. That call fails for input that is not whole blocks of 8 bytes or ends in
  // malformed padding.
  if (EVP_CipherUpdate(c.get(), out.data(), &n, in.data(), static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(c.get(), out.data() + n, &tail) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<TextCipher::Bytes> TextCipher::DesCbcEncrypt(std::span<const std::uint8_t> key,
                                                           std::span<const std::uint8_t> iv,
                                                           std::span<const std::uint8_t> plain) {
  return run(true, key, iv, plain);
}

std::optional<TextCipher::Bytes> TextCipher::DesCbcDecrypt(std::span<const std::uint8_t> key,
                                                           std::span<const std::uint8_t> iv,
                                                           std::span<const std::uint8_t> cipher) {
  return run(false, key, iv, cipher);
}

// Three bytes make 24 bits, cut into four 6-bit indexes: 4D 61 6E gives 19, 22, 5 and 46, which is
// "TWFu".
std::string TextCipher::Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 | static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                            bytes[i + 2];
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  if (const std::size_t left = bytes.size() - i; left > 0) {
    // Missing low bytes count as zero: the single byte 4D gives the indexes 19 and 16, so "TQ==".
    std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (left == 2) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += left == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// Takes no spaces or line breaks. An empty text gives an empty list, not none.
std::optional<TextCipher::Bytes> TextCipher::Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only at the end of the last group; a "=" elsewhere has no value and fails the
    // text. "TQ==" has pad 2 and gives v = 0x4D0000, of which only the top byte 4D is kept.
    const int pad = last ? (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0) : 0;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int d = k >= 4u - static_cast<std::size_t>(pad) ? 0 : base64Value(text[i + k]);
      if (d < 0) return std::nullopt;
      v = v << 6 | static_cast<std::uint32_t>(d);
    }
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

TextCipher::Bytes TextCipher::Utf16LeBytes(std::string_view utf8) {
  const icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  Bytes out;
  out.reserve(static_cast<std::size_t>(u.length()) * 2);
  for (int32_t i = 0; i < u.length(); ++i) {
    const char16_t c = u.charAt(i);
    // Low byte first whatever the machine's own order, with no byte order mark: U+20AC gives AC
    // 20.
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

std::string TextCipher::FromUtf16LeBytes(std::span<const std::uint8_t> bytes) {
  icu::UnicodeString u;
  // Testing i + 1 avoids the wrap-around that size() - 1 would have on empty input. A lone last
  // byte is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    u.append(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace klotski
