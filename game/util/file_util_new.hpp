#pragma once
// The folders the application reads and writes, and file-address forms.
//
// On this platform the persistent data folder is the game's user data folder:
// $XDG_DATA_HOME/klotski, else $HOME/.local/share/klotski, unless a provider set through
// ResetPlatformData names another one (the app does so for --data-dir; tests point it at a
// temporary folder). The packaged-data folder is assets/ of the working folder made absolute, or
// what SetStreamingPath sets. Folders carry no trailing "/"; every folder is computed once and
// cached until its source is changed.
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace klotski {

// The platform's answer for the persistent data folder.
class IFileUtilNew_PlatformData {
 public:
  virtual ~IFileUtilNew_PlatformData() = default;
  virtual std::string InternalGetPersistentDataPath() = 0;
};

// A provider with a fixed folder (the app's --data-dir, tests).
class FixedPlatformData final : public IFileUtilNew_PlatformData {
 public:
  explicit FixedPlatformData(std::string folder) : folder_(std::move(folder)) {}
  std::string InternalGetPersistentDataPath() override { return folder_; }

 private:
  std::string folder_;
};

class FileUtilNew {
 public:
  static constexpr std::size_t COPY_BUFFER_SIZE = 32768;

  // The persistent data folder: the provider's folder, or the user data folder when it is empty.
  static std::string GetLocalPath();
  static std::string GetPersisitPath() { return GetLocalPath(); }
  // The folder of data packaged with the application.
  static std::string GetStreamingPath();
  // "/data/data/" + package name + "/files", or empty text without a package name.
  static std::string GetAppDownloadPath();
  // The application's data folder (the packaged-data folder here) cut before its last "Assets"
  // ("assets" on this platform); the whole folder when it holds neither.
  static std::string GetEditorProjectPath();
  // A file address for fn: fn itself when it exists, else packaged-data folder + fn; "file://"
  // forms unless the text already holds "://".
  static std::string GetFilePath(const std::string& fn);
  static std::string AdjustWWWUrl(const std::string& url);
  // Copies through a 32768-byte buffer until a read gives nothing; the bytes copied.
  static std::int64_t CopyStream(std::istream& in, std::ostream& out);

  static void ResetPlatformData(std::shared_ptr<IFileUtilNew_PlatformData> provider);
  static void SetStreamingPath(std::string folder);
  // Where the package name comes from (the host application's getPackageName); none by default.
  static void SetPackageNameSource(std::function<std::string()> source);
};

}  // namespace klotski
