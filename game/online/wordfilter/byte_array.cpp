/*
 * Converts between 32-bit integers and four bytes, lowest byte first.
 */
#include "game/online/wordfilter/byte_array.hpp"

namespace klotski {

std::int32_t ByteArray::readInt() {
  if (bytesAvailable() < 4) return 0;
  // Widening to unsigned before shifting keeps the top byte out of a sign bit. Bytes 01 02 00 00
  // give 1 + 2 * 256 = 513.
  const std::uint32_t v = static_cast<std::uint32_t>(buf_[pos_]) | static_cast<std::uint32_t>(buf_[pos_ + 1]) << 8 |
                          static_cast<std::uint32_t>(buf_[pos_ + 2]) << 16 |
                          static_cast<std::uint32_t>(buf_[pos_ + 3]) << 24;
  pos_ += 4;
  return static_cast<std::int32_t>(v);
}

void ByteArray::writeInt(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) buf_.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace klotski
