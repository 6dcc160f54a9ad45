/*
 * Encodes text with libqrencode and copies the modules into a QrCode.
 */
#include "game/ui/qr_code.hpp"

#include <qrencode.h>

namespace klotski {

std::optional<QrCode> QrCode::encode(const std::string& text) {
  if (text.empty()) return std::nullopt;
  QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
  if (!code) return std::nullopt;
  QrCode out;
  out.size = code->width;
  out.modules.resize(size_t(code->width) * size_t(code->width));
  // Bit 0 tells dark from light; the higher bits hold other module flags.
  for (size_t i = 0; i < out.modules.size(); ++i) out.modules[i] = code->data[i] & 1;
  QRcode_free(code);
  return out;
}

}  // namespace klotski
