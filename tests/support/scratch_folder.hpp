#pragma once
// A folder of one test's own under the system temporary folder, for the files it writes: made
// with mkdtemp, so no other test, test run or checkout on the machine shares it (parallel runs
// of the same test included). Removed with its contents at the end; kept when the test failed,
// so the logs and pictures its messages point to are still there.
//
//   test_support::ScratchFolder dir("klotski_app_play");
//   std::ofstream(dir / "script.txt") << script;
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace test_support {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "klotski_test") {
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a folder like " << name;
      return;
    }
    path_ = name;
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    if (::testing::Test::HasFailure()) {
      std::cerr << "files kept in " << path_.string() << "\n";
      return;
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::string str(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
