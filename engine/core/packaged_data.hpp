#pragma once
// Where the game's packaged data is (levels, texts, configuration, the word-list file): the
// folder that holds a marker file, levels/packs.json by default. Looked up in this order:
//   1. the folder given by the caller (a command-line option), when not empty;
//   2. the KLOTSKI_ASSETS environment variable, when set;
//   3. ../share/klotski beside the program's bin/ folder (an installed game);
//   4. an "assets" folder in the program's folder or one of its parents (the build tree).
// A folder named by 1 or 2 is the only one tried: a wrong explicit choice is an error, not a
// reason to pick up some other copy.
//
//   engine::PackagedDataLookup found = engine::findPackagedData("");
//   if (found.dir.empty()) std::fprintf(stderr, "%s\n", found.describe().c_str());
#include <string>
#include <vector>

namespace engine {

struct PackagedDataLookup {
  std::string dir;                 // empty when no place holds the marker
  std::string marker;              // the file that makes a folder the packaged data
  std::vector<std::string> tried;  // the places looked at, in order
  // "no packaged game data (levels/packs.json) in: A, B, C; set KLOTSKI_ASSETS to the folder"
  std::string describe() const;
};

// program: the running program's path; empty: the process's own (/proc/self/exe).
PackagedDataLookup findPackagedData(const std::string& given, const std::string& marker = "levels/packs.json",
                                    const std::string& program = "");

// The running program's path ("" when the system does not say).
std::string executablePath();

}  // namespace engine
