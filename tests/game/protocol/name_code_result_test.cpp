/*
 * Checks how the reply to a name and identity number query becomes a result or is refused.
 * Missing, null or extra members still give a result, with defaults where nothing was sent. Text
 * that is not a JSON object, or a member of the wrong type, gives no result and one error line.
 */
#include "game/protocol/name_code_result.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace klotski {
namespace {

TEST(NameCodeResult, ReadsTheReply) {
  const auto r = parseNameCodeResult(R"({"error_code":0,"reason":"成功","result":{"realname":"张三",
      "idcard":"11010519491231002X","isok":true,"IdCardInfor":{"province":"北京市","city":"北京市",
      "district":"朝阳区","area":"北京市朝阳区","sex":"女","birthday":"1949-12-31"}},"extra":[1,2]})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->error_code, 0);
  EXPECT_EQ(r->reason, "成功");
  EXPECT_TRUE(r->result.isok);
  EXPECT_EQ(r->result.realname, "张三");
  EXPECT_EQ(r->result.idcard, "11010519491231002X");
  EXPECT_EQ(r->result.IdCardInfor.district, "朝阳区");
  EXPECT_EQ(r->result.IdCardInfor.birthday, "1949-12-31");
}

TEST(NameCodeResult, MissingMembersKeepDefaults) {
  // A result of null is treated like an absent one.
  for (const char* body : {R"({"error_code":206501,"reason":"no record"})", R"({"error_code":206501,"result":null})"}) {
    const auto r = parseNameCodeResult(body);
    ASSERT_TRUE(r) << body;
    EXPECT_EQ(r->error_code, 206501);
    EXPECT_FALSE(r->result.isok);
    EXPECT_EQ(r->result.IdCardInfor.province, "");
  }
}

TEST(NameCodeResult, BodiesThatAreNoVerdict) {
  engine::LogCapture cap;
  // Types are strict: "0" is not read as a number. The last body lacks its closing brace.
  for (const char* body : {"", "not json", "[]", "7", R"({"error_code":"0"})", R"({"result":{"isok":"true"}})",
                           R"({"result":[]})", R"({"error_code":0,"result":{"isok":true})"}) {
    // Clearing first makes the count below apply to this body alone.
    cap.clear();
    EXPECT_FALSE(parseNameCodeResult(body)) << body;
    EXPECT_EQ(cap.errors().size(), 1u) << body;
  }
}

}  // namespace
}  // namespace klotski
