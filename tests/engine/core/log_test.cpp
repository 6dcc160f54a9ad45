/*
 * Checks that one LogCapture collects messages from its own thread and four others, joined before
 * counting, and keeps debug lines out of the errors.
 */
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(HostLog, CaptureSeesBothLevelsFromAnyThread) {
  engine::LogCapture cap;
  engine::log::debug("hello debug");
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([i] { engine::log::error("worker " + std::to_string(i)); });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(cap.contains(engine::LogLevel::Debug, "hello"));
  EXPECT_EQ(cap.errors().size(), 4u);
  EXPECT_FALSE(cap.containsError("hello"));
}
