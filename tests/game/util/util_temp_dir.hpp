/*
 * Gives file tests a scratch folder tied to an object's lifetime, and a writer that creates
 * missing parent folders.
 */
#pragma once
// A fresh folder under the system temporary folder, removed with everything in it at the end.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/read_file.hpp"

namespace klotski::test {

class TempDir {
 public:
  TempDir() {
    // Two random numbers in the name keep test processes running at the same time apart.
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("klotski-util-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form doesn't throw on a failed removal, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder twice.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str(const std::string& name = {}) const { return name.empty() ? path_.string() : (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps line ends unchanged.
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using test_support::readFile;

}  // namespace klotski::test
