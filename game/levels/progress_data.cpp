/*
 * Turns a saved game into JSON text and back, and refuses a record the play field could not lay
 * out. Writing goes straight to JSON without a value check. Reading parses first and runs
 * valueError only on text that parsed, so either kind of failure reaches the caller through the
 * result's one error string. The checks go from the whole record down to its blocks and stop at
 * the first failure.
 */
#include "game/levels/progress_data.hpp"

#include <cmath>

#include "game/levels/block_infor.hpp"
#include "game/levels/game_mode_id.hpp"

namespace klotski {
namespace {

constexpr float kBoardWidth = 4;
constexpr float kBoardHeight = 5;
// A block one cell wide passes with x from -0.5 to 3.5, one two cells wide up to 2.5. Rounding to
// cells and overlaps are left to progressFitError.
constexpr float kSlack = 0.5f;  // a settled position is a cell point; allow for float noise
constexpr int kMaxBlocks = 20;
constexpr int kHeroIndexes = 6;  // letters B..G and H..M

// A block of the given size whose lower-left point is p stays on the board.
bool onBoard(const Point3& p, int width, int height) {
  // z has no range of its own, so this is the one test it gets.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return p.x >= -kSlack && p.y >= -kSlack && p.x <= kBoardWidth - static_cast<float>(width) + kSlack &&
         p.y <= kBoardHeight - static_cast<float>(height) + kSlack;
}

std::string valueError(const ProgressData& p) {
  if (!gameModeFromValue(p.GameId)) return "GameId " + std::to_string(p.GameId) + " is no pack";
  if (p.levelState < 0) return "levelState " + std::to_string(p.levelState) + " is below 0";
  if (p.movestep < 0) return "movestep " + std::to_string(p.movestep) + " is below 0";
  const std::vector<BlockObjToSave>& blocks = p.blocksInGameToSave.blocks;
  if (blocks.empty() || blocks.size() > kMaxBlocks) return "holds " + std::to_string(blocks.size()) + " blocks";
  // The loop below indexes listStartPosition with the block index, so the counts have to agree
  // before it starts.
  if (p.listStartPosition.size() != blocks.size()) {
    return std::to_string(p.listStartPosition.size()) + " start positions for " + std::to_string(blocks.size()) +
           " blocks";
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const BlockObjToSave& b = blocks[i];
    BlockInfor shape;
    shape.charName = b.charName;
    shape.blockStyle = b.blockStyle;
    shape.width = b.width;
    shape.height = b.height;
    std::string why = blockShapeError(shape);
    if (!why.empty()) return "block " + std::to_string(i) + ": " + why;
    if (b.verticalIndex < 0 || b.verticalIndex >= kHeroIndexes || b.horizontalIndex < 0 ||
        b.horizontalIndex >= kHeroIndexes) {
      return "block " + std::to_string(i) + ": artwork index out of range";
    }
    if (!onBoard(b.localPosition, b.width, b.height)) return "block " + std::to_string(i) + ": position off the board";
    if (!onBoard(p.listStartPosition[i], b.width, b.height)) {
      return "start position " + std::to_string(i) + " off the board";
    }
  }
  return {};
}

}  // namespace

// The letter travels as a string. Codes 1 to 127 are written as one byte; other codes give an
// empty string, which reads back as 0. On reading, "B" gives u'B', while "" or "BC" gives 0. The
// cast through unsigned char keeps a byte from 0x80 up from being sign-extended.
void jsonFields(engine::JsonIo& io, BlockObjToSave& b) {
  std::string letter;
  if (!io.reading() && b.charName > 0 && b.charName < 0x80) letter.push_back(static_cast<char>(b.charName));
  io.field("charName", letter);
  if (io.reading()) {
    b.charName = letter.size() == 1 ? static_cast<char16_t>(static_cast<unsigned char>(letter[0])) : u'\0';
  }
  io.field("blockStyle", b.blockStyle);
  io.field("width", b.width);
  io.field("height", b.height);
  io.field("blockMain", b.blockMain);
  io.field("isHitSpecial", b.isHitSpecial);
  io.field("verticalIndex", b.verticalIndex);
  io.field("horizontalIndex", b.horizontalIndex);
  io.field("localPosition", b.localPosition);
}

std::string writeProgressData(const ProgressData& data) { return engine::toJsonText(data); }

engine::JsonResult<ProgressData> parseProgressData(std::string_view text) {
  engine::JsonResult<ProgressData> r = engine::parseJson<ProgressData>(text);
  if (r) r.error = valueError(r.value);
  return r;
}

}  // namespace klotski
