/*
 * Loads the packs and their level texts from disk, with path checks and size limits around each
 * read. loadGameModes reads the pack file, then the levels of each known pack, through
 * readFileInFolder, which walks the path one folder at a time on open descriptors. That walk and
 * readTextFile both end in readOpened, which checks the opened file again and enforces the byte
 * limit. The read helpers pass failures up as short phrases, and loadGameModes logs them with the
 * file's name.
 */
#include "game/levels/pack_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/log.hpp"

namespace klotski {

engine::JsonResult<PackFile> parsePackFile(std::string_view text) { return engine::parseJson<PackFile>(text); }

std::string writePackFile(const PackFile& file) { return engine::toJsonText(file, 1) + "\n"; }

bool parseColor(std::string_view text, std::uint32_t& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  std::uint32_t v = 0;
  auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), v, 16);
  // from_chars stops at the first character that is not a hex digit, so #12G456 parses as 0x12 and
  // only the end check refuses it. out is left untouched on failure.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

std::string colorText(std::uint32_t rgb) {
  char buf[8];
  // The mask keeps the value to six digits, so the text is seven characters and fills buf exactly
  // with its terminator.
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
  return buf;
}

bool isSafeLevelPath(std::string_view relative) {
  if (relative.empty()) return false;
  std::filesystem::path p{std::string(relative)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Judged on the text alone: a/../b is refused although it leads back inside. Links are dealt
  // with later, in readFileInFolder.
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

namespace {

std::string sizeText(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

std::string systemError(int err) { return "cannot be read (" + std::string(std::strerror(err)) + ")"; }

// Why a file met through lstat/fstatat-like results cannot be used, or "" when it can.
std::string kindError(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  return {};
}

// Owns a descriptor and closes it once; a negative value from a failed open closes nothing.
// Copying is barred because two owners would close the same number twice.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// Reads an open file that must still be a regular file of at most maxBytes.
bool readOpened(int fd, std::string& out, std::size_t maxBytes, std::string& error) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = systemError(errno);
    return false;
  }
  if (std::string why = kindError(st); !why.empty()) {  // swapped in after the look
    error = why;
    return false;
  }
  const std::string tooBig = "is larger than " + sizeText(maxBytes);
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    error = tooBig;
    return false;
  }
  std::string text;
  // For a 100-byte file the buffer is 101: the first read can fill 100, and the next one needs
  // room left to return 0 for the end of the file.
  text.resize(static_cast<std::size_t>(st.st_size) + 1);  // one more byte tells a file that grew
  std::size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      // The buffer is at most maxBytes + 1 bytes, so filling it to that point proves the file too
      // large. Below that it always grows, as a read of length zero would look like the end of the
      // file.
      if (got > maxBytes) break;
      text.resize(std::min(maxBytes + 1, got * 2 + 4096));
    }
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = systemError(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) {
    error = tooBig;
    return false;
  }
  text.resize(got);
  out = std::move(text);
  return true;
}

// Opens name in the folder fd without following a link, after checking what it is, and reads it.
bool readAt(int dirFd, const char* name, std::string& out, std::size_t maxBytes, std::string& error) {
  struct stat st {};
  // Looking first keeps devices and pipes from being opened at all. The open flags cover a swap in
  // between: O_NOFOLLOW refuses a link and O_NONBLOCK keeps a pipe from stalling the open.
  if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno == ENOENT ? "is missing" : systemError(errno);
    return false;
  }
  if (std::string why = kindError(st); !why.empty()) {
    error = why;
    return false;
  }
  Fd fd(::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.fd < 0) {
    error = errno == ELOOP ? "is a symbolic link" : errno == ENOENT ? "is missing" : systemError(errno);
    return false;
  }
  return readOpened(fd.fd, out, maxBytes, error);
}

}  // namespace

bool readTextFile(const std::filesystem::path& path, std::string& out, std::string* error, FileReadLimits limits) {
  std::string why;
  bool ok = false;
  if (limits.followLinks) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      why = errno == ENOENT ? "is missing" : systemError(errno);
    } else if (!S_ISREG(st.st_mode)) {
      why = "is not a regular file";
    } else {
      Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
      if (fd.fd < 0) why = errno == ENOENT ? "is missing" : systemError(errno);
      else ok = readOpened(fd.fd, out, limits.maxBytes, why);
    }
  } else {
    // AT_FDCWD makes a relative path start at the working directory. The link check concerns the
    // last step of the path only.
    ok = readAt(AT_FDCWD, path.c_str(), out, limits.maxBytes, why);
  }
  if (error) *error = ok ? std::string() : why;
  return ok;
}

bool readFileInFolder(const std::filesystem::path& folder, std::string_view relative, std::string& out,
                      std::string* error, std::size_t maxBytes) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!isSafeLevelPath(relative)) return fail("lies outside " + folder.string());
  std::vector<std::string> parts;
  for (const auto& part : std::filesystem::path(std::string(relative))) {
    // Drops the empty part a trailing slash gives and any single-dot steps; a path of just "."
    // leaves nothing to open.
    if (!part.empty() && part != ".") parts.push_back(part.string());
  }
  if (parts.empty()) return fail("is not a regular file");
  // The folder itself may be a link (an installed copy, say); nothing below it may be.
  auto dir = std::make_unique<Fd>(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir->fd < 0) return fail(errno == ENOENT ? "is missing (no folder " + folder.string() + ")" : systemError(errno));
  // For LEVEL_1/001.json this runs once, for LEVEL_1. Each folder is opened relative to the one
  // before, so renaming or replacing a folder already passed cannot redirect the rest of the walk.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    struct stat st {};
    if (::fstatat(dir->fd, parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return fail(errno == ENOENT ? "is missing" : systemError(errno));
    }
    if (S_ISLNK(st.st_mode)) return fail("lies behind a symbolic link (" + parts[i] + ")");
    if (!S_ISDIR(st.st_mode)) return fail("is missing (" + parts[i] + " is not a folder)");
    auto next = std::make_unique<Fd>(::openat(dir->fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next->fd < 0) {
      return fail(errno == ELOOP ? "lies behind a symbolic link (" + parts[i] + ")" : systemError(errno));
    }
    dir = std::move(next);
  }
  std::string why;
  if (!readAt(dir->fd, parts.back().c_str(), out, maxBytes, why)) return fail(why);
  if (error) error->clear();
  return true;
}

std::vector<GameModeInfor> loadGameModes(const std::filesystem::path& levelsDir) {
  std::vector<GameModeInfor> modes;
  std::string text;
  std::string why;
  std::filesystem::path packPath = levelsDir / kPackFileName;
  if (!readFileInFolder(levelsDir, kPackFileName, text, &why, kMaxPackFileBytes)) {
    engine::log::error("pack file " + packPath.string() + " " + why);
    return modes;
  }
  engine::JsonResult<PackFile> file = parsePackFile(text);
  if (!file) {
    engine::log::error("pack file " + packPath.string() + ": " + file.error);
    return modes;
  }
  for (const PackEntry& entry : file.value.packs) {
    std::optional<GAME_MODE_ID> id = gameModeFromName(entry.idGameMode);
    if (!id) {
      engine::log::error("pack file: unknown pack id \"" + entry.idGameMode + "\"; pack left out");
      continue;
    }
    GameModeInfor& mode = modes.emplace_back();
    mode.nameGameMode = entry.nameGameMode;
    mode.idGameMode = *id;
    if (!parseColor(entry.colorTop, mode.bannerGameMode.colorTop) ||
        !parseColor(entry.colorBottom, mode.bannerGameMode.colorBottom)) {
      engine::log::error("pack " + entry.idGameMode + ": banner colours are not \"#RRGGBB\"");
    }
    mode.GAME_MODE_STAR = entry.GAME_MODE_STAR;
    mode.starRequest = entry.starRequest;
    mode.datas.reserve(entry.levels.size());
    for (const std::string& name : entry.levels) {
      // Added before the read so that a failed level still takes its place and later levels keep
      // their numbers.
      std::string& data = mode.datas.emplace_back();
      if (!readFileInFolder(levelsDir, name, data, &why)) {
        why = "level file \"" + name + "\" " + why;
        engine::log::error("pack " + entry.idGameMode + ": " + why);
        // Keeps each reason at its level's index. If the second and fourth of five levels fail,
        // the list ends with four entries, the first and third empty.
        mode.dataErrors.resize(mode.datas.size());
        mode.dataErrors.back() = why;
      }
    }
  }
  return modes;
}

}  // namespace klotski
