/*
 * Converts levels between three forms: JSON text, block records and the 20-character board.
 * parseLevelText drives LevelTextReader through the parser's events, then checks the collected
 * blocks together for shape, repeated letters and the main block's place. boardTextOfLevel and
 * levelDataOfBoard turn the vertical axis round in opposite directions, because block rows count
 * upwards and board rows downwards. levelDataOfBoard ends by calling boardTextOfLevel on its own
 * result, so a change to one has to be matched in the other.
 */
#include "game/levels/level_text.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace klotski {
namespace {

constexpr int kColumns = 4;
constexpr int kRows = 5;

// Used for writing only; reading goes through LevelTextReader. The member name is the JSON key, so
// renaming it changes the text and parts it from the key the reader looks for.
struct LevelTextRecord {
  std::vector<BlockInfor> private_ad;
};
ENGINE_JSON_RECORD(LevelTextRecord, private_ad)

engine::JsonResult<LevelData> failure(std::string error) {
  engine::JsonResult<LevelData> r;
  r.error = std::move(error);
  return r;
}

// Reads a level text as a stream of JSON events straight into the block records: no document
// tree is built, which keeps opening a level cheap. Same rules as the record reader: a missing
// or null member keeps its zero value, a member of the wrong type is an error naming it,
// members it does not know are skipped.
class LevelTextReader {
 public:
  using number_integer_t = std::int64_t;
  using number_unsigned_t = std::uint64_t;
  using number_float_t = double;
  using string_t = std::string;
  using binary_t = engine::Json::binary_t;

  std::vector<BlockInfor> blocks;
  std::string error;
  bool sawPrivateAd = false;

  // A null member reads as a missing one; null where an object is due is an error.
  bool null() {
    // At the top level a null private_ad leaves sawPrivateAd false, so it ends as the
    // missing-member error. The lambda below never runs: outside these cases scalar fails before
    // it would call it.
    if (skipDepth_ > 0 || where_ == Where::Top || where_ == Where::Block) return true;
    return scalar("null", [](BlockInfor&, Field) { return false; });
  }
  bool boolean(bool v) {
    return scalar("boolean", [v](BlockInfor& b, Field f) {
      if (f != Field::BlockMain) return false;
      b.blockMain = v;
      return true;
    });
  }
  // The long double gives signed, unsigned and floating input one path. Rounding of huge values
  // does no harm, since numbers within the 32-bit range stay exact and the rest are refused.
  bool number_integer(std::int64_t v) { return integer("integer", static_cast<long double>(v)); }
  bool number_unsigned(std::uint64_t v) { return integer("integer", static_cast<long double>(v)); }
  bool number_float(double v, const std::string&) {
    // A whole number written as a float is taken, so 2.0 reads as 2; 2.5 becomes NaN, which
    // integer reports as a wrong type.
    return integer("number", std::floor(v) == v ? static_cast<long double>(v) : std::numeric_limits<long double>::quiet_NaN());
  }
  bool string(std::string& v) {
    return scalar("string", [&v](BlockInfor& b, Field f) {
      if (f == Field::CharName) {
        // A string that is not exactly one byte becomes u'\0' and raises no type error here;
        // judging the letter is left to the shape check in parseLevelText. Going through unsigned
        // char keeps a byte such as 0xC3 from being sign-extended.
        b.charName = v.size() == 1 ? static_cast<char16_t>(static_cast<unsigned char>(v[0])) : u'\0';
      } else if (f == Field::Blockname) {
        b.blockname = std::move(v);
      } else {
        return false;
      }
      return true;
    });
  }
  bool binary(binary_t&) { return scalar("binary", [](BlockInfor&, Field) { return false; }); }

  bool start_object(std::size_t) {
    // While a value is being skipped, only its nesting depth is tracked. For an unknown member
    // {"a": [1]} the depth goes 1, 2, 1, 0, and at 0 normal reading resumes.
    if (skipDepth_ > 0) return ++skipDepth_, true;
    switch (where_) {
      case Where::Start: where_ = Where::Top; return true;
      case Where::Top: return topValue("object");
      case Where::Array: blocks.emplace_back(); where_ = Where::Block; field_ = Field::Unknown; return true;
      case Where::Block: return blockContainer("object");
    }
    return true;
  }
  bool end_object() {
    if (skipDepth_ > 0) return --skipDepth_, true;
    if (where_ == Where::Block) where_ = Where::Array;
    return true;
  }
  bool start_array(std::size_t) {
    if (skipDepth_ > 0) return ++skipDepth_, true;
    switch (where_) {
      case Where::Start: return fail("not a JSON object");
      case Where::Top:
        if (!topIsPrivateAd_) return skipDepth_ = 1, true;
        sawPrivateAd = true;
        blocks.clear();  // a repeated member replaces the earlier one
        where_ = Where::Array;
        return true;
      case Where::Array: return fail(elementPath() + ": expected object, got array");
      case Where::Block: return blockContainer("array");
    }
    return true;
  }
  bool end_array() {
    if (skipDepth_ > 0) return --skipDepth_, true;
    if (where_ == Where::Array) where_ = Where::Top;
    return true;
  }
  bool key(std::string& k) {
    if (skipDepth_ > 0) return true;
    if (where_ == Where::Top) topIsPrivateAd_ = k == "private_ad";
    if (where_ == Where::Block) field_ = fieldOf(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    return fail(std::string("not JSON: ") + e.what());
  }

 private:
  enum class Where { Start, Top, Array, Block };
  // The order is shared with kNames and kTypes, which are indexed by these values, and the loop in
  // fieldOf ends at their length; a new field needs all of them changed.
  enum class Field { Unknown, BlockMain, X, Y, Width, Height, CharName, BlockStyle, Blockname, Mini };
  static constexpr const char* kNames[] = {"",       "blockMain", "x",          "y",         "width",
                                           "height", "charName",  "blockStyle", "blockname", "mini"};
  static constexpr const char* kTypes[] = {"",        "boolean", "integer", "integer", "integer",
                                           "integer", "string",  "integer", "string",  "integer"};

  static Field fieldOf(const std::string& k) {
    for (int i = 1; i < 10; ++i) {
      if (k == kNames[i]) return static_cast<Field>(i);
    }
    return Field::Unknown;
  }

  bool fail(std::string why) {
    // Returning false makes the parser stop. Keeping the first text matters for integer: its range
    // message is set first, and scalar then calls fail again with the plainer type message.
    if (error.empty()) error = std::move(why);
    return false;
  }
  // The faulty element has not been appended, so the size is its index; fieldPath subtracts one
  // because its block is already in the list.
  std::string elementPath() const { return "member 'private_ad[" + std::to_string(blocks.size()) + "]'"; }
  std::string fieldPath() const {
    return "member 'private_ad[" + std::to_string(blocks.size() - 1) + "]." + kNames[static_cast<int>(field_)] + "'";
  }

  // A container as the value of a top-level member.
  bool topValue(const char* got) {
    if (topIsPrivateAd_) return fail(std::string("member 'private_ad': expected array, got ") + got);
    // Starts at 1 because the container's opening event is already used up; the matching end event
    // brings it back to 0.
    skipDepth_ = 1;
    return true;
  }
  // A container as the value of a block member.
  bool blockContainer(const char* got) {
    if (field_ == Field::Unknown) return skipDepth_ = 1, true;
    return fail(fieldPath() + ": expected " + kTypes[static_cast<int>(field_)] + ", got " + got);
  }

  template <class Assign>
  bool scalar(const char* got, Assign&& assign) {
    if (skipDepth_ > 0) return true;
    switch (where_) {
      case Where::Start: return fail("not a JSON object");
      case Where::Top:
        if (topIsPrivateAd_) return fail(std::string("member 'private_ad': expected array, got ") + got);
        return true;
      case Where::Array: return fail(elementPath() + ": expected object, got " + got);
      case Where::Block:
        if (field_ == Field::Unknown) return true;
        if (!assign(blocks.back(), field_)) {
          return fail(fieldPath() + ": expected " + kTypes[static_cast<int>(field_)] + ", got " + got);
        }
        return true;
    }
    return true;
  }

  bool integer(const char* got, long double v) {
    return scalar(got, [this, v](BlockInfor& b, Field f) {
      std::int32_t* target = f == Field::X            ? &b.x
                             : f == Field::Y          ? &b.y
                             : f == Field::Width      ? &b.width
                             : f == Field::Height     ? &b.height
                             : f == Field::BlockStyle ? &b.blockStyle
                             : f == Field::Mini       ? &b.mini
                                                      : nullptr;
      // No target means a boolean or string member, so scalar words the error, for example
      // expected boolean, got integer.
      if (!target || std::isnan(v)) return false;
      if (!(v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())) {
        return fail(fieldPath() + ": the value lies outside the 32-bit range");  // the first error is kept
      }
      *target = static_cast<std::int32_t>(v);
      return true;
    });
  }

  Where where_ = Where::Start;
  Field field_ = Field::Unknown;
  bool topIsPrivateAd_ = false;
  int skipDepth_ = 0;
};

}  // namespace

// Checks run from the text as a whole to single blocks, and the first fault found is the only one
// reported. The blocks move into the result at the very end, so a failure carries none.
engine::JsonResult<LevelData> parseLevelText(std::string_view text) {
  LevelTextReader reader;
  try {
    engine::Json::sax_parse(text.begin(), text.end(), &reader);
  } catch (const std::exception& e) {  // the reader reports through parse_error; this is a guard
    if (reader.error.empty()) reader.error = std::string("not JSON: ") + e.what();
  }
  if (!reader.error.empty()) return failure(std::move(reader.error));
  if (!reader.sawPrivateAd) return failure("no \"private_ad\" member");
  std::vector<BlockInfor>& blocks = reader.blocks;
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
    // The size is 1 or 2 once the shape check passed, so these bounds cannot overflow (x + width
    // could, for a coordinate near the integer limits).
    if (b.x < 0 || b.y < 0 || b.x > kColumns - b.width || b.y > kRows - b.height) {
      return fail("block " + std::to_string(i) + " (\"" + std::string(1, static_cast<char>(b.charName)) + "\") at (" +
                  std::to_string(b.x) + ", " + std::to_string(b.y) + ") lies outside the board");
    }
    for (int row = b.y; row < b.y + b.height; ++row) {
      for (int col = b.x; col < b.x + b.width; ++col) {
        // Block rows count from the bottom, board rows from the top. A 2 by 2 block at (1, 3)
        // covers rows 3 and 4, which become board rows 1 and 0: cells 5, 6, 1 and 2.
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
    // Cells of a block already placed are passed over, and so are bytes from 128 up and stray
    // repeats of a letter. The last two leave an empty cell in the rebuilt board, so the
    // comparison at the end refuses them.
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
        // The limits are tested before the board is read. Without the column limit a wide block at
        // column 3 would be matched against column 0 of the next row.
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
    // Turns the top row counted downwards into the bottom row counted upwards: a block of height 2
    // with top row 0 gets 5 - 0 - 2 = 3.
    b.y = kRows - topRow - size.height;
    if (c == 'A') {
      b.blockMain = true;
      // Held back so it can go first, since a reading-order scan may meet other blocks before it.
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
