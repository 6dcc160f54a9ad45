#pragma once
// The data folder of a player who agreed to the privacy terms at an earlier start: a run of the
// program with it opens on the main screen itself, not under the first start's privacy panel.
#include <filesystem>

#include "engine/core/sqlite_settings_store.hpp"
#include "game/startup/privacy_at_first_start.hpp"

namespace klotski::testing {

inline void agreedBefore(const std::filesystem::path& dataDir) {
  std::filesystem::create_directories(dataDir);
  engine::SqliteSettingsStore settings(dataDir / "settings.db");
  settings.setInt(PrivacyAtFirstStart::kAgreedKey, 1);
  settings.save();
}

}  // namespace klotski::testing
