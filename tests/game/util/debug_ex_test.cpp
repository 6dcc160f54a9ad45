// Numbered debug lines and the debug-build gate.
#include "game/util/debug_ex.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/log.hpp"

namespace klotski {
namespace {

// The index is a double, and to_string on it directly would add six decimals that the log lines do
// not have.
std::string n(double index) { return std::to_string(static_cast<long long>(index)); }

TEST(DebugExTest, LinesCarryTabbedItemsAndARunningNumber) {
  engine::LogCapture cap;
  DebugEx::SetIsDebugTest([] { return 0; });
  // The count may have moved on through earlier logging, so the expected lines are numbered from
  // the value read here.
  const double first = DebugEx::logIndex();
  DebugEx::Log("hidden in a release build");
  DebugEx::LogImportant("fps", 60, true, nullptr, std::optional<int>(), 1.5);
  DebugEx::LogString("plain");
  DebugEx::LogObject(std::string("s"), 3, nullptr);
  DebugEx::LogWarning("warn");
  DebugEx::SetIsDebugTest([] { return 1; });
  DebugEx::Log("showBanner()-1");
  DebugEx::SetIsDebugTest(nullptr);
  DebugEx::LogError("bad", "InitConfig");
  // Null and an empty optional become empty items in LogImportant, while LogObject writes null and
  // quotes its text. Of the seven calls five use up a number; the gated Log and LogError do not.
  const std::vector<std::string> expected = {
      "fps\t60\tTrue\t\t\t1.5\t\tlogIndex:" + n(first),
      "plain\tlogIndex:" + n(first + 1),
      "\"s\"\t3\tnull\t\tlogIndex:" + n(first + 2),
      "warn\t\tlogIndex:" + n(first + 3),
      "showBanner()-1\t\tlogIndex:" + n(first + 4),
  };
  EXPECT_EQ(cap.debugs(), expected);
  EXPECT_EQ(cap.errors(), (std::vector<std::string>{"bad"}));
  EXPECT_EQ(DebugEx::logIndex(), first + 5) << "only written lines are counted";
}

}  // namespace
}  // namespace klotski
