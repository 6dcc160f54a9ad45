// The keyed heap: order after replacements and middle removals against a sorted reference, the
// head-changed event, priority search and heap-order listings.
#include "game/util/keyed_priority_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace klotski {
namespace {

using Queue = KeyedPriorityQueue<int, std::string, int>;

// Runs random operations on the queue and on a plain map side by side. With 400 keys and 100
// priorities, replacements, misses and ties are all frequent. The seeds are fixed and the standard
// defines mt19937's output, so a failing seed and step can be replayed.
TEST(KeyedPriorityQueueTest, DequeueOrderSurvivesReplacementAndMiddleRemovals) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    std::mt19937 rng(seed);
    Queue q;
    std::map<int, int> live;  // key -> priority
    for (int step = 0; step < 3000; ++step) {
      const int key = static_cast<int>(rng() % 400);
      switch (rng() % 4) {
        case 0:
        case 1: {  // add or replace
          const int p = static_cast<int>(rng() % 100);  // many equal priorities
          q.Enqueue(key, std::string("v") + std::to_string(key), p);
          live[key] = p;
          break;
        }
        case 2: {  // remove wherever it sits
          // A missing key gives the empty string, and the map's erase is then a no-op too.
          const std::string got = q.Remove(key);
          EXPECT_EQ(got, live.count(key) ? std::string("v") + std::to_string(key) : "");
          live.erase(key);
          break;
        }
        case 3: {  // the head has the smallest priority
          if (live.empty()) {
            EXPECT_EQ(q.Peek(), "");
            break;
          }
          const int smallest = std::min_element(live.begin(), live.end(), [](auto& a, auto& b) {
                                 return a.second < b.second;
                               })->second;
          const std::string head = q.Dequeue();
          const int headKey = std::stoi(head.substr(1));
          ASSERT_TRUE(live.count(headKey)) << head;
          // Several keys may share the smallest priority, so the priority is compared and not the
          // key.
          EXPECT_EQ(live[headKey], smallest) << "seed " << seed << " step " << step;
          live.erase(headKey);
          break;
        }
      }
      ASSERT_EQ(q.Count(), live.size());
    }
    // The map stays untouched while the queue is drained, so it can still translate each value
    // back to its priority: "v37" gives key 37. Those priorities must come out sorted.
    std::vector<int> expected;
    for (auto& [k, p] : live) expected.push_back(p);
    std::sort(expected.begin(), expected.end());
    std::vector<int> got;
    while (q.Count() > 0) {
      const std::string v = q.Dequeue();
      got.push_back(live.at(std::stoi(v.substr(1))));
    }
    EXPECT_EQ(got, expected) << "seed " << seed;
    EXPECT_EQ(q.Dequeue(), "");
  }
}

TEST(KeyedPriorityQueueTest, HeadChangedEventReportsOldAndNewHead) {
  Queue q;
  std::vector<std::pair<std::string, std::string>> events;
  q.FirstElementChanged = [&](const KeyedPriorityQueueHeadChangedEventArgs<std::string>& e) {
    events.emplace_back(e.OldFirstElement, e.NewFirstElement);
  };
  q.Enqueue(1, "a", 5);   // ("", a)
  q.Enqueue(2, "b", 3);   // (a, b)
  q.Enqueue(3, "c", 7);   // head unchanged: no event
  q.Remove(3);            // no event
  q.Remove(2);            // (b, a)
  q.Enqueue(4, "d", 9);   // no event
  // Takes out "a" and leaves "d" as head. Unlike Remove, which reported (b, a), a dequeue reports
  // an empty old head.
  q.Dequeue();            // dequeue raises ("", new head)
  q.Enqueue(4, "d", 1);   // replacing: removal (d, ""), then ("", d)
  q.Dequeue();            // left empty: no event
  q.Enqueue(5, "x", 1);   // ("", x)
  q.Enqueue(6, "x", 2);   // no event
  // Keys 5 and 6 both hold "x"; the event is still raised, so it does not depend on the values
  // being different.
  q.Dequeue();            // the new head holds an equal value: ("", x)
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"", "a"}, {"a", "b"}, {"b", "a"}, {"", "d"}, {"d", ""}, {"", "d"}, {"", "x"}, {"", "x"}};
  EXPECT_EQ(events, expected);
}

TEST(KeyedPriorityQueueTest, EqualPrioritiesPutTheNewestFirst) {
  Queue q;
  q.Enqueue(1, "first", 5);
  q.Enqueue(2, "second", 5);
  EXPECT_EQ(q.Peek(), "second");
}

TEST(KeyedPriorityQueueTest, KeysAndValuesAreInHeapOrder) {
  Queue q;
  q.Enqueue(30, "c", 3);
  q.Enqueue(10, "a", 1);
  q.Enqueue(20, "b", 2);
  // 10 rises above 30 on insertion, giving 10, 30. Then 20 is appended, and its parent 10 is
  // smaller, so it stays last. Sorted order would be 10, 20, 30.
  EXPECT_EQ(q.Keys(), (std::vector<int>{10, 30, 20}));
  EXPECT_EQ(q.Values(), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(q.Remove(99), "");
  q.Clear();
  EXPECT_EQ(q.Count(), 0u);
  EXPECT_TRUE(q.Keys().empty());
  // Key 10 was in the queue before Clear; adding it again shows that its old entry no longer
  // counts.
  q.Enqueue(10, "again", 4);
  EXPECT_EQ(q.Peek(), "again");
}

TEST(KeyedPriorityQueueTest, FindByPriorityLooksOnlyAtEntriesDueByThen) {
  Queue q;
  const std::vector<std::pair<int, int>> entries = {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 15}, {6, 25}};
  for (auto [k, p] : entries) q.Enqueue(k, std::string("v") + std::to_string(p), p);
  std::vector<std::string> visited;
  const auto record = [&](const std::string& v) {
    visited.push_back(v);
    return false;
  };
  // The callback refuses every value, so the search has to visit all candidates. The limit is
  // inclusive, as v25 shows, and the visits are sorted because their order is not part of the
  // check.
  EXPECT_EQ(q.FindByPriority(25, record), "");
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (std::vector<std::string>{"v10", "v15", "v20", "v25"}));
  // v15, v20 and v25 all qualify and any of them may be returned, so only the first letter is
  // compared; a miss would give the empty string.
  EXPECT_EQ(q.FindByPriority(25, [](const std::string& v) { return v != "v10"; }).substr(0, 1), "v");
  // v30 would match, but its priority lies above 25 and it is not offered to the callback. Raising
  // the limit to 40 finds it.
  EXPECT_EQ(q.FindByPriority(25, [](const std::string& v) { return v == "v30"; }), "");
  EXPECT_EQ(q.FindByPriority(40, [](const std::string& v) { return v == "v30"; }), "v30");
  EXPECT_EQ(q.FindByPriority(5, [](const std::string&) { return true; }), "");
}

}  // namespace
}  // namespace klotski
