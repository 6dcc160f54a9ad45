#pragma once
// zlib streams (RFC 1950) in memory and between files.
//
// The in-memory and keyed file operations share one inflater, one 4096-byte input buffer and one
// 102400-byte output chunk buffer, made once and reused so that repeated decompressions allocate
// only their input and output. Every call resets the shared inflater, so each starts a fresh
// stream. A lock serialises the shared operations; DecompressThread shares nothing at all.
//
// Failures are never thrown: they go to the error log ("zlib uncompress error: ..." for the
// decompressions) and the call answers nothing / false. A truncated stream is an error, not a
// short result; a file-to-file call that fails removes the partly written destination.
//
// Every decompression stops at an output limit (maxOutput bytes, 64 MiB unless the caller
// raises it), so a small hostile stream cannot inflate into gigabytes: going past it is an error
// like any other ("zlib uncompress error: the output passes the limit of ...").
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace klotski {

class ZlibUtil {
 public:
  // Output chunk size of the shared decompression.
  static constexpr int BUFF_SIZE = 102400;
  // Input buffer size of the inflaters.
  static constexpr int INF_BUFF_SIZE = 4096;
  // Chunk size of DecompressToStream.
  static constexpr int STREAM_CHUNK_SIZE = 36864;
  // The output limit of one decompression unless the caller gives another.
  static constexpr std::int64_t DEFAULT_MAX_OUTPUT = std::int64_t{64} << 20;

  // The whole decompressed stream, or nothing on error.
  static std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data,
                                                             std::int64_t maxOutput = DEFAULT_MAX_OUTPUT);
  // A zlib stream at the default level, or nothing on error (inputs over 2 GB included).
  static std::optional<std::vector<std::uint8_t>> Compress(std::span<const std::uint8_t> data);
  // Writes the decompressed stream to dest in chunks of STREAM_CHUNK_SIZE; total (reset to 0)
  // counts the bytes written.
  static bool DecompressToStream(std::span<const std::uint8_t> data, std::ostream& dest,
                                 std::int64_t& total, std::int64_t maxOutput = DEFAULT_MAX_OUTPUT);
  // File to file. A non-empty encryptKey unscrambles the output: each byte is XORed with the low
  // 8 bits of the key's UTF-16 code unit at (output offset mod key length). The key is UTF-8 text.
  static bool Decompress(const std::string& src, const std::string& dest, std::string_view encryptKey,
                         std::int64_t maxOutput = DEFAULT_MAX_OUTPUT);
  // File to file with the caller's buffer (chunk size = its length) and a private inflater, so it
  // may run on a worker thread beside everything else.
  static bool DecompressThread(const std::string& src, const std::string& dest,
                               std::span<std::uint8_t> decBuff, std::int64_t maxOutput = DEFAULT_MAX_OUTPUT);

 private:
  static void decodeByte(std::uint8_t* data, int dataLen, std::int64_t encOffset,
                         const std::u16string& resEncryptKey);
};

}  // namespace klotski
