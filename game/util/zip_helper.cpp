/*
 * Writes zip archives from files and folders and unpacks them from disk or memory, using minizip.
 * Writing goes through ZipWriter: each entry is begun, written and ended, and close() must succeed
 * or the archive is deleted. Reading goes through UnzipReader: forEach makes one entry current and
 * hands it to a callback, which may read or extract it before the walk moves on. Inflated bytes
 * are added up over the reader's whole life and checked against one limit. Problems are logged
 * where they occur, and callers get false, -1 or a shorter list.
 */
#include "game/util/zip_helper.hpp"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "game/util/util_error_log.hpp"

namespace klotski {

std::vector<std::string> ZipHelper::files;
std::vector<std::string> ZipHelper::paths;

namespace {

namespace fs = std::filesystem;

void logError(const std::string& text) { utilErrorLog(text); }

bool hasManifestExtension(const std::string& path) { return fs::path(path).extension() == ".manifest"; }

std::string withoutTrailingSlash(std::string p) {
  if (!p.empty() && p.back() == '/') p.pop_back();
  return p;
}

// Depth first: subdirectories, then the folder's own files; a folder with neither is kept as an
// empty directory. Symbolic links to folders are not followed, so a link loop cannot recurse.
void collect(const std::string& dir, ZipData& data) {
  // Names are gathered first and sorted afterwards, because directory iteration has no defined
  // order; the same tree then gives the same entry order.
  std::vector<std::string> subdirs;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    const std::string name = it->path().filename().string();
    if (it->is_directory(e) && !it->is_symlink(e)) {
      subdirs.push_back(name);
    } else if (it->is_regular_file(e)) {
      names.push_back(name);
    }
  }
  std::sort(subdirs.begin(), subdirs.end());
  std::sort(names.begin(), names.end());
  for (const auto& s : subdirs) collect(dir + "/" + s, data);
  for (const auto& n : names) {
    const std::string file = dir + "/" + n;
    if (!hasManifestExtension(file)) data.files.push_back(file);
  }
  // names still includes the .manifest files skipped above, so a folder holding nothing else
  // yields neither a file nor an empty-directory entry.
  if (subdirs.empty() && names.empty()) data.paths.push_back(dir);
}

void replaceAll(std::string& s, const std::string& from) {
  // An empty mark would be found at the same place forever with nothing to erase, so the loop
  // would not end.
  if (from.empty()) return;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at)) s.erase(at, from.size());
}

// The entry name of a path: every occurrence of the mark removed, no leading "/".
std::string entryName(std::string path, const std::string& mark) {
  replaceAll(path, mark);
  const std::size_t first = path.find_first_not_of('/');
  return first == std::string::npos ? std::string() : path.substr(first);
}

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// An archive being written; removed again unless it is closed successfully.
class ZipWriter {
 public:
  ZipWriter(std::string dest, int level) : dest_(std::move(dest)), level_(level) {
    zf_ = zipOpen64(dest_.c_str(), APPEND_STATUS_CREATE);
    if (zf_ == nullptr) logError("zip: cannot create " + dest_ + ": " + std::strerror(errno));
  }
  // zf_ is null once close() has run, whatever its result. A handle still present here means that
  // some step failed or the caller returned early, so the file is closed and then the partial
  // archive is deleted.
  ~ZipWriter() {
    if (zf_ != nullptr) {
      zipClose(zf_, nullptr);
      std::error_code ec;
      fs::remove(dest_, ec);
    }
  }
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool ok() const { return zf_ != nullptr; }

  // Starts an entry stamped with the current local time, not the source file's. The size is used
  // only to choose the zip64 format, so it need not be exact for small files. A successful begin
  // is to be followed by end() before the next entry.
  bool begin(const std::string& name, bool directory, std::uint64_t size) {
    zip_fileinfo zi{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    zi.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    zi.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    zi.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    zi.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    zi.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // tm_year counts from 1900, while minizip accepts the full year: 124 becomes 2024.
    zi.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    zi.external_fa = directory ? 0x10 : 0;  // MS-DOS directory attribute
    // Bit 11 of the entry's flags declares the name to be UTF-8. Plain ASCII reads the same either
    // way and goes without it.
    const uLong utf8Flag = isAscii(name) ? 0 : 0x800;
    // The negative window size asks for raw deflate data without a zlib header, which is what the
    // zip format holds. Sizes from 0xFFFFFFFF up do not fit the classic 32-bit fields, so those
    // entries use zip64.
    const int rc = zipOpenNewFileInZip4_64(zf_, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                           level_, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                           ZipHelper::VERSION_MADE_BY, utf8Flag, size >= 0xFFFFFFFFu ? 1 : 0);
    if (rc != ZIP_OK) {
      logError("zip: cannot add entry " + name + " to " + dest_ + " (error " + std::to_string(rc) + ")");
      return false;
    }
    open_ = true;
    return true;
  }

  bool write(const void* bytes, std::size_t n) {
    const auto* p = static_cast<const char*>(bytes);
    // Zero bytes skip the loop and succeed, so an empty file needs no special case and its null
    // data pointer is never used. A 3 GiB buffer goes out in three calls.
    while (n > 0) {
      const std::size_t part = std::min<std::size_t>(n, std::size_t{1} << 30);  // the library counts in 32 bits
      if (zipWriteInFileInZip(zf_, p, static_cast<unsigned>(part)) != ZIP_OK) {
        logError("zip: write error on " + dest_);
        return false;
      }
      p += part;
      n -= part;
    }
    return true;
  }

  bool end() {
    // Cleared before the result is known, so that close() does not try to end the same entry
    // twice.
    open_ = false;
    if (zipCloseFileInZip(zf_) != ZIP_OK) {
      logError("zip: write error on " + dest_);
      return false;
    }
    return true;
  }

  // One whole entry from memory.
  bool add(const std::string& name, const std::vector<char>& bytes) {
    return begin(name, false, bytes.size()) && write(bytes.data(), bytes.size()) && end();
  }
  bool addDirectory(const std::string& name) { return begin(name, true, 0) && end(); }

  bool close() {
    if (open_) zipCloseFileInZip(zf_);
    const int rc = zipClose(zf_, nullptr);
    // zipClose releases the handle even when it reports an error, so the pointer is dropped before
    // rc is examined; otherwise the destructor would close it a second time.
    zf_ = nullptr;
    if (rc != ZIP_OK) {
      std::error_code ec;
      fs::remove(dest_, ec);
      logError("zip: write error on " + dest_);
      return false;
    }
    return true;
  }

 private:
  std::string dest_;
  int level_;
  zipFile zf_ = nullptr;
  bool open_ = false;
};

bool readWhole(const std::string& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    logError("zip: cannot read " + path);
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    logError("zip: cannot read " + path);
    return false;
  }
  return true;
}

// Each file is loaded whole into one reused buffer, so memory use follows the largest file. The
// manifest test is repeated here because lists given to ZipFileFromList have not passed through
// collect. The first failure ends the run, and the caller then leaves the archive unclosed, which
// deletes it.
bool addFiles(ZipWriter& zip, const std::vector<std::string>& fileList, const std::string& mark) {
  std::vector<char> bytes;
  for (const auto& f : fileList) {
    if (hasManifestExtension(f)) continue;
    if (!readWhole(f, bytes) || !zip.add(entryName(f, mark), bytes)) return false;
  }
  return true;
}

// ---- reading ------------------------------------------------------------------------------

// Entry names are outside input: control characters are shown escaped in log lines.
std::string printable(const std::string& text) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += digits[b >> 4];
      out += digits[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// An archive held in memory, read through minizip's file functions.
struct MemoryArchive {
  std::span<const std::uint8_t> data;
  std::uint64_t pos = 0;
};

// The opaque pointer set in UnzipReader's constructor is returned as the stream, which is why the
// callbacks below can cast their stream to MemoryArchive. Opening for writing is refused.
voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int mode) {
  return (mode & ZLIB_FILEFUNC_MODE_WRITE) != 0 ? nullptr : opaque;
}
// Near the end this gives a short count: with 10 bytes left, a request for 16 copies and returns
// 10.
uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* m = static_cast<MemoryArchive*>(stream);
  const std::uint64_t left = m->data.size() - m->pos;
  const std::uint64_t n = std::min<std::uint64_t>(size, left);
  if (n > 0) std::memcpy(buf, m->data.data() + m->pos, static_cast<std::size_t>(n));
  m->pos += n;
  return static_cast<uLong>(n);
}
uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) { return static_cast<MemoryArchive*>(stream)->pos; }
long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<MemoryArchive*>(stream);
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = m->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = m->data.size(); break;
    default: return -1;
  }
  // Comparing offset with the size first keeps the subtraction from wrapping, and base + offset is
  // not computed until it is known to fit. For 100 bytes, base 90 and offset 20, 90 > 80 fails the
  // seek. Landing exactly on the end is allowed.
  if (offset > m->data.size() || base > m->data.size() - offset) return -1;
  m->pos = base + offset;
  return 0;
}
int ZCALLBACK memClose(voidpf, voidpf) { return 0; }
int ZCALLBACK memError(voidpf, voidpf) { return 0; }

// Whole mebibytes are shortened, so 67108864 reads "64 MiB"; 1500 stays "1500 bytes".
std::string limitText(std::int64_t bytes) {
  if (bytes > 0 && bytes % (std::int64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Owns the minizip handle and the running count of inflated bytes. Callers test ok() before
// walking. For an archive in memory minizip holds the address of mem_ until the handle is closed,
// so the object must stay where it is; deleting the copy operations rules out moves as well.
class UnzipReader {
 public:
  UnzipReader(const std::string& path, std::int64_t maxOutput) : label_(path), limit_(maxOutput) {
    uf_ = unzOpen64(path.c_str());
  }
  UnzipReader(std::span<const std::uint8_t> bytes, std::int64_t maxOutput)
      : label_("(archive in memory)"), limit_(maxOutput) {
    mem_.data = bytes;
    zlib_filefunc64_def funcs{};
    funcs.zopen64_file = memOpen;
    funcs.zread_file = memRead;
    funcs.zwrite_file = memWrite;
    funcs.ztell64_file = memTell;
    funcs.zseek64_file = memSeek;
    funcs.zclose_file = memClose;
    funcs.zerror_file = memError;
    funcs.opaque = &mem_;
    uf_ = unzOpen2_64("memory", &funcs);
  }
  ~UnzipReader() {
    if (uf_ != nullptr) unzClose(uf_);
  }
  UnzipReader(const UnzipReader&) = delete;
  UnzipReader& operator=(const UnzipReader&) = delete;

  bool ok() const { return uf_ != nullptr; }
  const std::string& label() const { return label_; }
  // The archive inflated past the limit; nothing more is read.
  bool overLimit() const { return overLimit_; }

  // Walks the entries: f(name, info) answers false to stop. False when the archive is damaged.
  template <typename F>
  bool forEach(F&& f) {
    int rc = unzGoToFirstFile(uf_);
    while (rc == UNZ_OK) {
      unz_file_info64 info{};
      if (unzGetCurrentFileInfo64(uf_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
      // The first query gives only the name's length, the second fills the buffer. The string
      // keeps that full length, so a NUL inside the name stays visible to entryNameIsSafe.
      std::string name(info.size_filename, '\0');
      if (unzGetCurrentFileInfo64(uf_, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                                  0) != UNZ_OK) {
        break;
      }
      // A callback that stops the walk is not damage, so the answer is still true; callers that
      // stop on failure must keep their own flag.
      if (!f(name, info)) return true;
      rc = unzGoToNextFile(uf_);
    }
    // A break above leaves rc at UNZ_OK, which is not the end-of-list code, so it is reported as
    // damage just like a failed step to the next entry.
    if (rc == UNZ_END_OF_LIST_OF_FILE) return true;
    logError("unzip: damaged archive " + label_);
    return false;
  }

  // Reads the current entry to its end in READ_CHUNK pieces, each passed to sink (which answers
  // false on a write error). False, logged, when the entry's data or checksum is bad.
  template <typename Sink>
  bool readCurrent(const std::string& name, Sink&& sink) {
    if (unzOpenCurrentFile(uf_) != UNZ_OK) {
      logError("unzip: cannot read entry " + printable(name) + " of " + label_);
      return false;
    }
    char chunk[ZipHelper::READ_CHUNK];
    bool good = true;
    for (;;) {
      const int n = unzReadCurrentFile(uf_, chunk, sizeof chunk);
      if (n < 0) {
        logError("unzip: damaged entry " + printable(name) + " of " + label_);
        good = false;
        break;
      }
      if (n == 0) break;
      // The count is not reset between entries. With a limit of 100, an entry of 60 bytes passes
      // and a following one of 50 is stopped, while exactly 100 in total is accepted. The test
      // precedes the sink, so the chunk that crosses the limit is not written.
      produced_ += n;
      if (produced_ > limit_) {
        logError("unzip: " + label_ + " inflates past the limit of " + limitText(limit_) + " at entry " +
                 printable(name) + "; reading stopped");
        overLimit_ = true;
        good = false;
        break;
      }
      if (!sink(chunk, static_cast<std::size_t>(n))) {
        good = false;
        break;
      }
    }
    // minizip compares the checksum when the entry is closed, and only if it was read to the end.
    // The close happens on every path so that another entry can be opened; a failure already
    // logged is not reported again.
    const int rc = unzCloseCurrentFile(uf_);
    if (good && rc != UNZ_OK) {
      logError("unzip: damaged entry " + printable(name) + " of " + label_ + " (checksum)");
      good = false;
    }
    return good;
  }

  // Writes the current entry to a file. The data goes to a temporary file beside it that replaces
  // the file only when the entry was read whole, so a damaged entry leaves an existing file (an
  // earlier entry of the same name, say) as it was.
  bool extractCurrent(const std::string& name, const std::string& outPath) {
    // mkstemp overwrites the six X's in place with a unique suffix. Keeping the temporary file in
    // the destination folder puts both on one file system, which rename needs.
    std::string tmp = outPath + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    std::FILE* out = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (out == nullptr) {
      // When fdopen fails the descriptor still belongs to this function and must be closed here;
      // after success, fclose closes it.
      if (fd >= 0) {
        close(fd);
        std::remove(tmp.c_str());
      }
      logError("unzip: cannot create " + printable(outPath) + ": " + std::strerror(errno));
      return false;
    }
    bool good = readCurrent(name, [&](const char* bytes, std::size_t n) {
      if (std::fwrite(bytes, 1, n, out) == n) return true;
      logError("unzip: write error on " + printable(outPath));
      return false;
    });
    // fclose comes first in the condition so that it runs even after a failed read. It also
    // flushes the last buffered bytes, so a full disk may show only here, before the old file is
    // replaced.
    if (std::fclose(out) != 0 && good) {
      logError("unzip: write error on " + printable(outPath));
      good = false;
    }
    if (good) {
      ::chmod(tmp.c_str(), 0644);  // mkstemp makes the file private; extracted files are ordinary ones
      std::error_code ec;
      fs::rename(tmp, outPath, ec);
      if (ec) {
        logError("unzip: cannot write " + printable(outPath) + ": " + ec.message());
        good = false;
      }
    }
    if (!good) std::remove(tmp.c_str());
    return good;
  }

 private:
  std::string label_;
  std::int64_t limit_;
  std::int64_t produced_ = 0;
  bool overLimit_ = false;
  MemoryArchive mem_;
  unzFile uf_ = nullptr;
};

// Entry names are outside input: refuse what could write outside the target folder.
bool entryNameIsSafe(const std::string& name, const std::string& target, const std::string& archive) {
  const char* why = nullptr;
  // C file calls stop at the NUL, so the path created would differ from the name checked.
  if (name.find('\0') != std::string::npos) {
    why = "contains a NUL character";
  } else if (name.front() == '/' || name.front() == '\\' ||
             (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))) {
    why = "is absolute";
  } else {
    std::size_t start = 0;
    while (start <= name.size()) {
      // Both slash kinds separate components, so "a\..\b" is refused on any platform. Only a whole
      // component counts: "a..b" passes.
      const std::size_t stop = name.find_first_of("/\\", start);
      const std::string_view part(name.data() + start, (stop == std::string::npos ? name.size() : stop) - start);
      if (part == "..") {
        why = "contains a \"..\" component";
        break;
      }
      if (stop == std::string::npos) break;
      start = stop + 1;
    }
  }
  if (why == nullptr) {
    // Belt and braces: the normalised destination must stay below the normalised target.
    const fs::path base = fs::path(target).lexically_normal();
    const fs::path dest = (fs::path(target) / name).lexically_normal();
    auto b = base.begin();
    auto d = dest.begin();
    // The target ends in "/", which gives its normalised path an empty last element; the
    // comparison stops there. For target "out/" and name "a/b", only "out" has to match.
    for (; b != base.end() && !b->empty(); ++b, ++d) {
      if (d == dest.end() || *b != *d) {
        why = "lands outside the target folder";
        break;
      }
    }
  }
  if (why == nullptr) return true;
  logError("unzip: refused entry \"" + printable(name) + "\" of " + archive + ": the name " + why);
  return false;
}

// "ui/a.png" gives "a.png"; "ui/" gives an empty string, which the extracting callers take as the
// sign of a directory entry.
std::string fileNameOf(const std::string& entry) {
  const std::size_t slash = entry.find_last_of('/');
  return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

// The first character of UTF-8 text, lower-cased.
std::string lowerFirstCharacter(const std::string& s) {
  int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
  // ICU reports malformed UTF-8 as a negative code point; the first byte is then used unchanged.
  if (c < 0) return s.substr(0, 1);
  c = u_tolower(c);
  char buf[U8_MAX_LENGTH];
  int32_t len = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<uint8_t*>(buf), len, U8_MAX_LENGTH, c, error);
  return error ? s.substr(0, static_cast<std::size_t>(i)) : std::string(buf, static_cast<std::size_t>(len));
}

bool makeDirectories(const std::string& dir) {
  std::error_code ec;
  // A folder that already exists is no error, so callers can repeat this for each entry.
  fs::create_directories(dir, ec);
  if (ec) {
    logError("unzip: cannot create folder " + dir + ": " + ec.message());
    return false;
  }
  return true;
}

// Keeps the archive's folder structure and returns the paths actually written. A refused or
// damaged entry is skipped and the walk goes on, whereas passing the output limit ends it. The
// result of forEach is unused, so damage to the archive shows in the log and the files written
// before it are still returned.
std::vector<std::string> unzipAll(UnzipReader& reader, const std::string& unzippath) {
  std::vector<std::string> written;
  if (!reader.ok()) {
    logError("unzip: not a readable zip archive: " + reader.label());
    return written;
  }
  std::string target = unzippath;
  if (target.empty() || target.back() != '/') target += '/';
  reader.forEach([&](const std::string& name, const unz_file_info64& info) {
    // The target is created inside the walk, so an unreadable archive leaves no folder behind.
    if (!makeDirectories(target)) return false;
    if (fileNameOf(name).empty()) return true;  // a directory entry
    if (info.compressed_size == 0) return false;
    if (!entryNameIsSafe(name, target, reader.label())) return true;
    const std::string outPath = target + name;
    if (!makeDirectories(fs::path(outPath).parent_path().string())) return true;
    if (reader.extractCurrent(name, outPath)) written.push_back(outPath);
    return !reader.overLimit();
  });
  return written;
}

}  // namespace

// pathMark is the parent folder, which entryName later removes: for "/data/res/" it is "/data", so
// "/data/res/a.txt" is stored as "res/a.txt". A path without a slash is its own mark, so
// "res/a.txt" becomes "a.txt". If the path is not a folder, both lists stay empty.
ZipData::ZipData(std::string p) : path(std::move(p)) {
  const std::string trimmed = withoutTrailingSlash(path);
  const std::size_t slash = trimmed.rfind('/');
  pathMark = slash == std::string::npos ? trimmed : trimmed.substr(0, slash);
  std::error_code ec;
  if (!trimmed.empty() && fs::is_directory(trimmed, ec)) collect(trimmed, *this);
}

// Streams one file through a buffer of blockSize bytes instead of loading it whole. The input is
// checked and opened before the writer exists, because creating the archive would already
// overwrite an older one. Any return before close() makes the writer delete its output.
bool ZipHelper::ZipFile(const std::string& fileToZip, const std::string& zipedFile, int compressionLevel,
                        int blockSize) {
  std::error_code ec;
  if (!fs::is_regular_file(fileToZip, ec)) {
    logError("The specified file " + fileToZip + " could not be found. Zipping aborderd");
    return false;
  }
  if (blockSize <= 0) {
    logError("zip: block size must be positive");
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(fileToZip.c_str(), "rb"), &std::fclose);
  if (!in) {
    logError("zip: cannot read " + fileToZip);
    return false;
  }
  ZipWriter zip(zipedFile, compressionLevel);
  if (!zip.ok()) return false;
  const std::uint64_t size = fs::file_size(fileToZip, ec);
  // With an empty mark the folders stay in the entry name: "/tmp/a.txt" is stored as "tmp/a.txt".
  // An unknown size is passed as 0.
  if (!zip.begin(entryName(fileToZip, {}), false, ec ? 0 : size)) return false;
  std::vector<char> block(static_cast<std::size_t>(blockSize));
  for (;;) {
    const std::size_t n = std::fread(block.data(), 1, block.size(), in.get());
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    if (n == 0) {
      if (std::ferror(in.get())) {
        logError("zip: cannot read " + fileToZip);
        return false;
      }
      break;
    }
    if (!zip.write(block.data(), n)) return false;
  }
  return zip.end() && zip.close();
}

bool ZipHelper::ZipFileFromDirectory(const std::vector<ZipData>& data, const std::string& destinationPath,
                                     int compressLevel) {
  bool ok = false;
  {
    // The inner scope ends the writer's life before the lists are cleared, so an incomplete
    // archive is already gone by then.
    ZipWriter zip(destinationPath, compressLevel);
    ok = zip.ok();
    for (const auto& d : data) {
      if (!ok) break;
      ok = addFiles(zip, d.files, d.pathMark);
      for (const auto& dir : d.paths) {
        if (!ok) break;
        // The closing slash is what marks the entry as a directory; fileNameOf relies on it when
        // reading.
        ok = zip.addDirectory(entryName(dir, d.pathMark) + "/");
      }
    }
    ok = ok && zip.close();
  }
  files.clear();
  paths.clear();
  return ok;
}

bool ZipHelper::ZipFileFromList(const std::vector<std::string>& fileList, const std::string& destinationPath,
                                const std::string& pathMark, int compressLevel) {
  bool ok = false;
  {
    ZipWriter zip(destinationPath, compressLevel);
    ok = zip.ok() && addFiles(zip, fileList, pathMark) && zip.close();
  }
  // Must follow the writing: fileList is a reference and may be the shared list itself. The lists
  // are emptied after a failure too.
  files.clear();
  paths.clear();
  return ok;
}

// Inflates every entry and discards the data, so a count also means that all contents and
// checksums were good. Directory entries count: one folder and two files give 3. A single bad
// entry, or passing the limit, gives -1 and not a partial count.
int ZipHelper::GetUnzipCount(const std::string& zipFilePath, std::int64_t maxOutput) {
  if (zipFilePath.empty()) {
    logError("压缩文件不能为空！");
    return -1;
  }
  std::error_code ec;
  if (!fs::exists(zipFilePath, ec)) {
    logError("压缩文件不存在！");
    return -1;
  }
  UnzipReader reader(zipFilePath, maxOutput);
  if (!reader.ok()) {
    logError("unzip: not a readable zip archive: " + zipFilePath);
    return -1;
  }
  int count = 0;
  bool good = true;
  const bool walked = reader.forEach([&](const std::string& name, const unz_file_info64&) {
    good = reader.readCurrent(name, [](const char*, std::size_t) { return true; });
    if (good) ++count;
    return good;
  });
  // walked stays true when the callback stopped the walk, so good is needed as well.
  return walked && good ? count : -1;
}

// Sorts files into folders named after their lower-cased first character and drops the archive's
// own folders: "ui/Icon.png" lands in "i/Icon.png" under the target. Entries with the same file
// name therefore share one path, and the later one replaces the earlier.
bool ZipHelper::UnZipFile(const std::string& zipFilePath, const std::string& unZipDir, std::int64_t maxOutput) {
  std::error_code ec;
  if (zipFilePath.empty() || !fs::exists(zipFilePath, ec)) {
    logError("unzip: no archive at \"" + zipFilePath + "\"");
    return false;
  }
  std::string target = unZipDir;
  // Without a target, "/data/pack.zip" unpacks into "/data/pack/".
  if (target.empty()) target = fs::path(zipFilePath).replace_extension().string();
  if (target.back() != '/') target += '/';
  if (!makeDirectories(target)) return false;
  UnzipReader reader(zipFilePath, maxOutput);
  if (!reader.ok()) {
    logError("unzip: not a readable zip archive: " + zipFilePath);
    return false;
  }
  bool good = true;
  const bool walked = reader.forEach([&](const std::string& name, const unz_file_info64&) {
    const std::string file = fileNameOf(name);
    if (file.empty()) return true;
    if (!entryNameIsSafe(name, target, zipFilePath)) {
      // A refused or failed entry makes the final result false, but the remaining entries are
      // still extracted unless the limit was passed.
      good = false;
      return true;
    }
    const std::string folder = target + lowerFirstCharacter(file) + "/";
    if (!makeDirectories(folder) || !reader.extractCurrent(name, folder + file)) good = false;
    return !reader.overLimit();
  });
  return walked && good;
}

std::vector<std::string> ZipHelper::UnZip(const std::string& zipfilepath, const std::string& unzippath,
                                          std::int64_t maxOutput) {
  UnzipReader reader(zipfilepath, maxOutput);
  return unzipAll(reader, unzippath);
}

std::vector<std::string> ZipHelper::UnZip(std::span<const std::uint8_t> archive, const std::string& unzippath,
                                          std::int64_t maxOutput) {
  // The reader borrows the span and ends with this call, so the caller's bytes need to live only
  // that long.
  UnzipReader reader(archive, maxOutput);
  return unzipAll(reader, unzippath);
}

}  // namespace klotski
