/*
 * Runs a check of identity numbers and a check of personal names over tables of texts, each with
 * the answer due. The table rows go in as UTF-8 strings, while two further tests pass UTF-16
 * views, for inputs where single code units decide the answer. The tests share only the row type
 * and keep no state, so a row can be added without regard to order.
 */
#include "game/compliance/identity_card_validation.hpp"

#include <gtest/gtest.h>

#include <string>

namespace klotski {
namespace {

struct Case {
  std::string text;
  bool expected;
  // Printed when the row fails, so it should name the one property the row is about.
  const char* why;
};

TEST(IdentityCardValidation, IdentityNumbers) {
  // The 18-character rows with a bad region or date still end in the check character their digits
  // call for, so only the region or date can cause the refusal; a new row needs the same care. For
  // 44010619800101001 the weighted sum is 168, 168 mod 11 is 3, and remainder 3 calls for 9. In
  // the last row the literal is split because \xFF would otherwise take the following 002 into the
  // escape.
  const Case cases[] = {
      {"11010519491231002X", true, "check character X"},
      {"11010519491231002x", true, "check character x, lower case"},
      {"440106198001010019", true, "digit check character"},
      {"440106198001010018", false, "wrong check character"},
      {"44010619800101001X", false, "X where a digit is due"},
      {"11010519491231002", false, "17 characters"},
      {"11010519491231002X1", false, "19 characters"},
      {"", false, "empty"},
      {"190101199001011231", false, "region prefix 19"},
      {"000101199001011231", false, "region prefix 00 (leading zero)"},
      {"110101199001011237", true, "prefecture and county are not looked up"},
      {"910101199001011236", true, "region 91, last of the table"},
      {"820101199001011234", true, "region 82"},
      {"200101199001011239", false, "region 20 is not in the table"},
      {"470101199001011239", false, "region 47 is not in the table"},
      {"100101199001011235", false, "region 10 is not in the table"},
      {"110101202402300077", false, "30 February"},
      {"110101200002290026", true, "29 February of a leap year (2000)"},
      {"110101190002290062", false, "29 February 1900 is no date"},
      {"330101209912310040", true, "a birth date in the future"},
      {"110101999912310057", true, "year 9999"},
      {"1101051949123100X2", false, "x among the first 17 characters"},
      {"+10105194912310021", false, "a sign"},
      {" 10105194912310021", false, "a space"},
      {"11010519491231\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x92X", false, "full-width digits"},
      {"110101960229123", true, "15 characters, 29 February 1996"},
      {"110101000229123", false, "15 characters, 29 February 1900"},
      {"110101961301123", false, "15 characters, month 13"},
      {"110101960230123", false, "15 characters, 30 February"},
      {"190101960229123", false, "15 characters, region 19"},
      {"010101960229123", false, "15 characters, leading zero"},
      {"11010196022912x", false, "15 characters have no check character"},
      {"11010196022912", false, "14 characters"},
      {"1101051949123\xFF" "002X", false, "ill-formed UTF-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(IdentityCardValidation::CheckIdCard(c.text), c.expected) << c.why << ": " << c.text;
}

TEST(IdentityCardValidation, LengthCountsUtf16CodeUnits) {
  // Eighteen code units, but a supplementary character in it: not a number.
  std::u16string id = u"1101051949123100";
  // U+20000 is a surrogate pair in UTF-16, so 16 + 2 units give 18 and the length alone cannot
  // refuse the text.
  id += u"\U00020000";
  ASSERT_EQ(id.size(), 18u);
  EXPECT_FALSE(IdentityCardValidation::CheckIdCard(std::u16string_view(id)));
  EXPECT_TRUE(IdentityCardValidation::CheckIdCard(std::u16string_view(u"11010519491231002X")));
}

TEST(IdentityCardValidation, Names) {
  // A name is one to three runs joined by single separators. The separators lie below U+2E80,
  // outside the class, so they cannot pass as part of a run. Supplementary characters pass because
  // both halves of a surrogate pair, D800 to DFFF, fall inside the class.
  const Case cases[] = {
      {"张", true, "one ideograph"},
      {"张三", true, "two ideographs"},
      {"买买提·艾力", true, "two runs, middle dot"},
      {"买买提•艾力", true, "two runs, bullet"},
      {"阿·卜·杜", true, "three runs"},
      {"阿·卜•杜", true, "three runs, mixed separators"},
      {"阿·卜·杜·拉", false, "three separators"},
      {"·张三", false, "separator at the start"},
      {"张三·", false, "separator at the end"},
      {"张··三", false, "two separators side by side"},
      {"·", false, "a separator alone"},
      {"张三a", false, "ideographs and a Latin letter"},
      {"Zhang", false, "Latin letters"},
      {"张三1", false, "a digit"},
      {"张 三", false, "an ASCII space"},
      {"张\u3000三", true, "the ideographic space lies inside the class"},
      {"张\xEF\xBC\xA1", false, "a full-width Latin letter"},
      {"\U00020000", true, "a character outside the basic plane"},
      {"张\U0002A6D6·三", true, "a supplementary character in a run"},
      {"\u2E80", true, "first character of the class"},
      {"\uFE4F", true, "last character of the class"},
      {"\u2E7F", false, "just below the class"},
      {"\uFE50", false, "just above the class"},
      {"", false, "empty"},
      {"张三\n", false, "a trailing line feed"},
      {"张\xFF三", false, "ill-formed UTF-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(IdentityCardValidation::CheckName(c.text), c.expected) << c.why << ": " << c.text;
}

TEST(IdentityCardValidation, NameClassIsPerCodeUnit) {
  // A lone surrogate code unit lies inside U+2E80..U+FE4F.
  const char16_t lone[] = {u'张', static_cast<char16_t>(0xD840), 0};
  EXPECT_TRUE(IdentityCardValidation::CheckName(std::u16string_view(lone)));
}

}  // namespace
}  // namespace klotski
