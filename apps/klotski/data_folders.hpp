#pragma once
// The game's folders inside its data folder (--data-dir): the persistent data folder <data>/files
// (logs, downloads in files/Download, shared pictures), and the cache folder <data>/cache beside
// it, laid out as a phone lays out an application's folders, so that the stale-file clean-up,
// which works relative to the persistent folder, stays inside the data folder.
#include <string>

namespace klotski {

// The persistent data folder for the data folder; with `make` the three folders are made when
// missing (a failure is an error line, and the game goes on).
std::string makeDataFolders(const std::string& dataDir, bool make);

}  // namespace klotski
