/*
 * Checks how FileUtilNew works out folders and addresses, and that its stream copy is complete.
 * The persistent folder comes from an installed provider or, failing that, from the user's data
 * folder; the packaged folder is set directly and is the base for addresses of files that do not
 * exist as given. These settings are static and outlive a test, so the fixture resets them
 * afterwards. The tests also rely on being started in the repository root.
 */
#include "game/util/file_util_new.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/game/util/util_temp_dir.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

class FileUtilNewTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FileUtilNew::ResetPlatformData(nullptr);
    FileUtilNew::SetStreamingPath("assets");
    FileUtilNew::SetPackageNameSource({});
  }
  test::TempDir tmp;
};

TEST_F(FileUtilNewTest, PersistentFolderComesFromTheProviderOrTheUserDataFolder) {
  FileUtilNew::ResetPlatformData(std::make_shared<FixedPlatformData>(tmp.str() + "/"));
  EXPECT_EQ(FileUtilNew::GetLocalPath(), tmp.str());
  EXPECT_EQ(FileUtilNew::GetPersisitPath(), tmp.str());

  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/srv/xdg", 1);
  FileUtilNew::ResetPlatformData(std::make_shared<FixedPlatformData>(""));  // an empty answer
  EXPECT_EQ(FileUtilNew::GetLocalPath(), "/srv/xdg/klotski");
  ::setenv("XDG_DATA_HOME", "/elsewhere", 1);
  EXPECT_EQ(FileUtilNew::GetLocalPath(), "/srv/xdg/klotski");  // computed once
  // The fallback folder is kept until the provider is reset, so the changed variable shows up
  // after this call.
  FileUtilNew::ResetPlatformData(nullptr);
  EXPECT_EQ(FileUtilNew::GetLocalPath(), "/elsewhere/klotski");
  if (old) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

TEST_F(FileUtilNewTest, PackagedFolderAndFileAddresses) {
  // Tests run in the repository root.
  EXPECT_EQ(FileUtilNew::GetStreamingPath(), (fs::current_path() / "assets").string());
  EXPECT_EQ(FileUtilNew::GetEditorProjectPath(), fs::current_path().string() + "/");

  FileUtilNew::SetStreamingPath(tmp.str() + "/pkg/Assets/");
  EXPECT_EQ(FileUtilNew::GetStreamingPath(), tmp.str() + "/pkg/Assets");
  EXPECT_EQ(FileUtilNew::GetEditorProjectPath(), tmp.str() + "/pkg/");

  test::writeFile(tmp.path() / "real.txt", "x");
  // An existing path is used as it is; /levels/001.json does not exist at the root, so it is
  // joined to the packaged folder.
  EXPECT_EQ(FileUtilNew::GetFilePath(tmp.str("real.txt")), "file://" + tmp.str("real.txt"));
  EXPECT_EQ(FileUtilNew::GetFilePath("/levels/001.json"), "file://" + tmp.str() + "/pkg/Assets/levels/001.json");
  EXPECT_EQ(FileUtilNew::GetFilePath("CMakeLists.txt"), "file:///CMakeLists.txt");  // exists, relative

  FileUtilNew::SetStreamingPath("jar:file:///data/app/base.apk!/assets");
  EXPECT_EQ(FileUtilNew::GetFilePath("/levels/001.json"), "jar:file:///data/app/base.apk!/assets/levels/001.json");

  EXPECT_EQ(FileUtilNew::AdjustWWWUrl("http://host/a"), "http://host/a");
  EXPECT_EQ(FileUtilNew::AdjustWWWUrl("/a/b"), "file:///a/b");
  EXPECT_EQ(FileUtilNew::AdjustWWWUrl("a/b"), "file:///a/b");
}

TEST_F(FileUtilNewTest, DownloadFolderNeedsAPackageName) {
  EXPECT_EQ(FileUtilNew::GetAppDownloadPath(), "");
  FileUtilNew::SetPackageNameSource([] { return std::string("com.example.klotski"); });
  EXPECT_EQ(FileUtilNew::GetAppDownloadPath(), "/data/data/com.example.klotski/files");
  FileUtilNew::SetPackageNameSource([] { return std::string(); });
  EXPECT_EQ(FileUtilNew::GetAppDownloadPath(), "");
}

TEST_F(FileUtilNewTest, CopyStreamCopiesEverything) {
  std::string data(100000, '\0');
  // Steps of 7 run through all 256 byte values, zeros and line ends included, so a copy that
  // treated the data as text would show up.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  std::istringstream in(data);
  std::ostringstream out;
  EXPECT_EQ(FileUtilNew::CopyStream(in, out), static_cast<std::int64_t>(data.size()));
  EXPECT_TRUE(out.str() == data);
  std::istringstream empty;
  std::ostringstream none;
  EXPECT_EQ(FileUtilNew::CopyStream(empty, none), 0);
}

}  // namespace
}  // namespace klotski
