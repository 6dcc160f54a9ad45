/*
 * Keeps one mutex-guarded record of folder answers for the whole process and turns paths into file
 * addresses. A folder getter computes its answer on first use and stores it; a setter replaces a
 * source and drops the answers derived from it, so the change shows at the next call. The provider
 * and the package-name source are called with the mutex released, because it is not recursive and
 * they may call back into these utilities.
 */
#include "game/util/file_util_new.hpp"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace klotski {
namespace {

// An empty optional means "not computed yet", which differs from a stored empty text: download can
// hold "" as its finished answer.
struct Folders {
  std::mutex lock;
  std::shared_ptr<IFileUtilNew_PlatformData> provider;
  std::function<std::string()> packageName;
  std::optional<std::string> streamingSetting;
  std::optional<std::string> local;
  std::optional<std::string> streaming;
  std::optional<std::string> download;
  std::optional<std::string> editor;
};

Folders& folders() {
  static Folders f;
  return f;
}

// A variable that is set but empty counts as unset. With neither variable usable the result
// depends on the working folder at the time of the call.
std::string userDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::string(xdg) + "/klotski";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.local/share/klotski";
  }
  return (std::filesystem::current_path() / "LocalFile").string();
}

// "/data//" becomes "/data", while a lone "/" stays because the loop stops at one character.
std::string withoutTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// The caller must hold f.lock. GetEditorProjectPath needs this value while it already holds the
// lock, so calling GetStreamingPath there would lock the mutex twice.
std::string streamingLocked(Folders& f) {
  if (!f.streaming) {
    std::error_code ec;
    const std::string chosen = f.streamingSetting ? *f.streamingSetting : std::string("assets");
    if (chosen.find("://") != std::string::npos) {
      f.streaming = withoutTrailingSlash(chosen);  // an address, not a local folder
    } else {
      // A relative setting is resolved against the working folder of this first call; later
      // changes of that folder don't move the cached result.
      const std::filesystem::path p = std::filesystem::absolute(chosen, ec);
      f.streaming = withoutTrailingSlash(ec ? chosen : p.lexically_normal().string());
    }
  }
  return *f.streaming;
}

std::string fileUrl(const std::string& path) { return (path.starts_with("/") ? "file://" : "file:///") + path; }

}  // namespace

std::string FileUtilNew::GetLocalPath() {
  Folders& f = folders();
  std::shared_ptr<IFileUtilNew_PlatformData> provider;
  {
    std::lock_guard lock(f.lock);
    if (f.local) return *f.local;
    provider = f.provider;
  }
  // The provider is asked outside the lock: it may itself use these utilities.
  std::string path = provider ? provider->InternalGetPersistentDataPath() : std::string();
  if (path.empty()) path = userDataFolder();
  path = withoutTrailingSlash(std::move(path));
  std::lock_guard lock(f.lock);
  // If ResetPlatformData ran while the lock was released, storing this path would undo its reset
  // and pin the old provider's folder.
  if (f.provider == provider) f.local = path;
  return path;
}

std::string FileUtilNew::GetStreamingPath() {
  Folders& f = folders();
  std::lock_guard lock(f.lock);
  return streamingLocked(f);
}

std::string FileUtilNew::GetAppDownloadPath() {
  Folders& f = folders();
  std::function<std::string()> source;
  {
    std::lock_guard lock(f.lock);
    if (f.download) return *f.download;
    source = f.packageName;
  }
  const std::string name = source ? source() : std::string();
  const std::string path = name.empty() ? std::string() : "/data/data/" + name + "/files";
  std::lock_guard lock(f.lock);
  f.download = path;
  return path;
}

std::string FileUtilNew::GetEditorProjectPath() {
  Folders& f = folders();
  std::lock_guard lock(f.lock);
  if (!f.editor) {
    const std::string data = streamingLocked(f);
    // "/work/game/assets" is cut to "/work/game/". The capitalised spelling wins even when a
    // lower-case one stands further right.
    std::size_t at = data.rfind("Assets");
    if (at == std::string::npos) at = data.rfind("assets");
    f.editor = at == std::string::npos ? data : data.substr(0, at);
  }
  return *f.editor;
}

std::string FileUtilNew::GetFilePath(const std::string& fn) {
  std::string path = fn;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // The two texts are joined with no separator, so fn has to bring its own leading "/".
    path = GetStreamingPath() + path;
    if (path.find("://") != std::string::npos) return path;
  }
  return fileUrl(path);
}

std::string FileUtilNew::AdjustWWWUrl(const std::string& url) {
  if (url.find("://") != std::string::npos) return url;
  return fileUrl(url);
}

std::int64_t FileUtilNew::CopyStream(std::istream& in, std::ostream& out) {
  std::vector<char> buffer(COPY_BUFFER_SIZE);
  std::int64_t total = 0;
  for (;;) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last, partly filled read puts the stream in a failed state but still delivers bytes, so
    // the loop tests the count and not the stream. A block whose write fails is left out of the
    // total.
    const std::streamsize n = in.gcount();
    if (n <= 0) break;
    if (!out.write(buffer.data(), n)) break;
    total += n;
  }
  return total;
}

void FileUtilNew::ResetPlatformData(std::shared_ptr<IFileUtilNew_PlatformData> provider) {
  Folders& f = folders();
  std::lock_guard lock(f.lock);
  f.provider = std::move(provider);
  f.local.reset();
}

void FileUtilNew::SetStreamingPath(std::string folder) {
  Folders& f = folders();
  std::lock_guard lock(f.lock);
  f.streamingSetting = std::move(folder);
  f.streaming.reset();
  f.editor.reset();
}

void FileUtilNew::SetPackageNameSource(std::function<std::string()> source) {
  Folders& f = folders();
  std::lock_guard lock(f.lock);
  f.packageName = std::move(source);
  f.download.reset();
}

}  // namespace klotski
