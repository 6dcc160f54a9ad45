#pragma once
// A small RAM file system the test mounts for itself, to run out of disk space on purpose.
// It needs the right to mount (root here and in CI); without it ok() is false and why() says
// why, so the test can skip with that message. The mount lives in a private mount namespace of
// the test process, so it vanishes with the process even if the test dies.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::test {

class SmallDisk {
 public:
  explicit SmallDisk(std::size_t bytes) {
    path_ = std::filesystem::temp_directory_path() / ("engine-core-disk-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(path_, ec);
    if (::unshare(CLONE_NEWNS) != 0) {
      why_ = std::string("cannot make a private mount namespace: ") + std::strerror(errno);
      return;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_ = std::string("cannot make the mounts private: ") + std::strerror(errno);
      return;
    }
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      why_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool ok() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return path_; }

  // Takes every free byte with a filler file; true when the disk is then full.
  bool fill() {
    const std::string filler = (path_ / "filler").string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return false;
    std::vector<char> block(4096, 'f');
    bool full = false;
    for (;;) {
      const ssize_t n = ::write(fd, block.data(), block.size());
      if (n < 0 && errno == ENOSPC) {
        full = true;
        break;
      }
      if (n < 0) break;
      if (static_cast<std::size_t>(n) < block.size()) block.resize(block.size() - static_cast<std::size_t>(n));
    }
    ::close(fd);
    return full;
  }
  // Gives the space back.
  void freeSpace() { ::unlink((path_ / "filler").c_str()); }

 private:
  std::filesystem::path path_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace engine::test
