#pragma once
// A byte buffer with a read position, used to read and write tables of little-endian 32-bit integers.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace klotski {

class ByteArray {
 public:
  ByteArray() = default;
  explicit ByteArray(std::vector<std::uint8_t> bytes) : buf_(std::move(bytes)) {}

  // Reads the 4 bytes at the position as a little-endian signed integer and advances by 4.
  // With fewer than 4 bytes left it returns 0 and does not advance, so a truncated table reads as zeros.
  std::int32_t readInt();
  // Appends one little-endian signed integer at the end (the read position is untouched).
  void writeInt(std::int32_t value);

  std::size_t position() const { return pos_; }
  std::size_t length() const { return buf_.size(); }
  std::size_t bytesAvailable() const { return buf_.size() - pos_; }
  const std::vector<std::uint8_t>& bytes() const { return buf_; }

 private:
  std::vector<std::uint8_t> buf_;
  std::size_t pos_ = 0;
};

}  // namespace klotski
