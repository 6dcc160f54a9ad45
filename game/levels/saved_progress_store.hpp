#pragma once
// The saved-progress store: the one unfinished game under "gameProgress_currentgame".
// (It belongs with the screen template kit and may move there.)
#include <functional>
#include <optional>

#include "engine/core/settings_store.hpp"
#include "game/levels/progress_data.hpp"

namespace klotski {

class SavedProgressStore {
 public:
  explicit SavedProgressStore(engine::SettingsStore& settings) : settings_(settings) {}

  // Set by the play field: whether a game may be saved now, and the record to save.
  std::function<bool()> canSave;
  std::function<ProgressData()> progressProvider;

  bool hasSavedGame() const;
  void deleteSavedGame();
  // Stores the provider's record when saving is allowed; otherwise keeps any older saved game.
  void saveGame();
  // The stored record, or none. A record that does not read back or holds values the field
  // cannot lay out is deleted, with the reason in the error log.
  std::optional<ProgressData> readSavedGame();

 private:
  engine::SettingsStore& settings_;
};

}  // namespace klotski
