/*
 * Carries block records between JSON and memory through one field list for both directions, and
 * checks that a block's letter, shape code and size agree. The letter decides: shapeOfLetter gives
 * the code, sizeOfShape the size, and blockShapeError compares the record with both. Reading does
 * not run that check; it is a separate call.
 */
#include "game/levels/block_infor.hpp"

#include "game/levels/game_mode_id.hpp"

namespace klotski {

void jsonFields(engine::JsonIo& io, BlockInfor& b) {
  io.field("blockMain", b.blockMain);
  io.field("x", b.x);
  io.field("y", b.y);
  io.field("width", b.width);
  io.field("height", b.height);
  if (io.reading()) {
    std::string letter;
    io.field("charName", letter);
    // Going through unsigned char keeps a byte of 0x80 or more positive, so it becomes 128 to 255
    // and falls outside the letter ranges.
    b.charName = letter.size() == 1 ? static_cast<char16_t>(static_cast<unsigned char>(letter[0])) : u'\0';
  } else {
    std::string letter;
    if (b.charName > 0 && b.charName < 0x80) letter.push_back(static_cast<char>(b.charName));
    io.field("charName", letter);
  }
  io.field("blockStyle", b.blockStyle);
  io.field("blockname", b.blockname);
  io.field("mini", b.mini);
}

void jsonFields(engine::JsonIo& io, LevelData& d) { io.field("blockInfors", d.blockInfors); }

int shapeOfLetter(char16_t letter) {
  if (letter == u'A') return static_cast<int>(BlockObjType::BigBlock);
  if (letter >= u'B' && letter <= u'G') return static_cast<int>(BlockObjType::Horizontal);
  if (letter >= u'H' && letter <= u'M') return static_cast<int>(BlockObjType::Vertical);
  // '[' follows 'Z' in ASCII, so single cells have 14 letters, N to Z and '['.
  if (letter >= u'N' && letter <= u'[') return static_cast<int>(BlockObjType::Single);
  return -1;
}

CellSize sizeOfShape(int blockStyle) {
  switch (blockStyle) {
    case 1: return {1, 1};
    case 2: return {2, 1};
    case 3: return {1, 2};
    case 4: return {2, 2};
    default: return {0, 0};
  }
}

std::string blockShapeError(const BlockInfor& block) {
  int shape = shapeOfLetter(block.charName);
  if (shape < 0) return "charName is not one letter from \"A\" to \"[\"";
  std::string letter(1, static_cast<char>(block.charName));
  if (block.blockStyle != shape) {
    return "letter \"" + letter + "\" needs blockStyle " + std::to_string(shape) + ", not " +
           std::to_string(block.blockStyle);
  }
  CellSize size = sizeOfShape(shape);
  // Letter B gives shape 2 and so 2x1; a record with 1x2 is reported here.
  if (block.width != size.width || block.height != size.height) {
    return "letter \"" + letter + "\" needs size " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + ", not " + std::to_string(block.width) + "x" +
           std::to_string(block.height);
  }
  return {};
}

}  // namespace klotski
