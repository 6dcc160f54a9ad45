/*
 * Checks small helpers for rounding, random numbers, dates, number texts and image opacity, and an
 * animation that counts a label up or down. The plain helpers are called directly and compared
 * with tables or ranges. The date checks replace the clock and the time zone and must put both
 * back. The animation reads its start value from the label's text and then advances with the
 * frames of a real scene, so its tests set the text first, start it and run frames.
 */
#include "game/util/tools.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"

namespace klotski {
namespace {

TEST(Tools, ChinaRoundTakesHalvesAwayFromZero) {
  // The rows with halves tell this rounding from the round-half-to-even kind, which would turn 2.5
  // into 2 and 0.5 into 0.
  const struct {
    double in, out;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {3.5, 4}, {1.4999, 1}, {2.4, 2}, {-2.6, -3}, {7, 7}};
  for (const auto& c : cases) EXPECT_EQ(Tools::ChinaRound(c.in), c.out) << c.in;
}

TEST(Tools, RandomNumbersStayInTheInclusiveRange) {
  std::set<int> seen;
  // With 300 draws from three values, the chance of missing one is negligible, so the test can
  // demand all three.
  for (int i = 0; i < 300; ++i) {
    const int n = Tools::GetNumFromRange(3, 5);
    ASSERT_GE(n, 3);
    ASSERT_LE(n, 5);
    seen.insert(n);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
  EXPECT_EQ(Tools::GetNumFromRange(7, 7), 7);
  // Bounds in the wrong order are accepted and still give a number between them.
  const int r = Tools::GetNumFromRange(5, 3);
  EXPECT_TRUE(r >= 3 && r <= 5);
}

TEST(Tools, RandomSortListGivesEveryOrder) {
  const std::vector<int> list = {1, 2, 3};
  std::map<std::vector<int>, int> orders;
  for (int i = 0; i < 3000; ++i) {
    const auto out = Tools::RandomSortList(list);
    ASSERT_TRUE(std::is_permutation(out.begin(), out.end(), list.begin()));
    ++orders[out];
  }
  EXPECT_EQ(orders.size(), 6u);
  // Six orders share 3000 shuffles, about 500 each. A fair shuffle stays far above 300, while a
  // biased one may not.
  for (const auto& [order, n] : orders) EXPECT_GT(n, 300) << "an order is far too rare";
  EXPECT_TRUE(Tools::RandomSortList(std::vector<int>{}).empty());
}

TEST(Tools, DaysAndToday) {
  constexpr std::int64_t day = 86400000;
  EXPECT_EQ(Tools::DiffDays(0, 2 * day), 2);
  EXPECT_EQ(Tools::DiffDays(0, 2 * day + day * 9 / 10), 2);
  // The result is the second time minus the first: -1.5 days, cut to -1.
  EXPECT_EQ(Tools::DiffDays(day * 3 / 2, 0), -1);  // toward zero
  EXPECT_EQ(Tools::DiffDays(5, 5), 0);

  const char* oldTz = std::getenv("TZ");
  const std::string saved = oldTz ? oldTz : "";
  // 2026-12-23 10:00:00 UTC.
  constexpr std::int64_t now = 1798020000000;
  Tools::SetClock([] { return now; });
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  EXPECT_TRUE(Tools::IsToday(now - 10 * 3600000));     // 00:00 the same day
  EXPECT_FALSE(Tools::IsToday(now - 10 * 3600000 - 1));  // 23:59:59.999 the day before
  EXPECT_TRUE(Tools::IsToday(now + 14 * 3600000 - 1));
  EXPECT_FALSE(Tools::IsToday(now + 14 * 3600000));
  // Eight hours east of UTC the local date of the same instant is still the 23rd (18:00).
  ::setenv("TZ", "CST-8", 1);
  ::tzset();
  // 18 hours before 18:00 is local midnight, the first moment of the day; one millisecond less
  // belongs to the 22nd.
  EXPECT_TRUE(Tools::IsToday(now - 18 * 3600000));
  EXPECT_FALSE(Tools::IsToday(now - 18 * 3600000 - 1));
  EXPECT_FALSE(Tools::IsToday(now + 6 * 3600000));  // local midnight: the 24th
  if (oldTz) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  // An empty clock brings the real one back, which the next check relies on.
  Tools::SetClock({});
  EXPECT_TRUE(Tools::IsToday(Tools::GetCurrentTimeMillis()));
}

TEST(Tools, NumToStandard) {
  const struct {
    long long n;
    const char* text;
  } cases[] = {{0, "0"},          {999, "999"},         {1000, "1,000"},
               {1234567, "1,234,567"}, {-1234, "-1,234"}, {LLONG_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& c : cases) EXPECT_EQ(Tools::NumToStandard(c.n), c.text);
}

// The component the animation works on; it needs only text() to read the start value and setText()
// to show each step.
class Label : public engine::Component {
 public:
  std::string text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  std::string text_;
};

// The scene owns the label and must be declared first, because the label's initializer uses it.
// Callbacks record each value in seen and each completion in ends.
struct NumChangeTest : ::testing::Test {
  engine::Scene scene;
  Label& label = scene.createObject("Label").addComponent<Label>();
  std::vector<long long> seen;
  int ends = 0;

  // A frame of 0.25 s splits the animation of 1 s into four steps, which gives exact quarter
  // values.
  void run(int frames, double dt = 0.25) {
    for (int i = 0; i < frames; ++i) scene.frame(dt);
  }
  void start(long long endNum, bool standard = false) {
    Tools::NumChange(
        label, endNum, 1.0f, [this](long long v) { seen.push_back(v); }, standard, [this] { ++ends; });
  }
};

TEST_F(NumChangeTest, StepsShowTheValueRoundedDownOnUnscaledTime) {
  label.setText("0");
  scene.setTimeScale(0);  // the animation ignores the game's time scale
  start(10);
  run(6);
  // The quarters of 10 are 2.5, 5, 7.5 and 10, each rounded down. The two extra frames add
  // nothing.
  EXPECT_EQ(seen, (std::vector<long long>{2, 5, 7, 10}));
  EXPECT_EQ(label.text(), "10");
  EXPECT_EQ(ends, 1);
}

TEST_F(NumChangeTest, DownwardsAndWithSeparators) {
  label.setText("1,000");
  // The start value comes from "1,000", so the separator must be read as well as written. Each
  // step adds 500.
  start(3000, true);
  run(2);
  EXPECT_EQ(label.text(), "2,000");
  run(4);
  EXPECT_EQ(label.text(), "3,000");
  EXPECT_EQ(seen, (std::vector<long long>{1500, 2000, 2500, 3000}));

  seen.clear();
  label.setText("10");
  start(3);
  run(6);
  // From 10 down to 3 the steps are 8.25, 6.5, 4.75 and 3, rounded down.
  EXPECT_EQ(seen, (std::vector<long long>{8, 6, 4, 3}));
  EXPECT_EQ(ends, 2);
}

TEST_F(NumChangeTest, NothingHappensForTheSameValueOrZeroBelowIt) {
  label.setText("1,500");
  start(1500);
  label.setText("50");
  // A target of zero below the current value starts no animation: the label keeps "50" and no
  // callback runs.
  start(0);
  run(8);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(label.text(), "50");

  label.setText("-5");  // zero above the current value does animate
  start(0);
  run(8);
  EXPECT_EQ(label.text(), "0");
  EXPECT_EQ(ends, 1);
}

TEST_F(NumChangeTest, StopsWithItsLabel) {
  label.setText("0");
  start(100);
  run(1);
  // After one step the label goes away. The animation must end with it, without touching the label
  // or calling the end handler.
  label.gameObject().destroy();
  run(8);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(ends, 0);
}

// This type keeps alpha as 0 to 1 and the next one as 0 to 255. Both start near the middle, so a
// change either way is visible.
struct FloatImage {
  struct C {
    float r = 1, g = 1, b = 1, a = 0.5f;
  } c;
  C color() const { return c; }
  void setColor(C v) { c = v; }
};
struct ByteImage {
  struct C {
    unsigned char r = 255, g = 255, b = 255, a = 128;
  } c;
  C color() const { return c; }
  void setColor(C v) { c = v; }
};

TEST(Tools, SetImgOpacitySetsAlphaUnscaled) {
  FloatImage f;
  Tools::SetImgOpacity(f, 0);
  EXPECT_EQ(f.c.a, 0.0f);
  Tools::SetImgOpacity(f, 1);
  EXPECT_EQ(f.c.a, 1.0f);
  EXPECT_EQ(f.c.r, 1.0f);
  ByteImage b;
  Tools::SetImgOpacity(b, 1);
  // An opacity of 1 must become the type's full value, 255, and not the number 1.
  EXPECT_EQ(b.c.a, 255);
  Tools::SetImgOpacity(b, 0);
  EXPECT_EQ(b.c.a, 0);
}

}  // namespace
}  // namespace klotski
