/*
 * Checks the masking of identity numbers and names at three levels: one value by itself, numbers
 * recognised by shape inside a text, and a mask object that is told which values to hide. The mask
 * object combines the last two, replacing its known values and also catching numbers it was never
 * given.
 */
#include "game/util/personal_data.hpp"

#include <gtest/gtest.h>

namespace klotski {
namespace {

// A number keeps three characters in front and two at the end, so 18 characters become 3 + 13
// stars + 2 and six become 3 + 1 + 2. A name keeps one, so six characters give five stars.
TEST(PersonalData, MaskKeepsTheEndsOfANumberAndTheFirstCharacterOfAName) {
  EXPECT_EQ(maskIdNumber("11010519491231002X"), "110*************2X");
  EXPECT_EQ(maskIdNumber("110105491231002"), "110**********02");
  EXPECT_EQ(maskIdNumber("123456"), "123*56");
  EXPECT_EQ(maskIdNumber("12345"), "*****");  // keeping 5 would show it all
  EXPECT_EQ(maskIdNumber(""), "");
  // Characters, not bytes: full-width digits stay whole characters.
  EXPECT_EQ(maskIdNumber("１１０１０５１９"), "１１０***１９");
  EXPECT_EQ(maskName("张三"), "张*");
  EXPECT_EQ(maskName("买买提·艾力"), "买*****");
  EXPECT_EQ(maskName("Zhang"), "Z****");
  EXPECT_EQ(maskName("\U0001F600\U0001F600"), "\U0001F600*");
}

TEST(PersonalData, NumbersInTextAreFoundByShapeOnly) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Only whole runs of 15 or 18 characters count. The 16 and 20 digit cases contain shorter runs
  // that would fit, so a candidate's neighbours matter too.
  const Case cases[] = {
      {"cardNo=11010519491231002X&realName=", "cardNo=110*************2X&realName="},
      {"a 11010519491231002x b", "a 110*************2x b"},
      {"440106198001010019", "440*************19"},
      {"[110105491231002]", "[110**********02]"},
      {"ts 1734567890123 ms", "ts 1734567890123 ms"},           // 13 digits: a time, kept
      {"12345678901234567890", "12345678901234567890"},         // 20 digits: not a number's shape
      {"1101051949123100", "1101051949123100"},                 // 16 digits
      {"two 440106198001010019,11010519491231002X", "two 440*************19,110*************2X"},
  };
  for (const Case& c : cases) EXPECT_EQ(maskIdNumbersIn(c.text), c.expected) << c.text;
}

TEST(PersonalData, KnownValuesAreMaskedInEveryFormGiven) {
  PersonalDataMask mask;
  mask.addNumber("11010519491231002X");
  mask.addName("张三");
  // The percent-encoded name is given as a value of its own, because the echoed address holds it
  // in that form.
  mask.addName("%E5%BC%A0%E4%B8%89");
  const std::string echoed =
      "Invalid Signature, Server StringToSign:`GET/idcheck/life?cardNo=11010519491231002X&realName=张三` url "
      "cardNo=11010519491231002X&realName=%E5%BC%A0%E4%B8%89 张三张三";
  const std::string out = mask.apply(echoed);
  EXPECT_EQ(out.find("11010519491231002X"), std::string::npos) << out;
  EXPECT_EQ(out.find("张三"), std::string::npos) << out;
  EXPECT_EQ(out.find("%E5%BC%A0%E4%B8%89"), std::string::npos) << out;
  // The backtick pins the end of the name: two characters become one kept and exactly one star.
  EXPECT_NE(out.find("realName=张*`"), std::string::npos) << out;
  // Two names without a gap are both masked.
  EXPECT_NE(out.find("张*张*"), std::string::npos) << out;
  // A number the mask was not told of is still caught by its shape.
  EXPECT_EQ(mask.apply("other 440106198001010019"), "other 440*************19");
}

}  // namespace
}  // namespace klotski
