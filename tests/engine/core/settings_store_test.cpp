#include "engine/core/settings_store.hpp"

#include <gtest/gtest.h>

TEST(MemorySettingsStore, KindsDefaultsAndDelete) {
  engine::MemorySettingsStore s;
  EXPECT_FALSE(s.hasKey("a"));
  EXPECT_EQ(s.getInt("a", 7), 7);
  s.setInt("a", 3);
  s.setString("b", "text");
  EXPECT_EQ(s.getInt("a"), 3);
  EXPECT_EQ(s.getString("a", "d"), "d");  // wrong kind reads as the default
  EXPECT_EQ(s.getInt("b", -1), -1);
  EXPECT_EQ(s.getString("b"), "text");
  s.deleteKey("a");
  EXPECT_FALSE(s.hasKey("a"));
  EXPECT_TRUE(s.hasKey("b"));
}
