/*
 * Checks packing and unpacking against real archives in a temporary folder. Archives made by the
 * helper are read back with minizip directly, so a mistake shared by its writer and reader would
 * still show. Hostile or damaged archives are built entry by entry with minizip, in some tests
 * changed byte by byte, and then given to the helper. The checks cover the returned list, the
 * files on disk and the captured error log, because a failed entry must be reported and leave
 * nothing behind.
 */
#include "game/util/zip_helper.hpp"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/game/util/util_temp_dir.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Produces the same bytes for the same length each time, so tests can rebuild the expected content
// instead of keeping it. The data hardly compresses, which keeps the packed entry large.
std::string bigBinary(std::size_t n) {
  std::string s(n, '\0');
  unsigned x = 12345;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    // Takes the top byte, because the low bits of such a generator repeat after short cycles.
    c = static_cast<char>(x >> 24);
  }
  return s;
}

struct EntryInfo {
  std::string name;
  unsigned long versionMadeBy;
  unsigned long method;
};

// The entries of an archive as minizip itself reads them.
std::vector<EntryInfo> entriesOf(const std::string& zip) {
  std::vector<EntryInfo> out;
  unzFile uf = unzOpen64(zip.c_str());
  // An archive that can't be opened gives an empty list, which then fails the caller's comparison.
  if (uf == nullptr) return out;
  for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
    unz_file_info64 info{};
    char name[1024] = {};
    // Passing one byte less than the zeroed buffer's size keeps the name terminated.
    unzGetCurrentFileInfo64(uf, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
    out.push_back({name, info.version, info.compression_method});
  }
  unzClose(uf);
  return out;
}

// Writes an archive with exactly the given entry names and contents, as an outside tool might.
void craftArchive(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& entries,
                  int method = Z_DEFLATED) {
  zipFile zf = zipOpen64(zip.c_str(), APPEND_STATUS_CREATE);
  // A failed ASSERT leaves only this helper, not the calling test, and needs the helper to return
  // void.
  ASSERT_NE(zf, nullptr);
  for (const auto& [name, body] : entries) {
    zip_fileinfo zi{};
    // Names go in unchanged, even ones with "..". Method 0 stores the content uncompressed, so a
    // test can find and alter it in the archive's bytes.
    ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, method,
                                    method == 0 ? 0 : Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    if (!body.empty()) zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size()));
    zipCloseFileInZip(zf);
  }
  // Closing writes the central directory, without which the archive can't be read.
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

std::vector<std::string> allFilesUnder(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
  // Directory iteration has no fixed order, so the list is sorted to make comparisons stable.
  std::sort(out.begin(), out.end());
  return out;
}

// The source tree has one item for each rule: nested folders, a large binary file, a manifest that
// must be left out, a name outside ASCII, and a folder with nothing in it.
class ZipHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src = tmp.path() / "src" / "pack";
    writeFile(src / "a.txt", "alpha");
    writeFile(src / "sub" / "b.bin", bigBinary(300000));
    writeFile(src / "sub" / "deeper" / "c.txt", "gamma");
    writeFile(src / "skip.manifest", "not archived");
    writeFile(src / "名字.txt", "中文");
    fs::create_directories(src / "empty");
  }
  // Removes the whole tree when the test ends, including all archives and output folders made
  // inside it.
  TempDir tmp;
  fs::path src;
};

TEST_F(ZipHelperTest, ZipDataCollectsSubfoldersFirstAndSkipsManifests) {
  const ZipData data(src.string() + "/");
  // The trailing slash is ignored and the mark is the parent folder. Cutting it from a path leaves
  // entry names that start with "pack/".
  EXPECT_EQ(data.pathMark, (tmp.path() / "src").string());
  const std::string s = src.string();
  // The deepest folder comes first, and the files of the folder itself come last.
  const std::vector<std::string> wantFiles = {s + "/sub/deeper/c.txt", s + "/sub/b.bin", s + "/a.txt",
                                              s + "/名字.txt"};
  EXPECT_EQ(data.files, wantFiles);
  // Only the empty folder is listed, since the others are implied by the paths of their files.
  EXPECT_EQ(data.paths, std::vector<std::string>{s + "/empty"});

  // A name without a separator has no parent to cut, so it stays as it is.
  EXPECT_EQ(ZipData("pack").pathMark, "pack");
  EXPECT_EQ(ZipData("/x/y/").pathMark, "/x");
  // A folder that doesn't exist gives an empty list and no exception.
  EXPECT_TRUE(ZipData(tmp.str("missing")).files.empty());
}

TEST_F(ZipHelperTest, DirectoryArchiveRoundTrips) {
  const std::string zip = tmp.str("pack.zip");
  // This list is static and shared between calls. The planted value shows that a call neither
  // packs old content nor leaves its own behind.
  ZipHelper::files = {"leftover"};
  ASSERT_TRUE(ZipHelper::ZipFileFromDirectory({ZipData(src.string())}, zip, 6));
  EXPECT_TRUE(ZipHelper::files.empty());

  const auto entries = entriesOf(zip);
  std::vector<std::string> names;
  for (const auto& e : entries) {
    names.push_back(e.name);
    EXPECT_EQ(e.versionMadeBy, 51u) << e.name;
    // 8 is the zip format's number for deflate.
    EXPECT_EQ(e.method, 8u) << e.name;
  }
  const std::vector<std::string> wantNames = {"pack/sub/deeper/c.txt", "pack/sub/b.bin", "pack/a.txt",
                                              "pack/名字.txt", "pack/empty/"};
  EXPECT_EQ(names, wantNames);
  // Four files and the entry for the empty folder.
  EXPECT_EQ(ZipHelper::GetUnzipCount(zip), 5);

  const fs::path out = tmp.path() / "out";
  // Only files are returned; the entry "pack/empty/" is not in the list.
  const auto written = ZipHelper::UnZip(zip, out.string());
  const std::string o = out.string() + "/";
  const std::vector<std::string> wantWritten = {o + "pack/sub/deeper/c.txt", o + "pack/sub/b.bin", o + "pack/a.txt",
                                                o + "pack/名字.txt"};
  EXPECT_EQ(written, wantWritten);
  // Compared inside EXPECT_TRUE so that a failure doesn't print 300,000 bytes.
  EXPECT_TRUE(readFile(out / "pack/sub/b.bin") == bigBinary(300000));
  EXPECT_EQ(readFile(out / "pack/名字.txt"), "中文");
  EXPECT_FALSE(fs::exists(out / "pack/skip.manifest"));

  // The same archive from memory gives the same files.
  const std::string bytes = readFile(zip);
  // The span only points into bytes, which must stay alive during the call.
  const auto fromMemory = ZipHelper::UnZip(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), tmp.str("mem"));
  EXPECT_EQ(fromMemory.size(), 4u);
  EXPECT_EQ(readFile(tmp.path() / "mem/pack/sub/deeper/c.txt"), "gamma");
}

TEST_F(ZipHelperTest, SingleFileAndListArchives) {
  {
    engine::LogCapture cap;
    const std::string missing = tmp.str("nope.txt");
    // The missing source is noticed before any output is left, so no empty archive appears.
    EXPECT_FALSE(ZipHelper::ZipFile(missing, tmp.str("one.zip"), 6, 4096));
    EXPECT_TRUE(cap.containsError("The specified file " + missing + " could not be found. Zipping aborderd"));
    EXPECT_FALSE(fs::exists(tmp.path() / "one.zip"));
  }
  // A block size that does not divide the file.
  ASSERT_TRUE(ZipHelper::ZipFile((src / "sub/b.bin").string(), tmp.str("one.zip"), 9, 1000));
  const auto one = entriesOf(tmp.str("one.zip"));
  ASSERT_EQ(one.size(), 1u);
  // A single file is stored under its whole path, not just its file name.
  EXPECT_EQ(one[0].name, (src / "sub/b.bin").string().substr(1));  // no leading "/"
  const auto written = ZipHelper::UnZip(tmp.str("one.zip"), tmp.str("one"));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(readFile(written[0]) == bigBinary(300000));

  const std::string s = src.string();
  // The third argument is cut from the front of each path to get the entry name. The manifest is
  // skipped even though it is listed by name.
  ASSERT_TRUE(ZipHelper::ZipFileFromList({s + "/a.txt", s + "/sub/deeper/c.txt", s + "/skip.manifest"},
                                         tmp.str("list.zip"), s, 1));
  std::vector<std::string> names;
  for (const auto& e : entriesOf(tmp.str("list.zip"))) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub/deeper/c.txt"}));

  engine::LogCapture cap;
  // A listed file that is missing fails the whole call, unlike the manifest, which is quietly left
  // out.
  EXPECT_FALSE(ZipHelper::ZipFileFromList({s + "/gone.txt"}, tmp.str("bad.zip"), s, 1));
  EXPECT_FALSE(fs::exists(tmp.path() / "bad.zip"));  // no half-written archive is left
  EXPECT_FALSE(cap.errors().empty());
}

TEST_F(ZipHelperTest, GetUnzipCountFailures) {
  engine::LogCapture cap;
  // An empty path and a missing file both give -1 but log different messages, so the log tells
  // them apart.
  EXPECT_EQ(ZipHelper::GetUnzipCount(""), -1);
  EXPECT_TRUE(cap.containsError("压缩文件不能为空！"));
  EXPECT_EQ(ZipHelper::GetUnzipCount(tmp.str("missing.zip")), -1);
  EXPECT_TRUE(cap.containsError("压缩文件不存在！"));
  writeFile(tmp.path() / "junk.zip", "this is not a zip archive at all");
  EXPECT_EQ(ZipHelper::GetUnzipCount(tmp.str("junk.zip")), -1);
}

// Folders inside the archive are dropped, and each file goes into a folder named after its first
// letter in lower case. The file name keeps its case. The letter is a whole character, not a byte:
// "É" takes two bytes in UTF-8 and becomes "é".
TEST_F(ZipHelperTest, UnZipFileSortsFilesIntoOneLetterFolders) {
  const std::string zip = tmp.str("letters.zip");
  craftArchive(zip, {{"Apple.txt", "upper"}, {"deep/dir/apple.txt", "lower"}, {"dir/", ""},
                     {"x/Émile.txt", "accent"}, {"banana.txt", "b"}});
  ASSERT_TRUE(ZipHelper::UnZipFile(zip, tmp.str("out")));
  // The two apple files differ only in case, so this needs a file system that tells them apart.
  // The entry "dir/" leaves no trace.
  EXPECT_EQ(allFilesUnder(tmp.path() / "out"),
            (std::vector<std::string>{"a/Apple.txt", "a/apple.txt", "b/banana.txt", "é/Émile.txt"}));
  EXPECT_EQ(readFile(tmp.path() / "out/a/Apple.txt"), "upper");
  EXPECT_EQ(readFile(tmp.path() / "out/a/apple.txt"), "lower");

  // Without a target the archive's own path without its extension is used.
  ASSERT_TRUE(ZipHelper::UnZipFile(zip, ""));
  // "letters.zip" without its extension gives the folder "letters".
  EXPECT_TRUE(fs::exists(tmp.path() / "letters/b/banana.txt"));

  engine::LogCapture cap;
  EXPECT_FALSE(ZipHelper::UnZipFile("", tmp.str("out2")));
  EXPECT_FALSE(ZipHelper::UnZipFile(tmp.str("missing.zip"), tmp.str("out2")));
  // A refused call must not even create the target folder.
  EXPECT_FALSE(fs::exists(tmp.path() / "out2"));
}

TEST_F(ZipHelperTest, EntriesThatEscapeTheTargetAreRefused) {
  const std::string zip = tmp.str("slip.zip");
  // The target lies two levels down, so an entry that climbs out of it would still land inside the
  // temporary folder, where the scan below finds it.
  const fs::path target = tmp.path() / "box" / "target";
  const std::string abs = (tmp.path() / "abs.txt").string();
  // Six entries leave the target: by climbing directly, by climbing after a harmless start, by an
  // absolute path, by a backslash, or by a drive letter. The two under "ok/" must still be
  // written, so a refusal skips one entry and doesn't end the run.
  craftArchive(zip, {{"../escape1.txt", "x"},
                     {"ok/first.txt", "fine"},
                     {"a/../../escape2.txt", "x"},
                     {abs, "x"},
                     {"..\\escape3.txt", "x"},
                     {"C:/escape4.txt", "x"},
                     {"a/b/../../../escape5.txt", "x"},
                     {"ok/./second.txt", "fine too"}});
  {
    engine::LogCapture cap;
    const auto written = ZipHelper::UnZip(zip, target.string());
    // The "." part is harmless and stays in the returned path as written.
    EXPECT_EQ(written, (std::vector<std::string>{target.string() + "/ok/first.txt",
                                                 target.string() + "/ok/./second.txt"}));
    const auto errors = cap.errors();
    EXPECT_EQ(errors.size(), 6u);
    for (const auto& e : errors) EXPECT_NE(e.find("refused entry"), std::string::npos) << e;
  }
  {
    engine::LogCapture cap;
    // The same six entries are refused here although this call drops folders anyway. The result is
    // false even though the two good files are written.
    EXPECT_FALSE(ZipHelper::UnZipFile(zip, target.string() + "-flat"));
    EXPECT_EQ(cap.errors().size(), 6u);
  }
  // Nothing landed anywhere but inside the two targets.
  for (const auto& f : allFilesUnder(tmp.path())) {
    // rfind with position 0 tests for a prefix. The slash at the end keeps "box/target/" from also
    // matching the flat folder.
    const bool inside = f.rfind("box/target/", 0) == 0 || f.rfind("box/target-flat/", 0) == 0 || f == "slip.zip" ||
                        f.rfind("src/", 0) == 0;
    EXPECT_TRUE(inside) << f;
  }
  EXPECT_EQ(allFilesUnder(target.string() + "-flat"), (std::vector<std::string>{"f/first.txt", "s/second.txt"}));
}

TEST_F(ZipHelperTest, DamagedArchivesAreReportedAndLeaveNoPartialFiles) {
  const std::string zip = tmp.str("good.zip");
  // The first content is large and hardly compressible, so its packed data reaches well past the
  // byte changed below.
  craftArchive(zip, {{"one.txt", bigBinary(50000)}, {"two.txt", "second"}});
  const std::string good = readFile(zip);

  // Flip a byte inside the first entry's compressed data: that entry fails, the next one is fine.
  std::string damaged = good;
  // 30 + 7 + 2000 = 2037, where 7 is the length of "one.txt". The XOR is certain to change the
  // byte.
  damaged[30 + 7 + 2000] ^= 0x55;  // past the local header (30 bytes + name)
  {
    engine::LogCapture cap;
    const auto written = ZipHelper::UnZip(
        std::span(reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size()), tmp.str("d"));
    EXPECT_EQ(written, std::vector<std::string>{tmp.str("d") + "/two.txt"});
    EXPECT_FALSE(fs::exists(tmp.path() / "d/one.txt"));
    EXPECT_TRUE(cap.containsError("damaged entry one.txt"));
  }
  // Truncated archives and junk: nothing written, one clear line.
  for (const std::string& bytes : {good.substr(0, good.size() / 2), std::string("PK\x03\x04 junk"), std::string()}) {
    // The inputs are half an archive, which has lost the directory at its end, a bare signature
    // with junk, and no bytes at all.
    engine::LogCapture cap;
    const auto written =
        ZipHelper::UnZip(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), tmp.str("t"));
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(cap.errors().empty());
  }
  writeFile(tmp.path() / "damaged.zip", damaged);
  engine::LogCapture cap;
  // Counting reads the content as well, so a damaged entry gives -1 and not 2.
  EXPECT_EQ(ZipHelper::GetUnzipCount(tmp.str("damaged.zip")), -1);
  EXPECT_TRUE(cap.containsError("damaged entry one.txt"));
}

TEST_F(ZipHelperTest, ADamagedLaterEntryLeavesAnEarlierFileOfTheSameName) {
  const std::string zip = tmp.str("dup.zip");
  // Stored without compression, so the second content can be found in the archive as plain text.
  craftArchive(zip, {{"same.txt", "first"}, {"same.txt", std::string(100, 'Q')}}, 0);
  std::string bytes = readFile(zip);
  const std::size_t at = bytes.find(std::string(100, 'Q'));
  ASSERT_NE(at, std::string::npos);
  // Changes one byte but no length, so only the checksum can reveal the damage, after all the data
  // has been read.
  bytes[at + 50] = 'R';  // the second entry's checksum no longer matches
  engine::LogCapture cap;
  const auto written =
      ZipHelper::UnZip(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), tmp.str("o"));
  EXPECT_EQ(written, std::vector<std::string>{tmp.str("o") + "/same.txt"});
  // The second entry fails its check before it replaces anything, so the first content survives.
  EXPECT_EQ(readFile(tmp.path() / "o/same.txt"), "first");
  EXPECT_EQ(allFilesUnder(tmp.path() / "o"), std::vector<std::string>{"same.txt"});  // no temporary file left
  EXPECT_TRUE(cap.containsError("damaged entry same.txt"));
  // The finished file must be readable by other users, which isn't given if it started as a
  // private temporary file.
  EXPECT_EQ(fs::status(tmp.path() / "o/same.txt").permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(ZipHelperTest, UnZipStopsAtAnEntryWithNoCompressedData) {
  const std::string zip = tmp.str("stored.zip");
  craftArchive(zip, {{"first.txt", "one"}, {"empty.txt", ""}, {"after.txt", "never"}}, 0);
  // A stored entry without content has a compressed size of 0, and UnZip ends there: neither the
  // empty file nor the one after it is written, while the earlier file is kept.
  const auto written = ZipHelper::UnZip(zip, tmp.str("out"));
  EXPECT_EQ(written, std::vector<std::string>{tmp.str("out") + "/first.txt"});
  EXPECT_FALSE(fs::exists(tmp.path() / "out/after.txt"));
}

// A zip bomb: a small archive whose entries inflate far past the archive's output limit. The
// entry that passes it is not written, reading stops there, and the overrun is an error.
TEST_F(ZipHelperTest, ReadingStopsAtTheArchiveOutputLimit) {
  const std::string zip = tmp.str("bomb.zip");
  // The contents add up to 600 + 600 + 1 = 1201 bytes. With a limit of 1000, a.txt fits and b.txt
  // would bring the total to 1200, so the limit counts the whole archive and not one entry.
  craftArchive(zip, {{"a.txt", std::string(600, 'a')}, {"b.txt", std::string(600, 'b')}, {"c.txt", "c"}});
  const auto bytes = readFile(zip);
  const std::span<const std::uint8_t> memory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  // The overload for a path and the one for memory must stop at the same entry.
  for (const bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory);
    const std::string out = tmp.str(inMemory ? "mem" : "file");
    engine::LogCapture cap;
    const auto written = inMemory ? ZipHelper::UnZip(memory, out, 1000) : ZipHelper::UnZip(zip, out, 1000);
    EXPECT_EQ(written, std::vector<std::string>{out + "/a.txt"});
    EXPECT_EQ(allFilesUnder(out), std::vector<std::string>{"a.txt"});  // no partial b.txt, and c.txt not reached
    EXPECT_TRUE(cap.containsError("inflates past the limit of 1000 bytes at entry b.txt"));
  }
  {
    engine::LogCapture cap;
    // Returns false, yet the file finished before the limit stays on disk.
    EXPECT_FALSE(ZipHelper::UnZipFile(zip, tmp.str("letters"), 1000));
    EXPECT_EQ(allFilesUnder(tmp.path() / "letters"), std::vector<std::string>{"a/a.txt"});
    EXPECT_EQ(ZipHelper::GetUnzipCount(zip, 1000), -1);
    // One error from each of the two calls above.
    EXPECT_EQ(cap.errors().size(), 2u);
  }
  // A total equal to the limit is allowed; only going past it is an error.
  EXPECT_EQ(ZipHelper::GetUnzipCount(zip, 1201), 3);  // the whole archive fits a limit of its size
  EXPECT_EQ(ZipHelper::UnZip(zip, tmp.str("all"), 1201).size(), 3u);

  // The default limit: 64 MiB and one byte of zeros, about 65 KB packed.
  const std::string big = tmp.str("big.zip");
  craftArchive(big, {{"zeros.bin", std::string(static_cast<std::size_t>(ZipHelper::DEFAULT_MAX_OUTPUT) + 1, '\0')}});
  // The archive itself stays below 1 MiB, so its size on disk gives no hint of the output.
  EXPECT_LT(fs::file_size(big), 1u << 20);
  engine::LogCapture cap;
  // Called without a limit, so the default one has to apply.
  EXPECT_TRUE(ZipHelper::UnZip(big, tmp.str("big")).empty());
  EXPECT_FALSE(fs::exists(tmp.path() / "big/zeros.bin"));
  EXPECT_TRUE(cap.containsError("inflates past the limit of 64 MiB"));
}

}  // namespace
}  // namespace klotski
