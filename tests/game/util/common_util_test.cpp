/*
 * Checks the static helpers of CommonUtil against fixed answers: digests, colours, id lists,
 * decryption, folder paths, values read and set by name, verification and time stamps. A failure
 * is expected as an empty or false result, and where the log is captured also as an error line.
 * The key, the vector, the path table, the logger hook and the clock outlive a single call, so a
 * test that changes one clears it again. In the decryption test the order of calls matters,
 * because a result depends on the key and vector in force.
 */
#include "game/util/common_util.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/util/logger_helper.hpp"
#include "game/util/tools.hpp"
#include "tests/game/util/util_temp_dir.hpp"

namespace klotski {
namespace {

TEST(CommonUtil, Md5KnownAnswers) {
  const struct {
    std::string text;
    const char* md5;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},  // the UTF-8 bytes
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(CommonUtil::Md5Sum(c.text), c.md5) << c.text;
    const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(CommonUtil::Md5Sum(bytes), c.md5) << c.text;
    test::writeFile(dir.path() / "f", c.text);
    EXPECT_EQ(CommonUtil::Md5File(dir.str("f")), c.md5) << c.text;
  }
  // A file longer than the 8192-byte read buffer.
  std::string big(20000, 'x');
  // At 20000 bytes the file needs more than two full buffers, 8192 + 8192 + 3616, so the digest
  // must be carried from one read to the next. The in-memory form serves as the reference.
  test::writeFile(dir.path() / "big", big);
  EXPECT_EQ(CommonUtil::Md5File(dir.str("big")), CommonUtil::Md5Sum(big));

  engine::LogCapture cap;
  EXPECT_FALSE(CommonUtil::Md5File(dir.str("missing")));
  EXPECT_TRUE(cap.containsError("Md5File"));

  // The bytes go 0x00, 0x11 and so on up to 0xff at index 15; index 16 wraps from 272 to 0x10. The
  // expected text has 32 digits, so the four bytes past the sixteenth must be left out.
  std::vector<std::uint8_t> digest(20);
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(i * 17);
  EXPECT_EQ(CommonUtil::Md5Hex2Str(digest), "00112233445566778899aabbccddeeff");
}

TEST(CommonUtil, HexToColor) {
  const auto c = CommonUtil::HexToColor("ff8000");
  ASSERT_TRUE(c.has_value());
  EXPECT_FLOAT_EQ(c->r, 1.0f);
  EXPECT_FLOAT_EQ(c->g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(c->b, 0.0f);
  EXPECT_FLOAT_EQ(c->a, 1.0f);
  // Digits of either case are taken: 7f is 127, so blue becomes 127/255. Alpha is 1 since the text
  // carries none.
  EXPECT_EQ(CommonUtil::HexToColor("00FF7f"), (CommonUtil::Color{0, 1, 127.0f / 255.0f, 1}));
  EXPECT_FALSE(CommonUtil::HexToColor("zz0000"));
  EXPECT_FALSE(CommonUtil::HexToColor("fff"));
}

TEST(CommonUtil, IdsByOccupationAndTheOccupationRule) {
  // The position counts from 1, so 2 picks 22 from the four ids. A lone integer is the answer
  // whatever its position, as 17 is for 3, while 0 and 5 fall outside a list of four.
  const struct {
    const char* ids;
    int occupy;
    std::optional<int> want;
  } ids[] = {
      {"11,22,33,44", 2, 22}, {"11,22,33,44", 4, 44}, {"17", 3, 17}, {"-5", 1, -5},
      {"1,2,3", 1, std::nullopt},  // neither four parts nor one integer
      {"1,2,3,4", 5, std::nullopt}, {"1,2,3,4", 0, std::nullopt}, {"x", 1, std::nullopt},
  };
  for (const auto& c : ids) EXPECT_EQ(CommonUtil::getIdByOccupy(c.ids, c.occupy), c.want) << c.ids << " #" << c.occupy;

  // For 15 and 16 the occupation decides: 3 and 4 take 15 but not 16, and 5 takes neither. The
  // last two rows show other numbers passing, even for occupation 9.
  const struct {
    int occ, properly;
    bool want;
  } rule[] = {{1, 15, true}, {2, 16, true}, {3, 15, true}, {4, 15, true}, {3, 16, false},
              {4, 16, false}, {5, 15, false}, {5, 16, false}, {3, 7, true}, {9, 0, true}};
  for (const auto& r : rule) EXPECT_EQ(CommonUtil::properlyToOccupation(r.occ, r.properly), r.want) << r.occ << "," << r.properly;
}

TEST(CommonUtil, KeyedDecryption) {
  // With an empty key the text passes through undecrypted, so setting the empty key at the end of
  // the test leaves decryption switched off.
  CommonUtil::SetKey("");
  EXPECT_EQ(CommonUtil::Decrypt("left as it is"), "left as it is");

  const std::vector<std::uint8_t> iv = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(CommonUtil::SetIV(iv));
  // A vector of the wrong length is refused and leaves the eight-byte one in force, which the
  // decryptions below rely on.
  EXPECT_FALSE(CommonUtil::SetIV(std::vector<std::uint8_t>(7)));
  // Reference values from an independent DES-CBC implementation. The key "k" is padded with
  // spaces; "_" in the text stands for "/" of Base64.
  CommonUtil::SetKey("k");
  EXPECT_EQ(CommonUtil::Decrypt("SD_IqwwdyXTCbAd+0TPzCZ=="), "secret f 秘密");
  CommonUtil::SetKey("abcdefghijk");  // cut to 8 characters
  EXPECT_EQ(CommonUtil::Decrypt("9ctmB4brz5BQdd2MJsZRiA=="), "abcdefgh");
  {
    // One changed character is enough for the first text to fail, and the second is not Base64.
    // Both give no value and one error line, hence the count of 2.
    engine::LogCapture cap;
    EXPECT_FALSE(CommonUtil::Decrypt("9ctmB4brz5BQdd2NJsZRiA=="));  // damaged last block
    EXPECT_FALSE(CommonUtil::Decrypt("***"));
    EXPECT_EQ(cap.errors().size(), 2u);
  }
  // Two characters of three bytes and six padding spaces make the 12 bytes: padding counts
  // characters, while the cipher needs 8 bytes.
  CommonUtil::SetKey("密钥");  // 8 characters but 12 UTF-8 bytes: no DES key
  {
    engine::LogCapture cap;
    EXPECT_FALSE(CommonUtil::Decrypt("9ctmB4brz5BQdd2MJsZRiA=="));
    EXPECT_TRUE(cap.containsError("8 bytes"));
  }
  EXPECT_EQ(CommonUtil::Encrypt("plain"), "plain");

  // The vector from the settings file.
  test::TempDir dir;
  test::writeFile(dir.path() / "util.json", R"({"commonUtilIv": "0102030405060708"})");
  ::setenv("KLOTSKI_UTIL_CONFIG", dir.str("util.json").c_str(), 1);
  // Drops the vector set by hand, so the next Decrypt takes it from the file the environment
  // variable names. The file holds the same eight bytes, hence the same plain text as before.
  CommonUtil::ResetIV();
  CommonUtil::SetKey("k");
  EXPECT_EQ(CommonUtil::Decrypt("SD_IqwwdyXTCbAd+0TPzCZ=="), "secret f 秘密");
  test::writeFile(dir.path() / "util.json", R"({"commonUtilIv": "0102"})");
  CommonUtil::ResetIV();
  {
    engine::LogCapture cap;
    EXPECT_FALSE(CommonUtil::Decrypt("SD_IqwwdyXTCbAd+0TPzCZ=="));
    EXPECT_TRUE(cap.containsError("commonUtilIv"));
  }
  ::unsetenv("KLOTSKI_UTIL_CONFIG");
  // Must follow the unsetenv, so that the next read finds the packaged settings and not the
  // temporary file.
  CommonUtil::ResetIV();
  {
    // The packaged settings hold a well-formed vector (this text was made with another one, so
    // the result itself may be none).
    engine::LogCapture cap;
    (void)CommonUtil::Decrypt("SD_IqwwdyXTCbAd+0TPzCZ==");
    EXPECT_FALSE(cap.containsError("utility settings"));
    EXPECT_FALSE(cap.containsError("commonUtilIv"));
  }
  CommonUtil::SetKey("");
}

TEST(CommonUtil, LocalEncryptPaths) {
  // The folder is the first character of the name, taken whole: 曹 is three bytes in UTF-8 and must
  // not be split.
  EXPECT_EQ(CommonUtil::GetLocalEncryptPath("abc"), "a/abc");
  EXPECT_EQ(CommonUtil::GetLocalEncryptPath("曹操"), "曹/曹操");
  CommonUtil::Add2LocalEncryptPath("k", "v1");
  CommonUtil::Add2LocalEncryptPath("k", "v2");
  EXPECT_EQ(CommonUtil::FindLocalEncryptPath("k"), "v2");
  CommonUtil::ClearData();
  EXPECT_FALSE(CommonUtil::FindLocalEncryptPath("k"));
}

// A sample type for access by name. Its registry mixes plain members with computed properties,
// including one name used for both and a getter that can throw, so that precedence and failure can
// be tested.
struct Player {
  int level = 1;
  std::string name = "p";
  double speed = 1.5;
  bool vip = false;
  unsigned char rank = 0;
  std::vector<int> scores;
  static const FieldRegistry<Player>& fieldRegistry() {
    static const FieldRegistry<Player> r = FieldRegistry<Player>()
                                              .field("level", &Player::level)
                                              .field("name", &Player::name)
                                              .field("speed", &Player::speed)
                                              .field("vip", &Player::vip)
                                              .field("rank", &Player::rank)
                                              .property("title", [](const Player& p) { return p.name + "!"; })
                                              .property("level", [](const Player&) { return -1; })
                                              .property("best", [](const Player& p) {
                                                return p.scores.at(0);  // throws without scores
                                              });
    return r;
  }
};

// Has a level but no registry, so access by name must fail although the member exists.
struct Unregistered {
  int level = 3;
};

TEST(CommonUtil, ObjectValuesByName) {
  Player p;
  EXPECT_EQ(CommonUtil::getObjectValue("level", p), FieldValue(1LL));  // the field wins over the property
  EXPECT_EQ(CommonUtil::getObjectValue("title", p), FieldValue(std::string("p!")));
  EXPECT_FALSE(CommonUtil::getObjectValue("missing", p));
  EXPECT_FALSE(CommonUtil::getObjectValue("level", Unregistered{}));
  EXPECT_FALSE(CommonUtil::getObjectValue("best", p));  // a property that fails gives none
  p.scores = {9};
  EXPECT_EQ(CommonUtil::getObjectValue("best", p), FieldValue(9LL));

  EXPECT_TRUE(CommonUtil::setObjectValue("level", p, std::string("12")));
  EXPECT_EQ(p.level, 12);
  EXPECT_TRUE(CommonUtil::setObjectValue("level", p, 3.5));  // half to even
  EXPECT_EQ(p.level, 4);
  // Together with 3.5 giving 4 this pins the rule down: rounding half up would give 3 here, and
  // truncation would have given 3 above.
  EXPECT_TRUE(CommonUtil::setObjectValue("level", p, 2.5));
  EXPECT_EQ(p.level, 2);
  EXPECT_FALSE(CommonUtil::setObjectValue("level", p, std::string("x")));
  EXPECT_EQ(p.level, 2);
  EXPECT_TRUE(CommonUtil::setObjectValue("name", p, 42LL));
  EXPECT_EQ(p.name, "42");
  EXPECT_TRUE(CommonUtil::setObjectValue("speed", p, std::string("0.25")));
  EXPECT_DOUBLE_EQ(p.speed, 0.25);
  EXPECT_TRUE(CommonUtil::setObjectValue("vip", p, std::string("True")));
  EXPECT_TRUE(p.vip);
  // An unsigned char ends at 255. A plain cast would store 300 - 256 = 44, so rank staying 0
  // proves the range check.
  EXPECT_FALSE(CommonUtil::setObjectValue("rank", p, 300LL));  // does not fit the field
  EXPECT_EQ(p.rank, 0);
  EXPECT_FALSE(CommonUtil::setObjectValue("title", p, std::string("t")));  // properties are read-only
  EXPECT_FALSE(CommonUtil::setObjectValue("missing", p, 1LL));
  Unregistered u;
  EXPECT_FALSE(CommonUtil::setObjectValue("level", u, 1LL));
}

TEST(CommonUtil, VerifyReportsThroughTheLibraryLoggerWithStack) {
  std::mutex m;
  std::vector<std::string> lines;
  LoggerHelper::SetTestDebugLog([&](const std::string& line, LogLevel level) {
    std::lock_guard lock(m);
    if (level == LogLevel::ERROR) lines.push_back(line);
  });
  EXPECT_TRUE(CommonUtil::Verify(true, "fine"));
  EXPECT_FALSE(CommonUtil::Verify(false, "the board check failed"));
  // The sink is removed before lines is read without the lock, and before the locals it refers to
  // go out of scope.
  LoggerHelper::SetTestDebugLog({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" [ERROR]: the board check failed"), std::string::npos);
  EXPECT_GT(lines[0].size(), std::string(" [ERROR]: the board check failed\n").size() + 24);  // stack text follows
}

TEST(CommonUtil, TimeStampUsesTheUtilityClock) {
  Tools::SetClock([] { return std::int64_t{1700000000123}; });
  EXPECT_EQ(CommonUtil::GetTimeStamp(), "1700000000123");
  Tools::SetClock({});
  EXPECT_GT(std::stoll(CommonUtil::GetTimeStamp()), 1700000000000LL);
}

}  // namespace
}  // namespace klotski
