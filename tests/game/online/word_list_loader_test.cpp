// The display-name filter's word list read as on a phone: through the host bridge from the
// packaged assets, or from a plain file; a list that cannot be read loads nothing.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.hpp"
#include "game/online/word_list_loader.hpp"
#include "game/platform/android_util.hpp"
#include "services/hostapp/host_app.hpp"

namespace klotski {
namespace {

TEST(WordListLoader, ThePackagedListIsReadThroughTheHostAndAMissingOneLoadsNothing) {
  HostAppOptions o;
  o.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
  AndroidUtil::SetHostActivity(std::make_shared<HostApp>(std::move(o)));
  EXPECT_EQ(wordListLocation(), "jar://language/essword.dat");

  engine::LogCapture log;
  WordFilter missing;
  EXPECT_FALSE(loadWordList(missing, "jar://language/none.dat"));
  EXPECT_TRUE(log.containsError("ReadAssetFile language/none.dat,error:no such asset"));
  EXPECT_FALSE(loadWordList(missing, "/no/such/essword.dat"));
  EXPECT_EQ(missing.replace(u"你是傻逼"), u"你是傻逼") << "no list: every name passes";

  WordFilter packaged;
  ASSERT_TRUE(loadWordList(packaged));
  EXPECT_EQ(packaged.replace(u"你是傻逼"), u"你是**");
  EXPECT_EQ(packaged.replace(u"曹孟德"), u"曹孟德");

  WordFilter plain;
  ASSERT_TRUE(loadWordList(plain, std::string(KLOTSKI_SOURCE_DIR) + "/assets/language/essword.dat"));
  EXPECT_EQ(plain.replace(u"你是傻逼"), u"你是**");
  AndroidUtil::SetHostActivity(nullptr);
}

}  // namespace
}  // namespace klotski
