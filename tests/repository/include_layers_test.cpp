// The layers of the code, checked on the sources themselves: every #include "..." of the engine,
// the game, the services, the programs and the tools points down the layer list (or stays in its
// own folder), and every target's CMake links the libraries of what its files include.
//
// The layer list, lowest first (a folder may include its own files and lower layers only):
//   engine/core; engine/physics, render, audio, device (side by side); engine/input (it routes the
//   pointer to colliders through the camera); engine/widgets; engine/kit;
//   game/util; game/puzzle; game/protocol; game/levels; game/platform; game/gameplay; game/ads;
//   game/ui; game/online, game/compliance (side by side); game/startup; game/scene; apps/* and
//   tools/* (side by side).
// Folders side by side do not include each other. services/* may use
// the engine, game/util, game/protocol and the word filter (game/online/wordfilter) only, and only
// game/scene and the programs may include a service. tests/, bench/ and fuzz/ may include what
// they exercise.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/read_file.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(KLOTSKI_SOURCE_DIR).lexically_normal();

using test_support::readFile;

// The folder a repository path belongs to for the layers: its first two parts ("game/ui").
std::string folderOf(const std::string& path) {
  auto first = path.find('/');
  if (first == std::string::npos) return path;
  auto second = path.find('/', first + 1);
  return second == std::string::npos ? path.substr(0, first) : path.substr(0, second);
}

struct Step {
  int rank;
  const char* name;  // as the messages name the step
};

// The place of a folder in the layer list; nothing for services/* (their own rule) and for folders
// that are in no layer.
std::optional<Step> stepOf(const std::string& folder) {
  static const std::map<std::string, Step> steps = {
      {"engine/core", {0, "engine core"}},
      {"engine/physics", {1, "engine physics, render, audio, device"}},
      {"engine/render", {1, "engine physics, render, audio, device"}},
      {"engine/audio", {1, "engine physics, render, audio, device"}},
      {"engine/device", {1, "engine physics, render, audio, device"}},
      {"engine/input", {2, "engine input"}},
      {"engine/widgets", {3, "engine widgets"}},
      {"engine/kit", {4, "engine kit"}},
      {"game/util", {8, "game util"}},
      {"game/puzzle", {9, "game puzzle"}},
      {"game/protocol", {10, "game protocol"}},
      {"game/levels", {11, "game levels"}},
      {"game/platform", {12, "game platform"}},
      {"game/gameplay", {13, "game gameplay"}},
      {"game/ads", {14, "game ads"}},
      {"game/ui", {15, "game ui"}},
      {"game/online", {16, "game online, compliance"}},
      {"game/compliance", {16, "game online, compliance"}},
      {"game/startup", {17, "game startup"}},
      {"game/scene", {18, "game scene"}},
  };
  if (auto it = steps.find(folder); it != steps.end()) return it->second;
  if (folder.starts_with("apps/") || folder.starts_with("tools/")) return Step{19, "programs and tools"};
  return std::nullopt;
}

bool isService(const std::string& folder) { return folder.starts_with("services/"); }

// Why the file at `from` may not include `to` (both repository paths); empty when it may.
std::string ruleBroken(const std::string& from, const std::string& to) {
  const std::string a = folderOf(from), b = folderOf(to);
  if (a == b) return {};
  if (isService(a)) {
    if (b.starts_with("engine/") || b == "game/util" || b == "game/protocol" || to.starts_with("game/online/wordfilter/"))
      return {};
    return "a service may use only the engine, game/util, game/protocol and the word filter, not " + b;
  }
  auto sa = stepOf(a);
  if (!sa) return a + " is in no layer of the list";
  if (isService(b)) {
    if (a == "game/scene" || sa->rank == 19) return {};
    return "only game/scene and the programs may include a service, not " + a;
  }
  auto sb = stepOf(b);
  if (!sb) return b + " is in no layer: code of the layers does not include it";
  if (sb->rank == sa->rank)
    return "it points sideways: " + a + " and " + b + " sit side by side (" + sa->name + ") and do not include each other";
  if (sb->rank > sa->rank)
    return "it points up: " + a + " (" + sa->name + ") may include only lower layers, not " + b + " (" + sb->name + ")";
  return {};
}

struct Include {
  std::string file;  // repository path of the including file
  int line;
  std::string target;  // what it includes, as written
};

std::string repoPath(const fs::path& p) { return fs::relative(p, kRoot).generic_string(); }

bool isSource(const fs::path& p) {
  auto e = p.extension().string();
  return e == ".cpp" || e == ".hpp" || e == ".h" || e == ".cc";
}

std::vector<Include> includesOf(const fs::path& file) {
  static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> out;
  std::istringstream in(readFile(file));
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::smatch m;
    if (std::regex_search(line, m, quoted)) out.push_back({repoPath(file), n, m[1].str()});
  }
  return out;
}

std::vector<fs::path> sourcesUnder(const fs::path& dir) {
  std::vector<fs::path> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && isSource(e.path())) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(IncludeLayers, TheRuleNamesWhatIsBroken) {
  struct Case {
    const char* from;
    const char* to;
    const char* broken;  // a part of the message; "" when the include is allowed
  };
  const Case cases[] = {
      {"game/levels/level.cpp", "game/puzzle/klotski_share.hpp", ""},
      {"game/levels/level.cpp", "game/levels/level.hpp", ""},
      {"game/puzzle/klotski_hints.cpp", "game/levels/level.hpp", "points up"},
      {"game/puzzle/klotski_hints.cpp", "game/util/tools.hpp", ""},
      {"game/util/tools.cpp", "game/puzzle/klotski_share.hpp", "points up"},
      {"game/protocol/name_code_result.cpp", "game/util/personal_data.hpp", ""},
      {"game/online/x.cpp", "game/compliance/y.hpp", "sideways"},
      {"game/compliance/x.cpp", "game/ui/game_manager.hpp", ""},
      {"game/gameplay/block_obj.cpp", "game/ui/game_manager.hpp", "points up"},
      {"engine/input/input_router.cpp", "engine/render/camera.hpp", ""},
      {"engine/render/camera.cpp", "engine/input/input_router.hpp", "points up"},
      {"engine/render/x.cpp", "engine/audio/y.hpp", "sideways"},
      {"engine/core/scene.cpp", "game/util/tools.hpp", "points up"},
      {"services/verification/v.hpp", "game/protocol/name_code_result.hpp", ""},
      {"services/leaderboard/s.cpp", "game/online/wordfilter/word_filter.hpp", ""},
      {"services/verification/v.hpp", "game/compliance/name_code_result.hpp", "a service may use only"},
      {"services/leaderboard/s.cpp", "game/online/leaderboard_client.hpp", "a service may use only"},
      {"game/ui/x.cpp", "services/adnetwork/a.hpp", "only game/scene and the programs"},
      {"game/scene/game_scene.cpp", "services/adnetwork/a.hpp", ""},
      {"apps/klotski/main.cpp", "game/scene/game_scene.hpp", ""},
      {"apps/klotski/main.cpp", "apps/klotski-solve/x.hpp", "sideways"},
      {"tools/essword_builder/b.cpp", "game/online/wordfilter/word_filter_cfg.hpp", ""},
      {"game/levels/pack_file.cpp", "apps/klotski-levels/pack_builder.hpp", "points up"},
      {"game/levels/level.cpp", "tests/game/levels/helper.hpp", "in no layer"},
  };
  for (const Case& c : cases) {
    std::string why = ruleBroken(c.from, c.to);
    if (std::string(c.broken).empty()) {
      EXPECT_EQ(why, "") << c.from << " -> " << c.to;
    } else {
      EXPECT_NE(why.find(c.broken), std::string::npos) << c.from << " -> " << c.to << ": " << why;
    }
  }
}

TEST(IncludeLayers, EveryIncludeOfTheLayersPointsDown) {
  std::vector<std::string> broken;
  std::size_t checked = 0;
  for (const char* top : {"engine", "game", "services", "apps", "tools"})
    for (const fs::path& file : sourcesUnder(kRoot / top))
      for (const Include& inc : includesOf(file)) {
        // Includes of files beside the including one, and of other libraries' headers.
        if (!fs::exists(kRoot / inc.target)) continue;
        ++checked;
        std::string why = ruleBroken(inc.file, inc.target);
        if (!why.empty())
          broken.push_back(inc.file + ":" + std::to_string(inc.line) + ": #include \"" + inc.target + "\": " + why);
      }
  std::ostringstream report;
  for (const std::string& b : broken) report << b << "\n";
  EXPECT_TRUE(broken.empty()) << report.str();
  EXPECT_GT(checked, 0u) << "no include was read under " << kRoot;
}

// --- The libraries each target links ------------------------------------------------------------

struct Target {
  fs::path dir;  // the folder of its CMake file
  std::string kind;
  std::string name;
  std::vector<fs::path> sources;
  std::set<std::string> deps;
};

// The files a CMake source word stands for: a file of the folder, or a variable of file(GLOB ...).
std::vector<fs::path> expandSource(const fs::path& dir, const std::string& word,
                                   const std::map<std::string, std::vector<std::pair<bool, std::string>>>& globs) {
  static const std::regex inFolder(R"(^\$\{(CMAKE_CURRENT_SOURCE_DIR|CMAKE_CURRENT_LIST_DIR)\}/(.+)$)");
  static const std::regex variable(R"(^\$\{(\w+)\}$)");
  std::smatch m;
  if (word.starts_with("${PROJECT_SOURCE_DIR}/")) return {kRoot / word.substr(std::string("${PROJECT_SOURCE_DIR}/").size())};
  if (std::regex_match(word, m, inFolder)) return {dir / m[2].str()};
  if (std::regex_match(word, m, variable)) {
    std::vector<fs::path> out;
    auto it = globs.find(m[1].str());
    if (it == globs.end()) return out;
    for (const auto& [recursive, pattern] : it->second) {
      // "<folder>/*.cpp" under the CMake file's folder.
      std::string p = std::regex_replace(pattern, std::regex(R"(\$\{(CMAKE_CURRENT_SOURCE_DIR|CMAKE_CURRENT_LIST_DIR)\}/?)"), "");
      fs::path where = dir / fs::path(p).parent_path();
      std::string ext = fs::path(p).extension().string();
      if (!fs::exists(where)) continue;
      auto take = [&](const fs::directory_entry& e) {
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path().lexically_normal());
      };
      if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(where)) take(e);
      } else {
        for (const auto& e : fs::directory_iterator(where)) take(e);
      }
    }
    return out;
  }
  return {(dir / word).lexically_normal()};
}

// The project's own target calls (klotski_library, klotski_executable, klotski_test, klotski_bench,
// klotski_fuzz) of a CMake file, with their sources found.
std::vector<Target> targetsOf(const fs::path& cmake) {
  std::string text = readFile(cmake);
  text = std::regex_replace(text, std::regex("#[^\n]*"), "");
  const fs::path dir = cmake.parent_path().lexically_normal();
  std::map<std::string, std::vector<std::pair<bool, std::string>>> globs;
  static const std::regex glob(R"(file\s*\(\s*(GLOB|GLOB_RECURSE)\s+(\w+)([^)]*)\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), glob); it != std::sregex_iterator(); ++it) {
    std::istringstream words((*it)[3].str());
    std::string w;
    while (words >> w)
      if (w != "CONFIGURE_DEPENDS" && w != "LIST_DIRECTORIES" && w != "true" && w != "false")
        globs[(*it)[2].str()].push_back({(*it)[1].str() == "GLOB_RECURSE", w});
  }
  static const std::regex call(R"(klotski_(library|executable|test|bench|fuzz)\s*\(([^)]*)\))");
  std::vector<Target> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
    std::istringstream words((*it)[2].str());
    Target t;
    t.dir = dir;
    t.kind = (*it)[1].str();
    words >> t.name;
    std::string w, section;
    while (words >> w) {
      if (w == "SOURCES" || w == "SOURCE" || w == "DEPS" || w == "PRIVATE_DEPS" || w == "LABELS" || w == "SEEDS") {
        section = w;
      } else if (section == "SOURCES" || section == "SOURCE") {
        for (fs::path& f : expandSource(dir, w, globs)) t.sources.push_back(std::move(f));
      } else if (section == "DEPS" || section == "PRIVATE_DEPS") {
        t.deps.insert(w);
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

TEST(IncludeLayers, EveryTargetLinksTheLibrariesOfWhatItIncludes) {
  std::vector<Target> targets;
  for (const char* top : {"engine", "game", "services", "apps", "tools", "tests", "bench", "fuzz"}) {
    if (!fs::exists(kRoot / top)) continue;
    for (const auto& e : fs::recursive_directory_iterator(kRoot / top)) {
      const std::string name = e.path().filename().string();
      if (e.is_regular_file() && (name == "CMakeLists.txt" || e.path().extension() == ".cmake"))
        for (Target& t : targetsOf(e.path())) targets.push_back(std::move(t));
    }
  }
  // A library owns its sources, and the headers of the folders its sources are in.
  std::map<fs::path, std::string> ownerOfFolder;
  for (const Target& t : targets)
    if (t.kind == "library")
      for (const fs::path& f : t.sources) ownerOfFolder.emplace(f.parent_path(), t.name);
  auto owner = [&](fs::path dir) -> std::string {
    for (dir = dir.lexically_normal(); dir != kRoot && dir != dir.parent_path(); dir = dir.parent_path())
      if (auto it = ownerOfFolder.find(dir); it != ownerOfFolder.end()) return it->second;
    return {};
  };

  std::vector<std::string> missing;
  for (const Target& t : targets) {
    std::vector<fs::path> files = t.sources;
    if (t.kind == "library") {
      std::set<fs::path> folders;
      for (const fs::path& f : t.sources) folders.insert(f.parent_path());
      for (const fs::path& folder : folders)
        for (const auto& e : fs::directory_iterator(folder))
          if (e.is_regular_file() && e.path().extension() == ".hpp" && owner(folder) == t.name) files.push_back(e.path());
    }
    std::map<std::string, std::string> needed;  // library -> the first include that needs it
    for (const fs::path& f : files) {
      if (!fs::exists(f)) continue;
      for (const Include& inc : includesOf(f)) {
        if (!fs::exists(kRoot / inc.target)) continue;
        std::string lib = owner((kRoot / inc.target).parent_path());
        if (lib.empty() || lib == t.name || t.deps.count(lib)) continue;
        needed.emplace(lib, inc.file + " includes \"" + inc.target + "\"");
      }
    }
    for (const auto& [lib, why] : needed)
      missing.push_back(repoPath(t.dir) + ": " + t.name + " does not link " + lib + " (" + why + ")");
  }
  std::ostringstream report;
  for (const std::string& m : missing) report << m << "\n";
  EXPECT_TRUE(missing.empty()) << report.str();
  EXPECT_GT(targets.size(), 10u);
}

}  // namespace
