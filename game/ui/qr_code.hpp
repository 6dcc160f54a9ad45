#pragma once
// QR codes for the share picture, encoded by libqrencode (error correction level M).
//
//   std::optional<klotski::QrCode> qr = klotski::QrCode::encode("https://...");
//   if (qr && qr->dark(x, y)) ...                  // module (x, y), 0 .. size - 1
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace klotski {

struct QrCode {
  int size = 0;                 // modules a side
  std::vector<uint8_t> modules;  // size × size, row by row, 1 for a dark module

  bool dark(int x, int y) const {
    return x >= 0 && y >= 0 && x < size && y < size && modules[size_t(y) * size_t(size) + size_t(x)] != 0;
  }
  // Nothing when the text cannot be encoded (empty, or too long for a QR code).
  static std::optional<QrCode> encode(const std::string& text);

  // The quiet zone a reader needs round the code, in modules.
  static constexpr int kQuietZone = 4;
};

}  // namespace klotski
