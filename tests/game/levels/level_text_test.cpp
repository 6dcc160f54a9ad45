/*
 * Checks the conversions between a 20-character board, the block list of a level and its JSON
 * text. The main path runs from levelDataOfBoard through writeLevelText and parseLevelText to
 * boardTextOfLevel and must end at the board it began with. A board is four cells wide and five
 * high, written from the top row, while the blocks count y from the bottom. The other tests feed
 * in unusable boards, texts and positions: a refusal yields no blocks or an empty board, and the
 * parser and boardTextOfLevel also give a reason.
 */
#include "game/levels/level_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace klotski {
namespace {

// 横刀立马: main block on top, exit below it.
constexpr const char* kBoard = "HAAIHAAIJBBKJNOKP@@Q";

TEST(LevelText, WritesCharNameAsOneLetterStringAndReadsBack) {
  LevelData data = levelDataOfBoard(kBoard, "横刀立马", 81);
  ASSERT_EQ(data.blockInfors.size(), 10u);
  std::string text = writeLevelText(data);
  // The letter is held as a char16_t but has to appear in the text as a string, not as the number
  // 65.
  EXPECT_NE(text.find("\"charName\":\"A\""), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // rfind with position 0 can match only at the very start, which makes this a test for the
  // prefix.
  EXPECT_EQ(text.rfind("{\"private_ad\":[", 0), 0u) << text;

  engine::JsonResult<LevelData> back = parseLevelText(text);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.value, data);
  const BlockInfor& main = back.value.blockInfors.front();
  EXPECT_TRUE(main.blockMain);
  EXPECT_EQ(main.charName, u'A');
  // A block's position is its lower left cell. A covers columns 1 and 2 of the top two rows, which
  // are y 4 and 3, so it stands at (1, 3).
  EXPECT_EQ(main.x, 1);
  EXPECT_EQ(main.y, 3);  // rows count upwards: the top two rows are y 3 and 4
  EXPECT_EQ(main.blockname, "横刀立马");
  EXPECT_EQ(main.mini, 81);
  EXPECT_EQ(boardTextOfLevel(back.value), kBoard);
}

TEST(LevelText, BlocksOfABoardPutTheMainBlockFirstAndKeepLetters) {
  LevelData data = levelDataOfBoard("NAAOHAAIHBBIJPQKJ@@K", "兵分三路", 72);
  ASSERT_FALSE(data.blockInfors.empty());
  EXPECT_EQ(data.blockInfors[0].charName, u'A');
  // After the main block the letters follow in the order in which they are first met, reading the
  // board row by row: N comes before A on the board but second in the list.
  std::u16string order;
  for (const BlockInfor& b : data.blockInfors) order += b.charName;
  EXPECT_EQ(order, u"ANOHIBJPQK");
  const BlockInfor& j = data.blockInfors[6];  // vertical J at column 0, rows 3-4 from the top
  EXPECT_EQ(j.x, 0);
  EXPECT_EQ(j.y, 0);
  EXPECT_EQ(j.width, 1);
  EXPECT_EQ(j.height, 2);
  EXPECT_EQ(j.blockStyle, 3);
  // The title and the minimum are carried by the main block alone; the other blocks keep empty
  // values.
  EXPECT_EQ(j.blockname, "");
  EXPECT_EQ(j.mini, 0);
}

TEST(LevelText, BoardsThatAreNotLayoutsGiveNoBlocks) {
  for (const char* board : {"HAAIHAAIJBBKJNOKP@@",    // 19 cells
                            "HAAIHAAIJBBKJNOKP@@B",   // B's right half off the board
                            "HAAIHAAIJBBKJNOKPH@Q",   // H twice
                            "HNNIHAAIJBBKJAOKP@@Q",   // A not a 2x2 square
                            "HOOIHOOIJBBKJNNKP@@Q"}) {  // no main block
    EXPECT_TRUE(levelDataOfBoard(board, "t", 1).blockInfors.empty()) << board;
  }
}

TEST(LevelText, MissingMembersReadAsZeroValues) {
  engine::JsonResult<LevelData> r =
      parseLevelText(R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2},)"
                     R"({"charName":"N","blockStyle":1,"width":1,"height":1,"x":3}]})");
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(r.value.blockInfors.size(), 2u);
  // The level is accepted although the flag is absent and reads as false: the parser goes by the
  // letter A in first place, not by blockMain.
  EXPECT_FALSE(r.value.blockInfors[0].blockMain);
  EXPECT_EQ(r.value.blockInfors[0].x, 0);
  EXPECT_EQ(r.value.blockInfors[0].mini, 0);
  EXPECT_EQ(r.value.blockInfors[0].blockname, "");
  EXPECT_EQ(r.value.blockInfors[1].x, 3);
}

// Members with the right name at the wrong depth must not be picked up: the "private_ad" inside
// "version" and the "x" inside "note" are skipped. A null x reads as 0, like a missing one, and
// numbers written as floats pass if they are whole: 4.0 gives 4 and 1e2 gives 100.
TEST(LevelText, NullUnknownAndWholeFloatMembersAreRead) {
  engine::JsonResult<LevelData> r = parseLevelText(
      R"({"version":{"a":[1,{"private_ad":5}]},"private_ad":[{"charName":"A","blockStyle":4.0,"width":2,)"
      R"("height":2,"x":null,"y":3,"extra":[[{}],null],"blockname":"t","mini":1e2,"blockMain":true},)"
      R"({"charName":"N","blockStyle":1,"width":1,"height":1,"x":3,"note":{"x":"no"}}],"tail":[[]]})");
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(r.value.blockInfors.size(), 2u);
  const BlockInfor& a = r.value.blockInfors[0];
  EXPECT_EQ(a.blockStyle, 4);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 3);
  EXPECT_EQ(a.mini, 100);
  EXPECT_TRUE(a.blockMain);
  EXPECT_EQ(a.blockname, "t");
  EXPECT_EQ(r.value.blockInfors[1].x, 3);

  // A repeated "private_ad" replaces the earlier one, as a later member does in any reader.
  engine::JsonResult<LevelData> twice = parseLevelText(
      R"({"private_ad":[{"charName":"N","blockStyle":1,"width":1,"height":1}],)"
      R"("private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2}]})");
  ASSERT_TRUE(twice) << twice.error;
  ASSERT_EQ(twice.value.blockInfors.size(), 1u);
  EXPECT_EQ(twice.value.blockInfors[0].charName, u'A');
}

TEST(LevelText, UnusableTextsAreRejectedWithTheReason) {
  // A valid main block, put ahead of a faulty one so that the parser gets past the first block and
  // reports the fault meant.
  const std::string a = R"({"charName":"A","blockStyle":4,"width":2,"height":2,"x":1,"y":3})";
  struct Case {
    std::string text;
    std::string reason;
  };
  // The reasons are fragments of the message. The numbers sit just past the limits: 2147483648 is
  // one above the largest 32-bit int and -2147483649 one below the smallest. A null in place of
  // the whole list counts as a missing list, while a null inside it is a wrong type. The last case
  // holds two valid blocks and fails on their order alone.
  const std::vector<Case> cases = {
      {"", "not JSON"},
      {"{\"private_ad\":[" + a, "not JSON"},
      {"[1,2]", "not a JSON object"},
      {R"({"blocks":[]})", "no \"private_ad\""},
      {R"({"private_ad":{}})", "expected array"},
      {R"({"private_ad":[]})", "no blocks"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":"2","height":2}]})", "width"},
      {"7", "not a JSON object"},
      {R"({"private_ad":null})", "no \"private_ad\""},
      {R"({"private_ad":"A"})", "expected array, got string"},
      {R"({"private_ad":[5]})", "member 'private_ad[0]': expected object, got integer"},
      {R"({"private_ad":[[]]})", "expected object, got array"},
      {R"({"private_ad":[null]})", "expected object, got null"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2.5}]})", "private_ad[0].height"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2,"x":2147483648}]})",
       "private_ad[0].x': the value lies outside the 32-bit range"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2,"y":-2147483649}]})", "private_ad[0].y"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2,"mini":18446744073709551615}]})",
       "private_ad[0].mini': the value lies outside"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2,"x":1e300}]})", "private_ad[0].x"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":-2,"height":2}]})", "size 2x2, not -2x2"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2,"blockMain":1}]})", "blockMain"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2,"mini":true}]})", "mini"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2,"blockname":{}}]})", "blockname"},
      {R"({"private_ad":[{"charName":"A","blockStyle":4,"width":2,"height":2}]} x)", "not JSON"},
      {"{\"private_ad\":[{\"charName\":\"\xff\"}]}", "not JSON"},
      {R"({"private_ad":[{"charName":65,"blockStyle":4,"width":2,"height":2}]})", "charName"},
      {R"({"private_ad":[{"charName":"AB","blockStyle":4,"width":2,"height":2}]})", "charName"},
      {"{\"private_ad\":[" + a + R"(,{"charName":"B","blockStyle":3,"width":2,"height":1}]})", "blockStyle 2"},
      {"{\"private_ad\":[" + a + R"(,{"charName":"H","blockStyle":3,"width":2,"height":1}]})", "size 1x2"},
      {"{\"private_ad\":[" + a + R"(,{"charName":"?","blockStyle":0,"width":1,"height":1}]})", "charName"},
      {"{\"private_ad\":[" + a + R"(,{"charName":"N","blockStyle":1,"width":1,"height":1},)"
                                  R"({"charName":"N","blockStyle":1,"width":1,"height":1}]})",
       "used twice"},
      {R"({"private_ad":[{"charName":"N","blockStyle":1,"width":1,"height":1},)" + a + "]}", "first block"},
  };
  for (const Case& c : cases) {
    engine::JsonResult<LevelData> r = parseLevelText(c.text);
    EXPECT_FALSE(r) << c.text;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.text << " -> " << r.error;
    // Blocks read before the fault must not be handed out: in the "used twice" case the main block
    // and the first N were already fine.
    EXPECT_TRUE(r.value.blockInfors.empty()) << c.text;
  }
}

TEST(LevelText, DamagedTextsGiveEitherAUsableLevelOrAReason) {
  const std::string good = writeLevelText(levelDataOfBoard(kBoard, "横刀立马", 81));
  // Mostly characters that matter to JSON or to a block, so that many edits get past the first
  // characters of the parser's work. The byte 0xff never occurs in valid UTF-8.
  const std::string alphabet = "{}[]\":,0123456789.-eE tnfrua@AHNBx\\\xff";
  // The fixed seed gives the same edits on each run, so a failing text can be reproduced. The
  // unsigned arithmetic below wraps by definition.
  std::uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat after very short periods, the lowest one simply
    // alternating, and would make the small remainders below predictable. The shift keeps the
    // upper 31 bits.
    return static_cast<std::size_t>(state >> 33);
  };
  int usable = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = good;
    // The remainder is 0 to 3, so each round makes one to four edits, each on the result of the
    // one before.
    for (int edits = 1 + static_cast<int>(next() % 4); edits > 0; --edits) {
      std::size_t at = next() % text.size();
      switch (next() % 3) {
        case 0: text[at] = alphabet[next() % alphabet.size()]; break;
        // Removes one to eight characters; erase stops at the end of the text if fewer are left.
        case 1: text.erase(at, 1 + next() % 8); break;
        default: text.insert(at, 1, alphabet[next() % alphabet.size()]); break;
      }
      // The next edit takes a remainder by the text's size, which must not be zero.
      if (text.empty()) text = "{";
    }
    engine::JsonResult<LevelData> r = parseLevelText(text);
    if (r) {
      ++usable;
      // Fatal, because front() on an empty list is undefined.
      ASSERT_FALSE(r.value.blockInfors.empty()) << text;
      EXPECT_EQ(r.value.blockInfors.front().charName, u'A') << text;
      for (const BlockInfor& b : r.value.blockInfors) EXPECT_EQ(blockShapeError(b), "") << text;
    } else {
      EXPECT_FALSE(r.error.empty());
      EXPECT_TRUE(r.value.blockInfors.empty()) << text;
    }
  }
  EXPECT_GT(usable, 0);  // some edits (inside titles, positions) leave a usable level
}

TEST(LevelText, BoardOfBlocksRejectsBlocksOffTheBoardAndOverlaps) {
  LevelData data = levelDataOfBoard(kBoard, "t", 1);
  ASSERT_FALSE(data.blockInfors.empty());
  std::string error;

  // Coordinates past an edge, down to the integer limits, where x + width would overflow.
  constexpr int kMax = std::numeric_limits<int>::max();
  // The lower limit matters as much as the upper one: a check of the right or top edge alone would
  // let negative positions through.
  constexpr int kMin = std::numeric_limits<int>::min();
  const std::size_t single = data.blockInfors.size() - 1;  // the main block comes first, a 1x1 last
  struct Case {
    std::size_t block;
    int x, y;
  };
  // The main block is 2x2, so x may be 0 to 2 and y 0 to 3; (3, 0) and (0, 4) are one cell too
  // far. A single may go up to (3, 4), hence 4 and 5. With kMax - 1 the position itself is still
  // in range of an int, but adding the width of 2 is not.
  for (const Case& c : {Case{0, 3, 0}, Case{0, 0, 4}, Case{0, -1, 0}, Case{0, kMax, 0}, Case{0, 0, kMax},
                        Case{0, kMax - 1, 3}, Case{0, kMin, 0}, Case{0, 0, kMin}, Case{single, 4, 0},
                        Case{single, 0, 5}, Case{single, kMax, 0}, Case{single, 0, kMax}, Case{single, kMin, kMin}}) {
    // A fresh copy each time, so that only one block is out of place.
    LevelData off = data;
    off.blockInfors[c.block].x = c.x;
    off.blockInfors[c.block].y = c.y;
    EXPECT_EQ(boardTextOfLevel(off, &error), "") << c.block << " at " << c.x << ", " << c.y;
    // The whole message is compared, for the first case: block 0 ("A") at (3, 0) lies outside the
    // board. The letter is cast because a char16_t cannot be appended to a std::string.
    const std::string expected = "block " + std::to_string(c.block) + " (\"" +
                                 static_cast<char>(off.blockInfors[c.block].charName) + "\") at (" + std::to_string(c.x) +
                                 ", " + std::to_string(c.y) + ") lies outside the board";
    EXPECT_EQ(error, expected);
  }

  LevelData overlap = data;
  // Both cells lie on the board, so the edge check passes and the overlap is what gets reported.
  overlap.blockInfors.back().x = 0;  // the last single (Q) onto the single P in the corner
  overlap.blockInfors.back().y = 0;
  EXPECT_EQ(boardTextOfLevel(overlap, &error), "");
  EXPECT_NE(error.find("another block"), std::string::npos) << error;
}

}  // namespace
}  // namespace klotski
