/*
 * Works out the persistent folder's path and, when asked, makes the folders; the path is returned
 * even if making them fails.
 */
#include "apps/klotski/data_folders.hpp"

#include <filesystem>
#include <system_error>

#include "engine/core/log.hpp"

namespace klotski {

std::string makeDataFolders(const std::string& dataDir, bool make) {
  namespace fs = std::filesystem;
  const fs::path data(dataDir);
  const fs::path files = data / "files";
  if (make) {
    for (const fs::path& folder : {files, data / "cache", files / "Download"}) {
      // A fresh code per folder, so one failure is logged and the others are still tried.
      std::error_code ec;
      fs::create_directories(folder, ec);
      if (ec) engine::log::error("klotski: cannot make " + folder.string() + ": " + ec.message());
    }
  }
  return files.string();
}

}  // namespace klotski
