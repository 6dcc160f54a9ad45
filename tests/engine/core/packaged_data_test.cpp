/*
 * Builds small folder trees and checks which data folder the lookup picks for a given program
 * path. The order is explicit argument, then KLOTSKI_ASSETS, then places derived from the
 * program's path. The environment is shared by the whole process, so guards set it and put it
 * back.
 */
#include "engine/core/packaged_data.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/engine/core/temp_folder.hpp"

namespace fs = std::filesystem;

namespace {

// Writes the one file the lookups below ask for; a folder without it does not count as data.
void makeData(const fs::path& dir) {
  fs::create_directories(dir / "levels");
  std::ofstream(dir / "levels" / "packs.json") << "{}";
}

// Sets the variable, or removes it for null, until the end of the scope. Guards nest, each
// restoring what it found.
struct EnvGuard {
  explicit EnvGuard(const char* value) {
    // The value is copied because setenv may invalidate the pointer from getenv.
    if (const char* old = std::getenv("KLOTSKI_ASSETS")) saved = old, had = true;
    if (value) setenv("KLOTSKI_ASSETS", value, 1);
    else unsetenv("KLOTSKI_ASSETS");
  }
  ~EnvGuard() {
    if (had) setenv("KLOTSKI_ASSETS", saved.c_str(), 1);
    else unsetenv("KLOTSKI_ASSETS");
  }
  std::string saved;
  // Tells a variable that was unset from one that was set to an empty value.
  bool had = false;
};

}  // namespace

// Installed (prefix/bin beside prefix/share/klotski), in a build tree (an assets folder a few
// levels up), and an explicit choice that beats both; a wrong explicit choice is not replaced.
TEST(PackagedData, LookupOrder) {
  engine::test::TempFolder tmp;
  fs::path root = tmp.path();
  makeData(root / "prefix" / "share" / "klotski");
  makeData(root / "tree" / "assets");
  makeData(root / "chosen");
  fs::create_directories(root / "prefix" / "bin");
  fs::create_directories(root / "tree" / "build" / "default" / "apps" / "klotski");
  // No program file is created at either path; only the path's text is used.
  const std::string installed = (root / "prefix" / "bin" / "klotski").string();
  const std::string built = (root / "tree" / "build" / "default" / "apps" / "klotski" / "klotski").string();

  // Without this, a KLOTSKI_ASSETS set by whoever runs the tests would win over the paths below.
  EnvGuard noEnv(nullptr);
  EXPECT_EQ(engine::findPackagedData("", "levels/packs.json", installed).dir, (root / "prefix" / "share" / "klotski").string());
  // From the program's folder it is four steps up, through apps, default and build, to tree, which
  // holds assets.
  EXPECT_EQ(engine::findPackagedData("", "levels/packs.json", built).dir, (root / "tree" / "assets").string());
  EXPECT_EQ(engine::findPackagedData((root / "chosen").string(), "levels/packs.json", installed).dir, (root / "chosen").string());
  {
    EnvGuard env((root / "chosen").string().c_str());
    EXPECT_EQ(engine::findPackagedData("", "levels/packs.json", built).dir, (root / "chosen").string());
  }
  {
    EnvGuard env((root / "nothing").string().c_str());
    engine::PackagedDataLookup r = engine::findPackagedData("", "levels/packs.json", installed);
    EXPECT_TRUE(r.dir.empty());
    // Just one place tried: the installed data exists but must not stand in for a wrong choice.
    ASSERT_EQ(r.tried.size(), 1u);
    EXPECT_NE(r.describe().find((root / "nothing").string()), std::string::npos);
  }
  // A copy far from any data names every place it tried.
  fs::create_directories(root / "lone");
  engine::PackagedDataLookup lone = engine::findPackagedData("", "levels/packs.json", (root / "lone" / "klotski").string());
  EXPECT_TRUE(lone.dir.empty());
  // The installed layout seen from lone/klotski: one folder up, then share/klotski.
  EXPECT_NE(lone.describe().find((root / "share" / "klotski").string()), std::string::npos);
  EXPECT_NE(lone.describe().find((root / "lone" / "assets").string()), std::string::npos);
  EXPECT_NE(lone.describe().find("KLOTSKI_ASSETS"), std::string::npos);
}
