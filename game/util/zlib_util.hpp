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

  // The whole decompressed stream, or nothing on error.
  static std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data);
  // A zlib stream at the default level, or nothing on error (inputs over 2 GB included).
  static std::optional<std::vector<std::uint8_t>> Compress(std::span<const std::uint8_t> data);
  // Writes the decompressed stream to dest in chunks of STREAM_CHUNK_SIZE; total (reset to 0)
  // counts the bytes written.
  static bool DecompressToStream(std::span<const std::uint8_t> data, std::ostream& dest,
                                 std::int64_t& total);
  // File to file. A non-empty encryptKey unscrambles the output: each byte is XORed with the low
  // 8 bits of the key's UTF-16 code unit at (output offset mod key length). The key is UTF-8 text.
  static bool Decompress(const std::string& src, const std::string& dest, std::string_view encryptKey);
  // File to file with the caller's buffer (chunk size = its length) and a private inflater, so it
  // may run on a worker thread beside everything else.
  static bool DecompressThread(const std::string& src, const std::string& dest,
                               std::span<std::uint8_t> decBuff);

 private:
  static void decodeByte(std::uint8_t* data, int dataLen, std::int64_t encOffset,
                         const std::u16string& resEncryptKey);
};

}  // namespace klotski
