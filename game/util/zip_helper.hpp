#pragma once
// Writing and extracting zip archives.
//
// Every written entry carries made-by version 51 and deflate (method 8); the version needed to
// extract is the library's. Entry names never start with "/": a leading "/" left after cutting
// the mark (or of an absolute source path) is dropped, since an archive may not name absolute
// paths and the extraction below refuses them.
//
// Extraction treats entry names as outside input: an entry whose name is absolute, contains a
// ".." component or would land outside the target folder after normalisation is refused with an
// error-log line and not written; the other entries are still extracted. Each file is written
// through a temporary file beside it, so a damaged entry is reported and leaves no file (and an
// existing file of that name as it was). Failures go to the error log; nothing is thrown.
// Reading stops at an output limit over the whole archive (maxOutput bytes inflated, 64 MiB
// unless the caller raises it), so a small hostile archive cannot fill the disk: the entry that
// passes it is not written, the extraction stops there, and the overrun is logged as an error.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace klotski {

// One directory to archive, collected when made.
struct ZipData {
  std::string path;
  // The part of every file path that is cut away to form entry names.
  std::string pathMark;
  std::vector<std::string> files;
  // Empty directories.
  std::vector<std::string> paths;

  explicit ZipData(std::string path);
};

class ZipHelper {
 public:
  static constexpr unsigned long VERSION_MADE_BY = 51;
  // Chunk size of the extraction.
  static constexpr int READ_CHUNK = 2048;
  // The output limit of reading one archive unless the caller gives another.
  static constexpr std::int64_t DEFAULT_MAX_OUTPUT = std::int64_t{64} << 20;

  // Shared lists, emptied after each archive is written.
  static std::vector<std::string> files;
  static std::vector<std::string> paths;

  // One entry named by the source path; the file is copied in blocks of blockSize bytes.
  static bool ZipFile(const std::string& fileToZip, const std::string& zipedFile, int compressionLevel,
                      int blockSize);
  // One archive of every file and empty directory of the data, in order.
  static bool ZipFileFromDirectory(const std::vector<ZipData>& data, const std::string& destinationPath,
                                   int compressLevel);
  // The given files, named by their path without the mark; no directory entries.
  static bool ZipFileFromList(const std::vector<std::string>& fileList, const std::string& destinationPath,
                              const std::string& pathMark, int compressLevel);

  // The number of entries, each read to its end; -1 on failure (logged), the limit passed included.
  static int GetUnzipCount(const std::string& zipFilePath, std::int64_t maxOutput = DEFAULT_MAX_OUTPUT);
  // Every file to target + its first character lower-cased + "/" + its file name (archive
  // folders dropped). An empty target is the archive's path without its extension. False when
  // anything failed, the limit passed included.
  static bool UnZipFile(const std::string& zipFilePath, const std::string& unZipDir,
                        std::int64_t maxOutput = DEFAULT_MAX_OUTPUT);
  // Every file to target + its entry name; the paths written, in archive order. Stops at the first
  // entry whose compressed size is 0, and at the entry that passes the limit (the files before it
  // stay written and listed).
  static std::vector<std::string> UnZip(const std::string& zipfilepath, const std::string& unzippath,
                                        std::int64_t maxOutput = DEFAULT_MAX_OUTPUT);
  // The same over an archive held in memory.
  static std::vector<std::string> UnZip(std::span<const std::uint8_t> archive, const std::string& unzippath,
                                        std::int64_t maxOutput = DEFAULT_MAX_OUTPUT);
};

}  // namespace klotski
