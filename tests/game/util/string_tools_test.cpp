/*
 * Pins down the static StringTools helpers with tables of inputs and expected results, from
 * formatting, versions and regular expressions to URL encoding and a DES cipher. Many helpers
 * answer with an empty optional when there is nothing to return, and the tests read that as false.
 * The cipher key is state shared by the whole class: tests choose one with SetKeyText, and nullopt
 * makes the next use read it from the settings file again. The cipher tests therefore end with
 * nullopt, so that no key leaks into later tests.
 */
#include "game/util/string_tools.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/game/util/util_temp_dir.hpp"

namespace klotski {
namespace {

using Texts = std::vector<std::string>;

// The number of placeholders sets the limit, not the number of arguments, and repeats count.
// "{1}{0}" has two, so indexes 0 and 1 are both filled although one argument was given.
TEST(StringTools, FormatFillsOnlyTheIndexesBelowThePlaceholderCount) {
  const struct {
    std::string text;
    Texts args;
    std::string want;
  } cases[] = {
      {"{0} and {1}", {"a", "b"}, "a and b"},
      {"{1}{0}", {"x"}, "x"},                 // {1} has no argument: empty text
      {"{0}{0}{5}", {"a"}, "aa{5}"},          // three placeholders: 5 is not below 3
      {"{2}", {"a", "b", "c"}, "{2}"},        // one placeholder: only {0} would be filled
      {"{01}{0}", {"a", "b"}, "{01}a"},       // "{01}" is not the form of index 1
      {"{0}", {"{1}", "x"}, "{1}"},           // substituted text is not searched again
      {"第{0}关 {1}星", {"3", "2"}, "第3关 2星"},
      {"no placeholders {} {x}", {"a"}, "no placeholders {} {x}"},
      {"", {"a"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StringTools::FormatList(c.text, c.args), c.want) << c.text;
  EXPECT_EQ(StringTools::Format("{0}: {1} / {2}", "moves", 12, 2.5), "moves: 12 / 2.5");
}

TEST(StringTools, AppendStringSkipsMissingItems) {
  // A typed null pointer takes a different path through the overloads than the nullptr literal,
  // and it has to be skipped as well.
  const char* none = nullptr;
  EXPECT_EQ(StringTools::AppendString("a", 1, 2.5, nullptr, std::optional<int>{}, std::optional<int>(7), 'c',
                                      std::string("z"), none, -3LL, true),
            "a12.57cz-3true");
  EXPECT_EQ(StringTools::AppendString(), "");
}

// Parts are compared as numbers, so 1.10 is above 1.9. An empty local version needs the update.
// CompareVer counts an additional part as greater even when it is zero: 1.2.0 is above 1.2.
TEST(StringTools, VersionComparisons) {
  const struct {
    const char* www;
    const char* local;
    bool need;
  } updates[] = {
      {"1.0.1", "", true},       {"1.0.1", "1.0.0", true}, {"1.0.0", "1.0.1", false},
      {"1.2", "1.2.0", false},   {"1.2.1", "1.2", true},   {"1.10", "1.9", true},
      {"1.9", "1.10", false},    {"1.10", "1.11", false},  {"2", "10", false},
      {"10", "2", true},         {"1.2", "1.2", false},
  };
  for (const auto& c : updates) EXPECT_EQ(StringTools::isNeedUpdata(c.www, c.local), c.need) << c.www << " vs " << c.local;

  const struct {
    const char* v1;
    const char* v2;
    bool greater;
  } compares[] = {
      {"1.2", "1.1", true},   {"1.1", "1.2", false},    {"1.2", "1.2", false}, {"1.2.0", "1.2", true},
      {"1.2", "1.2.5", false}, {"1.10", "1.9", true},   {"2.0", "10.0", false},
  };
  for (const auto& c : compares) EXPECT_EQ(StringTools::CompareVer(c.v1, c.v2), c.greater) << c.v1 << " vs " << c.v2;
}

TEST(StringTools, MatchesCountUtf16CodeUnits) {
  EXPECT_EQ(StringTools::GetFirstMatch("abc123def456", "[0-9]+"), "123");
  // 曹操 (2 units) abc (3) U+1D11E (a surrogate pair, 2) x (1): the digits start at unit 8.
  const auto m = StringTools::GetFirstMatchStruct("曹操abc\U0001D11Ex12", "([0-9])([0-9])");
  // The ASSERT stops the test before an empty optional is read.
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->value, "12");
  EXPECT_EQ(m->index, 8);
  EXPECT_EQ(m->length, 2);
  EXPECT_EQ(m->groups, (Texts{"1", "2"}));
  EXPECT_EQ(StringTools::GetFirstMatch("曹操兵", "操."), "操兵");  // one character, not one byte

  EXPECT_FALSE(StringTools::GetFirstMatch("abc", "x*"));  // an empty match is none
  EXPECT_FALSE(StringTools::GetFirstMatch("", "a"));
  EXPECT_FALSE(StringTools::GetFirstMatch("a", ""));
  EXPECT_EQ(StringTools::GetAllMatchs("a1b22c333", "[0-9]+"), (Texts{"1", "22", "333"}));
  const auto list = StringTools::GetAllMatchs2("a1b22", "[0-9]+");
  ASSERT_TRUE(list.has_value());
  // GetAllMatchs2 gives its matches as another container, so they are copied into a Texts for the
  // comparison.
  EXPECT_EQ(Texts(list->begin(), list->end()), (Texts{"1", "22"}));
  EXPECT_FALSE(StringTools::GetAllMatchs("abc", "[0-9]+"));
  EXPECT_FALSE(StringTools::GetAllMatchsStruct("", "[0-9]+"));

  engine::LogCapture cap;
  // A pattern that does not compile gives the same empty result as no match, and the log line is
  // what tells them apart.
  EXPECT_FALSE(StringTools::GetFirstMatch("abc", "(unclosed"));
  EXPECT_TRUE(cap.containsError("regular expression error"));
}

TEST(StringTools, SplitAndReplace) {
  EXPECT_EQ(StringTools::Split("a1b22c", "[0-9]+"), (Texts{"a", "b", "c"}));
  // A separator at the end leaves a last empty item, while an empty text gives no list at all.
  EXPECT_EQ(StringTools::Split("a,b,", ","), (Texts{"a", "b", ""}));
  EXPECT_EQ(StringTools::Split("a-b", "(-)"), (Texts{"a", "-", "b"}));  // captured separators are kept
  EXPECT_FALSE(StringTools::Split("", ","));
  EXPECT_EQ(StringTools::SplitStr("a,,b", ','), (Texts{"a", "", "b"}));
  EXPECT_FALSE(StringTools::SplitStr("", ','));

  EXPECT_EQ(StringTools::Replace("a1b2", "[0-9]", "#"), "a#b#");
  EXPECT_EQ(StringTools::Replace("john smith", "(\\w+) (\\w+)", "$2 $1"), "smith john");
  // An empty replacement gives no result, so Replace cannot be used to delete matches.
  EXPECT_FALSE(StringTools::Replace("a1", "[0-9]", ""));
  EXPECT_FALSE(StringTools::Replace("", "[0-9]", "x"));

  EXPECT_EQ(StringTools::RemoveReturn("a\r\nb\rc\nd\n\r"), "abcd");
  EXPECT_EQ(StringTools::ChangePathFormat("C:\\dir\\sub/file.txt"), "C:/dir/sub/file.txt");
  EXPECT_TRUE(StringTools::IsNewLineN("a\nb"));
  EXPECT_FALSE(StringTools::IsNewLineN("a\rb"));
  EXPECT_TRUE(StringTools::IsNewLineR("a\rb"));
}

TEST(StringTools, ExtensionsAndNumbers) {
  EXPECT_EQ(StringTools::GetExName("dir/file.tar.gz"), "gz");
  EXPECT_EQ(StringTools::RemoveExName("dir/file.tar.gz"), "dir/file.tar");
  // Without a dot there is no extension to return, but RemoveExName still gives the whole name
  // back.
  EXPECT_FALSE(StringTools::GetExName("README"));
  EXPECT_EQ(StringTools::RemoveExName("README"), "README");

  EXPECT_EQ(StringTools::String2Unicode("A"), 0x41u);
  EXPECT_EQ(StringTools::String2Unicode("曹"), 0x66F9u);
  // UTF-16 units are packed with the first one lowest: 0x41 for A, plus 0x42 for B shifted up by
  // 16 bits.
  EXPECT_EQ(StringTools::String2Unicode("AB"), 0x00420041u);
  EXPECT_EQ(StringTools::String2Unicodes("A曹"), (std::vector<std::uint64_t>{0x41, 0x66F9}));

  for (const char* yes : {"12", "-3", "1.5", "1.", "-0.25", "007"}) EXPECT_TRUE(StringTools::IsNumber(yes)) << yes;
  // A digit is needed before the point but not after it, so "1." passes and ".5" does not. A plus
  // sign, an exponent and a trailing space are refused as well.
  for (const char* no : {"", "abc", "1.2.3", "+1", ".5", "1e5", "--1", "1 "}) EXPECT_FALSE(StringTools::IsNumber(no)) << no;

  const struct {
    const char* in;
    const char* out;
  } trims[] = {
      {"\u200B123\u200B", "123"}, {"a12b", "12"}, {"123", "123"}, {"x", ""},
      {"1a", "1"},                {"ab", ""},     {"a1b2c", "1b2"}, {"", ""},
  };
  // A non-digit at either end is dropped, but one between digits stays: "a1b2c" becomes "1b2".
  for (const auto& t : trims) EXPECT_EQ(StringTools::trimInvisiblByte(t.in), t.out) << t.in;
  EXPECT_TRUE(StringTools::IsNumeric("0123"));
  // Empty text passes here but fails IsNumber, so the two are not interchangeable.
  EXPECT_TRUE(StringTools::IsNumeric(""));
  EXPECT_FALSE(StringTools::IsNumeric("12a"));
  EXPECT_FALSE(StringTools::IsNumeric("１２"));  // full-width digits are not ASCII digits
}

// Whole addresses can be passed in, since their separators survive. For the same reason an & or =
// inside a query value is not escaped, while a percent sign becomes %25.
TEST(StringTools, UrlEncodeKeepsReservedCharacters) {
  EXPECT_EQ(StringTools::UrlEncode("http://x.com/a b?q=中&r=1#top"), "http://x.com/a%20b?q=%E4%B8%AD&r=1#top");
  EXPECT_EQ(StringTools::UrlEncode("100%\"<>"), "100%25%22%3C%3E");
  EXPECT_EQ(StringTools::UrlEncode("-._~!$&'()*+,;=:@[]"), "-._~!$&'()*+,;=:@[]");
}

TEST(StringTools, CipherMatchesDesCbcWithTheKeyTextAsKeyAndVector) {
  // The key has to be four characters, because four UTF-16 units make the 8 bytes that DES uses
  // for both key and block.
  StringTools::SetKeyText("test");
  // Reference values from an independent DES-CBC implementation, key = IV = UTF-16LE("test").
  EXPECT_EQ(StringTools::Encrypt("hi"), "2ZicSAUIpis=");
  // The text is encrypted as UTF-16: nine characters are 18 bytes, padded to 24, which is 32
  // characters of Base64.
  EXPECT_EQ(StringTools::Encrypt("hello 华容道"), "3f9EsbefNwIpNIfCPsRWddMFUyXhpX82");
  EXPECT_EQ(StringTools::Decrypt("3f9EsbefNwIpNIfCPsRWddMFUyXhpX82"), "hello 华容道");
  // Empty text comes back as a present, empty string and not as an empty optional.
  EXPECT_EQ(StringTools::Decrypt(*StringTools::Encrypt("")), "");

  {
    engine::LogCapture cap;
    EXPECT_FALSE(StringTools::Decrypt("not base64!"));
    EXPECT_FALSE(StringTools::Decrypt("2ZicSAUIpis"));  // cut short
    EXPECT_EQ(cap.errors().size(), 2u);
  }
  // The new key has a valid length, so it is accepted and the failure shows up only in Decrypt.
  StringTools::SetKeyText("tset");
  {
    engine::LogCapture cap;
    EXPECT_FALSE(StringTools::Decrypt("3f9EsbefNwIpNIfCPsRWddMFUyXhpX82"));  // another key
    EXPECT_TRUE(cap.containsError("decryption failed"));
  }
  StringTools::SetKeyText("five!");
  {
    engine::LogCapture cap;
    EXPECT_FALSE(StringTools::Encrypt("x"));
    EXPECT_TRUE(cap.containsError("4 characters"));
    // The message may state the required length but must not contain the key text itself.
    for (const auto& e : cap.errors()) EXPECT_EQ(e.find("five!"), std::string::npos) << "key logged: " << e;
  }
  StringTools::SetKeyText(std::nullopt);
}

TEST(StringTools, KeyTextComesFromTheSettingsFile) {
  // The packaged settings give a working key.
  StringTools::SetKeyText(std::nullopt);
  // The packaged key is not known here, so only the round trip can be compared, not the encrypted
  // text.
  const auto packaged = StringTools::Encrypt("round trip 往返");
  ASSERT_TRUE(packaged.has_value());
  EXPECT_EQ(StringTools::Decrypt(*packaged), "round trip 往返");

  // Another settings file named by the environment.
  test::TempDir dir;
  test::writeFile(dir.path() / "util.json", R"({"stringToolsKeyText": "test"})");
  ::setenv("KLOTSKI_UTIL_CONFIG", dir.str("util.json").c_str(), 1);
  // The key used so far has to be dropped after the variable is set, or the next call would not
  // look at the new file.
  StringTools::SetKeyText(std::nullopt);
  // This is the value that the key "test" gives in the cipher test, which shows that the key came
  // from this file.
  EXPECT_EQ(StringTools::Encrypt("hi"), "2ZicSAUIpis=");

  test::writeFile(dir.path() / "util.json", R"({"other": 1})");
  StringTools::SetKeyText(std::nullopt);
  {
    engine::LogCapture cap;
    // A settings file without the entry makes encryption fail with an error naming it; no other
    // key steps in.
    EXPECT_FALSE(StringTools::Encrypt("hi"));
    EXPECT_TRUE(cap.containsError("stringToolsKeyText"));
  }
  ::unsetenv("KLOTSKI_UTIL_CONFIG");
  // With the variable removed, this reset lets later calls read the packaged settings again.
  StringTools::SetKeyText(std::nullopt);
}

}  // namespace
}  // namespace klotski
