// Hint steps worked out on a worker thread ahead of the request: the same steps as the planner's,
// and only for the position handed over.
#include "game/gameplay/hint_prefetch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/puzzle/klotski_hints.hpp"

namespace klotski {
namespace {

std::vector<char16_t> lettersOf(const std::string& board) {
  std::vector<char16_t> letters;
  for (char c : board)
    if (c != '@' && std::find(letters.begin(), letters.end(), char16_t(c)) == letters.end()) letters.push_back(char16_t(c));
  return letters;
}

// The worker picks a board up in its own time: a take before it has started is the caller's to
// solve, by design. Real time, bounded.
bool waitReady(HintPrefetch& ahead, const std::string& board, const std::vector<char16_t>& letters) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ahead.ready(board, letters)) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::vector<HintInfor> plannerSteps(std::string board, const std::vector<char16_t>& letters) {
  return klotskiHints::getHintList(board, klotskiHints::formBlockIndexMap(letters));
}

TEST(HintPrefetch, TheStepsOfTheBoardHandedOverAreThePlannersAndNoOther) {
  const std::string classic = "HAAIHAAIJBBKJNOKP@@Q";
  const std::string other = "N@OPHQBBHIAAJIAAJ@RS";
  const std::vector<char16_t> letters = lettersOf(classic);
  HintPrefetch ahead;
  ahead.prepare(classic, letters);
  ASSERT_TRUE(waitReady(ahead, classic, letters));
  std::optional<std::vector<HintInfor>> steps = ahead.take(classic, letters);
  ASSERT_TRUE(steps);
  EXPECT_EQ(steps->size(), 81u);
  EXPECT_EQ(*steps, plannerSteps(classic, letters));
  EXPECT_TRUE(ahead.ready(classic, letters));
  // Taken again, the same; another board, or the same board for other letters, was not handed over.
  EXPECT_EQ(ahead.take(classic, letters), steps);
  EXPECT_FALSE(ahead.take(other, lettersOf(other)));
  std::vector<char16_t> reordered = letters;
  std::swap(reordered[1], reordered[2]);
  EXPECT_FALSE(ahead.take(classic, reordered));
  // A newer board replaces the older one as the one worked out.
  ahead.prepare(other, lettersOf(other));
  ASSERT_TRUE(waitReady(ahead, other, lettersOf(other)));
  EXPECT_EQ(ahead.take(other, lettersOf(other)), plannerSteps(other, lettersOf(other)));
  EXPECT_FALSE(ahead.ready(classic, letters));
}

TEST(HintPrefetch, ABoardWithoutASolutionGivesNoStepsAndDestructionWaitsForASearchInHand) {
  const std::string unsolvable = "Q@HSUTHPAAINAAI@OBBR";
  HintPrefetch ahead;
  ahead.prepare(unsolvable, lettersOf(unsolvable));
  ASSERT_TRUE(waitReady(ahead, unsolvable, lettersOf(unsolvable)));
  std::optional<std::vector<HintInfor>> steps = ahead.take(unsolvable, lettersOf(unsolvable));
  ASSERT_TRUE(steps);
  EXPECT_TRUE(steps->empty());
  {
    HintPrefetch busy;
    busy.prepare("HNOPHIAAJIAAJBBQCC@@", lettersOf("HNOPHIAAJIAAJBBQCC@@"));
  }  // joined here, mid-search or after it
}

}  // namespace
}  // namespace klotski
