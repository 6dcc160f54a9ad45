/*
 * Keeps one unfinished game as JSON text under a single settings key, so a new save replaces the
 * one before.
 */
#include "game/levels/saved_progress_store.hpp"

#include "engine/core/log.hpp"
#include "game/levels/settings_keys.hpp"

namespace klotski {

bool SavedProgressStore::hasSavedGame() const { return settings_.hasKey(kSavedGameKey); }

void SavedProgressStore::deleteSavedGame() { settings_.deleteKey(kSavedGameKey); }

void SavedProgressStore::saveGame() {
  // Calling an empty std::function throws, so both callbacks are tested before they are called.
  if (!canSave || !canSave() || !progressProvider) return;
  std::string json = writeProgressData(progressProvider());
  engine::log::debug("jsonToSave:" + json);
  settings_.setString(kSavedGameKey, json);
}

std::optional<ProgressData> SavedProgressStore::readSavedGame() {
  if (!hasSavedGame()) return std::nullopt;
  engine::JsonResult<ProgressData> r = parseProgressData(settings_.getString(kSavedGameKey));
  if (!r) {
    engine::log::error("saved game deleted, it cannot be resumed: " + r.error);
    // With the key gone, hasSavedGame no longer reports a game that cannot be resumed.
    deleteSavedGame();
    return std::nullopt;
  }
  return std::move(r.value);
}

}  // namespace klotski
