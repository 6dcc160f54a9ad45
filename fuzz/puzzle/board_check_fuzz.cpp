// The board check on any text, then for boards it accepts: value form, key and mirror key,
// decoding, and a move between the board and a decoded neighbour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.hpp"
#include "game/puzzle/klotski_puzzle.hpp"
#include "game/puzzle/klotski_share.hpp"

namespace {

char shapeClass(char c) {
  if (c == '@') return '0';
  if (c == 'A') return '4';
  if (c >= 'B' && c <= 'G') return '2';
  if (c >= 'H' && c <= 'M') return '3';
  return '1';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::log::setStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  klotski::CheckResult check = klotski::klotskiShare::gBlockCheck(text);
  if (check.rc != 0) {
    // Arbitrary keys must decode to 20 cells without leaving the board.
    if (size >= 8) {
      std::int64_t key = 0;
      for (int i = 0; i < 8; ++i) key = key << 8 | data[i];
      if (klotski::klotskiPuzzle::key2Board(key).size() != 20) std::abort();
    }
    return 0;
  }
  if (check.emptyCount < 0 || check.emptyCount > 20) std::abort();

  const klotski::ValueBoard board = klotski::klotskiShare::gEasyBoard(text);
  const std::int64_t key = klotski::klotskiShare::gBoard2Key(board, false);
  const std::int64_t mirrorKey = klotski::klotskiShare::gBoard2Key(board, true);
  // Letters are unique per block, so at most six two-cell blocks of a shape: the key decodes
  // back to the same shapes in the same places.
  const std::string decoded = klotski::klotskiPuzzle::key2Board(key);
  if (decoded.size() != 20) std::abort();
  for (std::size_t i = 0; i < 20; ++i) {
    if (shapeClass(decoded[i]) != shapeClass(text[i])) std::abort();
  }
  if (klotski::klotskiShare::gBoard2Key(klotski::klotskiShare::gEasyBoard(decoded), false) != key) std::abort();
  std::string mirrored = text;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 4; ++x) mirrored[static_cast<std::size_t>(x + 4 * y)] = text[static_cast<std::size_t>(3 - x + 4 * y)];
  if (klotski::klotskiShare::gBoard2Key(klotski::klotskiShare::gEasyBoard(mirrored), false) != mirrorKey) std::abort();
  const klotski::SolveMoveInfo move = klotski::klotskiPuzzle::getMoveInfo(text, klotski::klotskiPuzzle::key2Board(mirrorKey));
  if (move.srcX < 0 || move.srcX > 3 || move.srcY < 0 || move.srcY > 4 || move.dstX < 0 || move.dstX > 3 ||
      move.dstY < 0 || move.dstY > 4) {
    std::abort();
  }
  return 0;
}
