/*
 * Checks small helpers against fixed expected values: digests and Base64, conversion to Latin-1,
 * time formatting, and an ordered text map. The helpers are called statically and hold no state
 * between tests. Only the map test depends on the order of its calls, since each step changes the
 * map that the last comparison reads.
 */
#include "game/compliance/message_digest_util.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "game/compliance/date_util.hpp"
#include "game/compliance/dictionary_util.hpp"

namespace klotski {
namespace {

// The span borrows the text's storage, so the argument must outlive the call it is used in; string
// literals do.
std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(MessageDigestUtil, Base64OfMd5) {
  // Expected values from an independent implementation (Python hashlib/base64).
  EXPECT_EQ(MessageDigestUtil::Base64AndMD5("验证"), "zYmStkTmwYNnhhpNkT/RFg==");
  // Zero bytes are valid input for the byte overload, whereas the text overload below throws on an
  // empty view.
  EXPECT_EQ(MessageDigestUtil::Base64AndMD5(bytes("")), "1B2M2Y8AsgTpgAmY7PhCfg==");
  try {
    MessageDigestUtil::Base64AndMD5(std::string_view());
    FAIL() << "an empty text must be refused";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "input can not be null");
  }
}

TEST(MessageDigestUtil, Base64PadsToFour) {
  EXPECT_EQ(MessageDigestUtil::Base64(bytes("")), "");
  EXPECT_EQ(MessageDigestUtil::Base64(bytes("f")), "Zg==");
  EXPECT_EQ(MessageDigestUtil::Base64(bytes("fo")), "Zm8=");
  EXPECT_EQ(MessageDigestUtil::Base64(bytes("foo")), "Zm9v");
  // FF FE splits into the six-bit groups 63, 63 and 56, hence "//4" and one pad; this pins the
  // alphabet with "/" in it.
  EXPECT_EQ(MessageDigestUtil::Base64(bytes("\xff\xfe")), "//4=");
}

TEST(MessageDigestUtil, Utf8ToIso88591) {
  // U+00E9 fits Latin-1 and survives; each other character becomes a single "?", however many
  // bytes it had.
  EXPECT_EQ(MessageDigestUtil::Utf8ToIso88591(std::string("caf\xC3\xA9 \xE2\x82\xAC \xE5\xBC\xA0 \xF0\xA0\x80\x80")),
            "caf\xC3\xA9 ? ? ?");
  // Text that is not well-formed UTF-8 comes back unchanged instead of being partly replaced.
  const std::string broken = "ab\xC3";
  EXPECT_EQ(MessageDigestUtil::Utf8ToIso88591(broken), broken);
  const std::string overlong = "\xC0\xAF";
  EXPECT_EQ(MessageDigestUtil::Utf8ToIso88591(overlong), overlong);
  EXPECT_EQ(MessageDigestUtil::Utf8ToIso88591(std::nullopt), std::nullopt);
}

TEST(DateUtil, TimestampAndIsoDate) {
  const std::chrono::system_clock::time_point t{std::chrono::milliseconds(1798020812123)};
  EXPECT_EQ(DateUtil::ConvertDateTimeInt(t), "1798020812123");
  // The 123 ms are dropped here but kept in the timestamp above.
  EXPECT_EQ(DateUtil::FormatIso8601Date(t), "2026-12-23T10:13:32Z");
  EXPECT_EQ(DateUtil::FormatIso8601Date(std::chrono::system_clock::time_point{}), "1970-01-01T00:00:00Z");
}

TEST(DictionaryUtil, GetPopAdd) {
  TextMap m{{"a", "1"}, {"b", "2"}};
  EXPECT_EQ(DictionaryUtil::Get(m, "a"), "1");
  EXPECT_EQ(DictionaryUtil::Get(m, "z"), std::nullopt);
  // Adding without a value leaves the map as it was.
  DictionaryUtil::Add(m, "c", std::nullopt);
  EXPECT_FALSE(m.contains("c"));
  DictionaryUtil::Add(m, "a", std::string("9"));
  DictionaryUtil::Add(m, "c", std::string("3"));
  EXPECT_EQ(DictionaryUtil::Pop(m, "b"), "2");
  EXPECT_EQ(DictionaryUtil::Pop(m, "b"), std::nullopt);
  // A replaced entry keeps its place; new ones go last.
  std::vector<TextMap::Entry> entries(m.begin(), m.end());
  EXPECT_EQ(entries, (std::vector<TextMap::Entry>{{"a", "9"}, {"c", "3"}}));
}

}  // namespace
}  // namespace klotski
