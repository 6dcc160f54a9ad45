#include "game/levels/level_text.hpp"

#include <array>

namespace klotski {
namespace {

constexpr int kColumns = 4;
constexpr int kRows = 5;

struct LevelTextRecord {
  std::vector<BlockInfor> private_ad;
};
ENGINE_JSON_RECORD(LevelTextRecord, private_ad)

engine::JsonResult<LevelData> failure(std::string error) {
  engine::JsonResult<LevelData> r;
  r.error = std::move(error);
  return r;
}

}  // namespace

engine::JsonResult<LevelData> parseLevelText(std::string_view text) {
  std::string parseError;
  std::optional<engine::Json> json = engine::parseJsonText(text, &parseError);
  if (!json) return failure("not JSON: " + parseError);
  if (!json->is_object()) return failure("not a JSON object");
  if (!json->contains("private_ad")) return failure("no \"private_ad\" member");
  engine::JsonResult<LevelTextRecord> rec = engine::fromJson<LevelTextRecord>(*json);
  if (!rec) return failure(rec.error);
  std::vector<BlockInfor>& blocks = rec.value.private_ad;
  if (blocks.empty()) return failure("\"private_ad\" holds no blocks");
  std::array<bool, 128> seen{};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    std::string shapeError = blockShapeError(blocks[i]);
    if (!shapeError.empty()) return failure("block " + std::to_string(i) + ": " + shapeError);
    char16_t letter = blocks[i].charName;  // below 128 once the shape check passed
    if (seen[letter]) {
      return failure("block " + std::to_string(i) + ": letter \"" + std::string(1, static_cast<char>(letter)) +
                     "\" is used twice");
    }
    seen[letter] = true;
  }
  if (blocks.front().charName != u'A') return failure("the first block is not the main block \"A\"");
  engine::JsonResult<LevelData> r;
  r.value.blockInfors = std::move(blocks);
  return r;
}

std::string writeLevelText(const LevelData& data) {
  LevelTextRecord rec{data.blockInfors};
  return engine::toJsonText(rec);
}

std::string boardTextOfLevel(const LevelData& data, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return std::string();
  };
  std::string board(kColumns * kRows, '@');
  for (std::size_t i = 0; i < data.blockInfors.size(); ++i) {
    const BlockInfor& b = data.blockInfors[i];
    std::string shapeError = blockShapeError(b);
    if (!shapeError.empty()) return fail("block " + std::to_string(i) + ": " + shapeError);
    if (b.x < 0 || b.y < 0 || b.x + b.width > kColumns || b.y + b.height > kRows) {
      return fail("block " + std::to_string(i) + " at (" + std::to_string(b.x) + ", " + std::to_string(b.y) +
                  ") lies outside the board");
    }
    for (int row = b.y; row < b.y + b.height; ++row) {
      for (int col = b.x; col < b.x + b.width; ++col) {
        char& cell = board[static_cast<std::size_t>((kRows - 1 - row) * kColumns + col)];
        if (cell != '@') {
          return fail("block " + std::to_string(i) + " covers cell (" + std::to_string(col) + ", " +
                      std::to_string(row) + ") of another block");
        }
        cell = static_cast<char>(b.charName);
      }
    }
  }
  if (error) error->clear();
  return board;
}

LevelData levelDataOfBoard(std::string_view board, const std::string& title, int mini) {
  LevelData data;
  if (board.size() != static_cast<std::size_t>(kColumns * kRows)) return data;
  std::array<bool, 128> placed{};
  std::vector<BlockInfor> others;
  BlockInfor main;
  bool haveMain = false;
  for (int index = 0; index < kColumns * kRows; ++index) {
    unsigned char c = static_cast<unsigned char>(board[static_cast<std::size_t>(index)]);
    if (c == '@') continue;
    if (c >= placed.size() || placed[c]) continue;
    int shape = shapeOfLetter(c);
    if (shape < 0) return {};
    CellSize size = sizeOfShape(shape);
    int col = index % kColumns;
    int topRow = index / kColumns;  // reading order meets a block first at its top-left cell
    for (int dy = 0; dy < size.height; ++dy) {
      for (int dx = 0; dx < size.width; ++dx) {
        int cc = col + dx;
        int rr = topRow + dy;
        if (cc >= kColumns || rr >= kRows || static_cast<unsigned char>(board[static_cast<std::size_t>(rr * kColumns + cc)]) != c) {
          return {};
        }
      }
    }
    placed[c] = true;
    BlockInfor b;
    b.charName = static_cast<char16_t>(c);
    b.blockStyle = shape;
    b.width = size.width;
    b.height = size.height;
    b.x = col;
    b.y = kRows - topRow - size.height;
    if (c == 'A') {
      b.blockMain = true;
      main = b;
      haveMain = true;
    } else {
      others.push_back(b);
    }
  }
  if (!haveMain) return {};
  main.blockname = title;
  main.mini = mini;
  data.blockInfors.push_back(main);
  data.blockInfors.insert(data.blockInfors.end(), others.begin(), others.end());
  // A letter also standing somewhere apart from its block shows up as a different board.
  if (boardTextOfLevel(data) != board) return {};
  return data;
}

}  // namespace klotski
