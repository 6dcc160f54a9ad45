// Line breaking of Chinese and English text, with a made-up width: an ASCII character is one unit,
// any other character two (as a full-width glyph is about twice a Latin one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/line_breaker.hpp"

namespace engine {
namespace {

int units(std::string_view s) {
  int w = 0;
  for (unsigned char c : s) {
    if (c < 0x80) w += 1;
    else if (c >= 0xc0) w += 2;  // the lead byte of a multi-byte character
  }
  return w;
}

TEST(LineBreaker, FollowsTheLineBreakingRulesOfBothScripts) {
  struct Case {
    const char* why;
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"fits", "走一步，看一步。", 16, {"走一步，看一步。"}},
      {"comma never starts a line", "走一步看，再走", 8, {"走一步", "看，再走"}},
      {"full stop never starts a line", "曹操成功脱险。", 12, {"曹操成功脱", "险。"}},
      {"closing bracket never starts a line", "读《服务协议》", 12, {"读《服务协", "议》"}},
      {"opening bracket never ends a line", "他说（好的）", 6, {"他说", "（好", "的）"}},
      {"closing parenthesis never starts a line", "提示（1次）", 10, {"提示（1", "次）"}},
      {"ellipsis stays together", "正在加载……", 10, {"正在加", "载……"}},
      {"English wraps at spaces, which are dropped", "Drag the block to the exit", 9,
       {"Drag the", "block to", "the exit"}},
      {"English punctuation stays with its word", "Well done, general!", 10, {"Well done,", "general!"}},
      {"a word wider than the line is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"mixed scripts", "Tap 提示 for a hint", 8, {"Tap 提示", "for a", "hint"}},
      {"newlines always break", "关\n羽", 40, {"关", "羽"}},
      {"no width: only newlines", "one two\nthree", 0, {"one two", "three"}},
      {"no character alone on the last line: the lines are evened out", "昵称中存在敏感词,请重新输入", 25,
       {"昵称中存在敏感", "词,请重新输入"}},
      {"evened out in English too", "Move block A to B", 15, {"Move block", "A to B"}},
      {"each paragraph on its own; a one-character paragraph stays", "一二三四五六\n七", 10,
       {"一二三", "四五六", "七"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(breakLines(c.text, c.width, units), c.lines);
    if (c.width <= 0) continue;
    for (const std::string& line : breakLines(c.text, c.width, units)) EXPECT_LE(units(line), c.width) << line;
  }
  EXPECT_EQ(wrapText("Drag the block", 9, units), "Drag the\nblock");
}

// Evening out a paragraph tries several widths; each piece is still measured only once more than
// a plain break measures it (measuring is the costly part of laying out a long text).
TEST(LineBreaker, EveningOutMeasuresEachPieceOnce) {
  std::string paragraph;
  for (int i = 0; i < 40; ++i) paragraph += "走一步看一步，";
  paragraph += "走";  // 281 characters: one alone on the last line at the width below
  int calls = 0;
  const TextWidth counted = [&calls](std::string_view s) {
    ++calls;
    return units(s);
  };
  const std::vector<std::string> lines = breakLines(paragraph, 100, counted);
  const int evened = calls;
  ASSERT_GT(lines.size(), 2u);
  EXPECT_GT(units(lines.back()), 2) << "evened out";
  calls = 0;
  breakLines(paragraph + "走", 100, counted);  // two on the last line: broken once
  EXPECT_LE(evened, 2 * calls + 2);
}

}  // namespace
}  // namespace engine
