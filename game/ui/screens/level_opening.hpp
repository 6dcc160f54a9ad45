#pragma once
// Opening a level as the level list does: the saved game is resumed when it is that level's,
// any other level starts fresh. The level cards and the program's --pack/--level jump share it.
//
//   if (!klotski::isLevelLocked(gm, level)) klotski::openLevelFromList(gm, level);
#include <optional>
#include <string>

#include "game/levels/level.hpp"
#include "game/levels/progress_data.hpp"

namespace klotski {

class GameManager;

// The saved game belongs to the level: its pack and its index (levelState + 1 = levelStage).
bool isSavedGameOf(const ProgressData& saved, const Level& level);

// Selects the level's pack (its name tag becomes GAME_MODE), then either sets isResumeGame and
// shows the play screen (the saved game is this level's) or shows the play screen, makes the level
// the current one and shows its texts (PlayGame(0)). The play screen lays the field out when it
// shows. Returns true when it resumes.
bool openLevelFromList(GameManager& gm, Level& level);

// Opens a level fresh whatever is saved (the unlock offer's confirm action).
void openLevelFresh(GameManager& gm, Level& level);

// The stored saved game, if one reads back.
std::optional<ProgressData> storedGame(GameManager& gm);

}  // namespace klotski
